/*
 * Creates the HUD screens up front, owns them, and hides them in groups for the rest of the game.
 * The constructor registers the object as the single instance and then has createHUDs() build the
 * screens. After that, update() drives the running display: scoreLine_ and bailIndicator_ decide
 * whether updateScoreHUD() and updateBailHUD() run. Hiding screens is therefore not enough to end
 * the ride display, because the flag must be cleared too.
 */
#include "ui/HUDManager.h"

#include "sound/SoundServices.h"

#include "ui/hud/InfoTextHUD.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/menus/CreditsGameHUD.h"
#include "ui/menus/HighscoreListHUD.h"
#include "ui/screens/DropPointScreens.h"
#include "ui/screens/EndOfRunScreens.h"
#include "ui/screens/FreerideRunPanels.h"
#include "ui/screens/InfoLabels.h"
#include "ui/screens/LearnToRideHUD.h"
#include "ui/screens/PushRiderTutorialHUD.h"
#include "ui/screens/RideIndicators.h"
#include "ui/screens/Riderstats_overallHUD.h"
#include "ui/screens/RunEndQuestions.h"
#include "ui/screens/StatusLines.h"
#include "ui/screens/TimeScreens.h"
#include "utils/Assert.h"

// Set by the constructor and cleared by the destructor, so null means that no manager is alive.
HUDManager* HUDManager::InstancePtr_ = nullptr;

HUDManager* HUDManager::instance()
{
    QB_ASSERT(InstancePtr_);
    return InstancePtr_;
}

// Lets code that may run before the manager is built, or after it is gone, check first instead of
// hitting the assertion in instance().
bool HUDManager::exists()
{
    return InstancePtr_ != nullptr;
}

HUDManager::HUDManager()
{
    // Registered before createHUDs(), so code that runs while the screens are being built can
    // already reach instance().
    InstancePtr_ = this;
    createHUDs();
    // The timers and flags are set after the screens are built, so a value written to them during
    // building does not survive.
    edgeTimer_ = messageTimer_ = impactTimer_ = 0;
    scoreLine_ = false;
    bailIndicator_ = false;
    cinema_ = false;
}

HUDManager::~HUDManager()
{
    setCourseLabelFactory(nullptr); // no course labels without their screens
    // The forecast goes first because it was built on *timeMini_ and holds a lambda that captures
    // this. Resetting timeMini_ before it would leave it pointing at a dead screen. The screens
    // after it go roughly in reverse order of creation.
    forecast_.reset();
    creditsGame_.reset();
    learnToRide_.reset();
    pushRiderTutorial_.reset();
    endGame_.reset();
    bonusSong_.reset();
    onBail_.reset();
    infoText_.reset();
    heliBaseEntered_.reset();
    bonusAssetFound_.reset();
    gameOver_.reset();
    info3Liner_.reset();
    info2Liner_.reset();
    info1Liner_.reset();
    freerideLabel_.reset();
    challengeLabel_.reset();
    riderStats_.reset();
    baseTriggered_.reset();
    netClientInfo_.reset();
    askFlyTo_.reset();
    askDropIn_.reset();
    highscoreList_.reset();
    endOfRun_.reset();
    freerideBonus_.reset();
    runInfoText_.reset();
    edgePressure_.reset();
    impactMeter_.reset();
    trickText_.reset();
    selectDroppoint_.reset();
    timeMini_.reset();
    timeHUD_.reset();
    speed_.reset();
    freerideChallenge_.reset();
    freerideInfo_.reset();
    heliPickup_.reset();
    musicPlayer_.reset();
    statusText_.clear();
    // A manager created later has put its own address here, and destroying the older one must not
    // clear that.
    if (InstancePtr_ == this)
        InstancePtr_ = nullptr;
}

namespace {

// Screens are made in two steps, construction and then build(). Going through this helper means
// that no screen is stored in its member before build() has finished.
template <class Screen> std::unique_ptr<Screen> built()
{
    auto screen = std::make_unique<Screen>();
    screen->build();
    return screen;
}

// Skips a null pointer, so the hide methods also work while a screen has not been created yet or
// has already been reset.
template <class Screen> void hide(const std::unique_ptr<Screen>& screen)
{
    if (screen)
        screen->hide();
}

} // namespace

