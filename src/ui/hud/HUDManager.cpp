#include "ui/hud/HUDManager.h"

#include "sound/SoundServices.h"

#include "ui/hud/InfoTextHUD.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/screens/DropPointScreens.h"
#include "ui/screens/InfoLabels.h"
#include "ui/screens/Riderstats_overallHUD.h"
#include "ui/screens/TimeScreens.h"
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
    messageTimer_ = 0;
    scoreLine_ = false;
    cinema_ = false;
}

HUDManager::~HUDManager()
{
    setCourseLabelFactory(nullptr); // no course labels without their screens
    forecast_.reset();
    infoText_.reset();
    info3Liner_.reset();
    info2Liner_.reset();
    info1Liner_.reset();
    freerideLabel_.reset();
    challengeLabel_.reset();
    riderStats_.reset();
    askFlyTo_.reset();
    askDropIn_.reset();
    selectDroppoint_.reset();
    timeMini_.reset();
    timeHUD_.reset();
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
    // Rows 1 to 5 (jukebox line .. speed) join here as their screens are built.
    timeHUD_ = built<TimeHUD>();
    timeMini_ = built<TimeMiniHUD>();
    selectDroppoint_ = built<SelectDroppointHUD>();
    // Rows 9 to 16 (trick line .. highscore list).
    askDropIn_ = built<AskDropInFreerideHUD>();
    askFlyTo_ = built<AskFlyToHUD>();
    // Rows 19 and 20 (network info box, base question).
    riderStats_ = built<Riderstats_overallHUD>();
    challengeLabel_ = built<ChallengeInfoLabelHUD>();
    freerideLabel_ = built<FreerideInfoLabelHUD>();
    info1Liner_ = built<Info1LinerHUD>();
    info2Liner_ = built<Info2LinerHUD>();
    info3Liner_ = built<Info3LinerHUD>();
    // Rows 27 to 30 (game over .. learn to ride).
    infoText_ = built<InfoTextHUD>();
    // Rows 32 to 35 (bail line .. credits).

    // The weather's forecast line; the jukebox's line gives way to it.
    forecast_ = std::make_unique<TimeMiniForecast>(
        *timeMini_, [this] { return barsHidden_ ? barsHidden_() : !cinema_; },
        [] { snd::services().hideMusicWindow(); });
    // The buoy manager's course labels.
    installChallengeCourseLabels();
}

ForecastView* HUDManager::getForecastView() const
{
    return forecast_.get();
}

void HUDManager::hideRideHUDs()
{
    scoreLine_ = false;
    messageTimer_ = 0;
    // The screens of a running ride (bonus line, score line, speed, trick and run messages, the
    // meters, the jukebox line, the bonus-asset and base questions and the bail line) hide here
    // as they are built.
    hide(timeMini_);
}

void HUDManager::hideAll()
{
    // The order of the game; the edge-pressure bar and the fly-to question stay as they are.
    // The ride screens before the time window join here as they are built.
    hide(timeHUD_);
    hide(timeMini_);
    if (selectDroppoint_) {
        selectDroppoint_->hide();
        selectDroppoint_->hideInfo();
    }
    hide(infoText_);
    // The ride messages, end-of-run screens, highscore list and network box hide here as they
    // are built.
    hide(riderStats_);
    // The base question hides here when it is built.
    hide(freerideLabel_);
    hide(challengeLabel_);
    hide(info1Liner_);
    hide(info2Liner_);
    hide(info3Liner_);
    // The tutorial page hides here when it is built.
    hide(askDropIn_);
    // Then the bonus-song, end-game and credits screens.
}

void HUDManager::update()
{
    // Under the cinema bars the jukebox line (when it is built) and the drop-point panels hide at
    // every update; the score-line and bail-indicator steps follow with the ride screens.
    if (cinema_ && selectDroppoint_) {
        selectDroppoint_->hideInfo();
        selectDroppoint_->hide();
    }
}
