#include "ui/hud/HUDManager.h"

#include "ui/hud/InfoTextHUD.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/screens/EndOfRunScreens.h"
#include "ui/screens/FreerideRunPanels.h"
#include "ui/screens/RideIndicators.h"
#include "ui/screens/RunEndQuestions.h"
#include "ui/screens/StatusLines.h"
#include "utils/Assert.h"

HUDManager* HUDManager::InstancePtr_ = nullptr;

HUDManager* HUDManager::instance()
{
    QB_ASSERT(InstancePtr_);
    return InstancePtr_;
}

HUDManager::HUDManager()
{
    InstancePtr_ = this;
    createHUDs();
    edgeTimer_ = messageTimer_ = impactTimer_ = 0;
    scoreLine_ = false;
    bailIndicator_ = false;
    cinema_ = false;
}

HUDManager::~HUDManager()
{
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
    baseTriggered_.reset();
    netClientInfo_.reset();
    endOfRun_.reset();
    freerideBonus_.reset();
    runInfoText_.reset();
    edgePressure_.reset();
    impactMeter_.reset();
    trickText_.reset();
    speed_.reset();
    freerideChallenge_.reset();
    freerideInfo_.reset();
    heliPickup_.reset();
    musicPlayer_.reset();
    statusText_.clear();
    if (InstancePtr_ == this)
        InstancePtr_ = nullptr;
}

namespace {

template <class Screen> std::unique_ptr<Screen> built()
{
    auto screen = std::make_unique<Screen>();
    screen->build();
    return screen;
}

template <class Screen> void hide(const std::unique_ptr<Screen>& screen)
{
    if (screen)
        screen->hide();
}

} // namespace

void HUDManager::createHUDs()
{
    musicPlayer_ = built<MusicPlayerHUD>();
    heliPickup_ = built<HeliPickupHUD>();
    freerideInfo_ = built<FreerideInfoHUD>();
    freerideChallenge_ = built<FreerideChallengeHUD>();
    speed_ = built<SpeedHUD>();
    // Rows 6 to 8 (time windows, drop-point panel) join here as their screens are built.
    trickText_ = built<TrickTextHUD>();
    impactMeter_ = built<ImpactMeterHUD>();
    edgePressure_ = built<EdgePressureHUD>();
    runInfoText_ = built<RunInfoTextHUD>();
    freerideBonus_ = built<FreerideBonusHUD>();
    // Row 14 (push tutorial) joins here when it is built.
    endOfRun_ = built<FreerideStats_EndOfRunHUD>();
    // Rows 16 to 18 (highscore list, drop-in and fly-to questions) join here as they are built.
    netClientInfo_ = built<NetClientInfoHUD>();
    baseTriggered_ = built<BaseTriggeredHUD>();
    // Rows 21 to 23 (progress report, drop-zone labels) join here as they are built.
    info1Liner_ = built<Info1LinerHUD>();
    info2Liner_ = built<Info2LinerHUD>();
    info3Liner_ = built<Info3LinerHUD>();
    gameOver_ = built<GameOverHUD>();
    bonusAssetFound_ = built<BonusAssetFoundHUD>();
    heliBaseEntered_ = built<HeliBaseEnteredHUD>();
    // Row 30 (learn to ride) joins here when it is built.
    infoText_ = built<InfoTextHUD>();
    onBail_ = built<OnBailHUD>();
    bonusSong_ = built<BonusSongHUD>();
    endGame_ = built<EndGameHUD>();
    // Row 35 (credits) joins here when it is built.
}

void HUDManager::hideRideHUDs()
{
    scoreLine_ = false;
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
    // The weather line hides here when it is built.
    hide(bonusAssetFound_);
    hide(heliBaseEntered_);
    hide(onBail_);
}

void HUDManager::hideAll()
{
    // The order of the game; the edge-pressure bar and the fly-to question stay as they are.
    hide(musicPlayer_);
    hide(heliPickup_);
    hide(freerideInfo_);
    hide(freerideChallenge_);
    hide(speed_);
    // The time windows and the drop-point panels hide here when they are built.
    hide(onBail_);
    hide(infoText_);
    hide(trickText_);
    hide(impactMeter_);
    // The push tutorial hides here when it is built.
    hide(endOfRun_);
    hide(gameOver_);
    hide(bonusAssetFound_);
    hide(heliBaseEntered_);
    hide(runInfoText_);
    hide(freerideBonus_);
    // The highscore list hides here when it is built.
    if (netClientInfo_)
        netClientInfo_->hide();
    // The progress report hides here when it is built.
    if (baseTriggered_)
        baseTriggered_->hide();
    // The drop-zone labels hide here when they are built.
    hide(info1Liner_);
    hide(info2Liner_);
    hide(info3Liner_);
    // The tutorial and the drop-in question hide here when they are built.
    hide(bonusSong_);
    hide(endGame_);
    // The credits hide here when they are built.
}

void HUDManager::update()
{
    if (cinema_)
        hide(musicPlayer_);
    // Under the cinema bars the drop-point panels hide here too when they are built.
    if (scoreLine_)
        updateScoreHUD();
    if (bailIndicator_)
        updateBailHUD();
}