// The forecast line has to come after timeMini_, which it dereferences. Its condition asks
// barsHidden_ at each call if that is set, and otherwise uses !cinema_, so later changes to either
// take effect without rebuilding it.
void HUDManager::createHUDs()
{
    musicPlayer_ = built<MusicPlayerHUD>();
    heliPickup_ = built<HeliPickupHUD>();
    freerideInfo_ = built<FreerideInfoHUD>();
    freerideChallenge_ = built<FreerideChallengeHUD>();
    speed_ = built<SpeedHUD>();
    timeHUD_ = built<TimeHUD>();
    timeMini_ = built<TimeMiniHUD>();
    selectDroppoint_ = built<SelectDroppointHUD>();
    trickText_ = built<TrickTextHUD>();
    impactMeter_ = built<ImpactMeterHUD>();
    edgePressure_ = built<EdgePressureHUD>();
    runInfoText_ = built<RunInfoTextHUD>();
    freerideBonus_ = built<FreerideBonusHUD>();
    pushRiderTutorial_ = built<PushRiderTutorialHUD>();
    endOfRun_ = built<FreerideStats_EndOfRunHUD>();
    highscoreList_ = built<HighscoreListHUD>();
    askDropIn_ = built<AskDropInFreerideHUD>();
    askFlyTo_ = built<AskFlyToHUD>();
    netClientInfo_ = built<NetClientInfoHUD>();
    baseTriggered_ = built<BaseTriggeredHUD>();
    riderStats_ = built<Riderstats_overallHUD>();
    challengeLabel_ = built<ChallengeInfoLabelHUD>();
    freerideLabel_ = built<FreerideInfoLabelHUD>();
    info1Liner_ = built<Info1LinerHUD>();
    info2Liner_ = built<Info2LinerHUD>();
    info3Liner_ = built<Info3LinerHUD>();
    gameOver_ = built<GameOverHUD>();
    bonusAssetFound_ = built<BonusAssetFoundHUD>();
    heliBaseEntered_ = built<HeliBaseEnteredHUD>();
    learnToRide_ = built<LearnToRideHUD>();
    // Hidden explicitly here; the other screens stay in the state their own build() leaves them
    // in.
    learnToRide_->hide();
    infoText_ = built<InfoTextHUD>();
    onBail_ = built<OnBailHUD>();
    bonusSong_ = built<BonusSongHUD>();
    endGame_ = built<EndGameHUD>();
    creditsGame_ = built<CreditsGameHUD>();

    // The weather's forecast line; the jukebox's line gives way to it.
    forecast_ = std::make_unique<TimeMiniForecast>(
        *timeMini_, [this] { return barsHidden_ ? barsHidden_() : !cinema_; },
        [] { snd::services().hideMusicWindow(); });
    // The buoy manager's course labels.
    installChallengeCourseLabels();
}

// The manager keeps ownership, so the pointer must not be used after the manager is destroyed.
ForecastView* HUDManager::getForecastView() const
{
    return forecast_.get();
}

void HUDManager::hideRideHUDs()
{
    // Without this the next update() would run updateScoreHUD() again, which can bring back the
    // speed and other screens hidden below. showRideInfo() turns it on again.
    scoreLine_ = false;
    // countDown() ignores a timer at 0, so no message expiry is left pending from the ended ride.
    messageTimer_ = 0;
    hide(freerideBonus_);
    hide(freerideInfo_);
    hide(freerideChallenge_);
    hide(edgePressure_);
    hide(trickText_);
    hide(runInfoText_);
    hide(speed_);
    hide(impactMeter_);
    hide(musicPlayer_);
    hide(freerideChallenge_);
    hide(timeMini_);
    hide(bonusAssetFound_);
    hide(heliBaseEntered_);
    hide(onBail_);
}

// Unlike hideRideHUDs(), this leaves scoreLine_, bailIndicator_ and the timers alone. If
// scoreLine_ is still set, the next update() can show ride screens such as the speed again.
void HUDManager::hideAll()
{
    // The order of the game; the edge-pressure bar and the fly-to question stay as they are.
    hide(musicPlayer_);
    hide(heliPickup_);
    hide(freerideInfo_);
    hide(freerideChallenge_);
    hide(speed_);
    hide(timeHUD_);
    hide(timeMini_);
    // The drop-point screen has an info part with a hide call of its own, so both calls are
    // needed.
    if (selectDroppoint_) {
        selectDroppoint_->hide();
        selectDroppoint_->hideInfo();
    }
    hide(onBail_);
    hide(infoText_);
    hide(trickText_);
    hide(impactMeter_);
    hide(pushRiderTutorial_);
    hide(endOfRun_);
    hide(gameOver_);
    hide(bonusAssetFound_);
    hide(heliBaseEntered_);
    hide(runInfoText_);
    hide(freerideBonus_);
    hide(highscoreList_);
    if (netClientInfo_)
        netClientInfo_->hide();
    hide(riderStats_);
    if (baseTriggered_)
        baseTriggered_->hide();
    hide(freerideLabel_);
    hide(challengeLabel_);
    hide(info1Liner_);
    hide(info2Liner_);
    hide(info3Liner_);
    hide(learnToRide_);
    hide(askDropIn_);
    hide(bonusSong_);
    hide(endGame_);
    hide(creditsGame_);
}

void HUDManager::update()
{
    // Under the cinema bars the jukebox line and the drop-point panels hide at every update.
    if (cinema_) {
        hide(musicPlayer_);
        if (selectDroppoint_) {
            selectDroppoint_->hideInfo();
            selectDroppoint_->hide();
        }
    }
    // The two flags are independent, but both methods work on the same impactTimer_ and impact
    // meter.
    if (scoreLine_)
        updateScoreHUD();
    if (bailIndicator_)
        updateBailHUD();
}
