#include "ui/hud/HUDManager.h"

#include "ui/hud/InfoTextHUD.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/menus/CreditsGameHUD.h"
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
    creditsGame_.reset();
    infoText_.reset();
    info3Liner_.reset();
    info2Liner_.reset();
    info1Liner_.reset();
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
    // Rows 1 to 23 (jukebox line .. drop-zone labels) join here as their screens are built.
    info1Liner_ = built<Info1LinerHUD>();
    info2Liner_ = built<Info2LinerHUD>();
    info3Liner_ = built<Info3LinerHUD>();
    // Rows 27 to 30 (game over .. learn to ride).
    infoText_ = built<InfoTextHUD>();
    // Rows 32 to 34 (bail line .. end game).
    creditsGame_ = built<CreditsGameHUD>();
}

void HUDManager::hideRideHUDs()
{
    scoreLine_ = false;
    messageTimer_ = 0;
    // The screens of a running ride (bonus line, score line, speed, trick and run messages, the
    // meters, the jukebox line, the weather line, the bonus-asset and base questions and the
    // bail line) hide here as they are built.
}

void HUDManager::hideAll()
{
    // The order of the game: the ride and drop-point screens (not built yet) come first; the
    // edge-pressure bar and the fly-to question stay as they are.
    hide(infoText_);
    // The ride messages, end-of-run and base-camp screens hide here as they are built.
    hide(info1Liner_);
    hide(info2Liner_);
    hide(info3Liner_);
    // Then the tutorial, the drop-in question, the bonus-song and end-game screens, and the credits.
    hide(creditsGame_);
}

void HUDManager::update()
{
    // Under the cinema bars the jukebox line and the drop-point panels hide at every update; the
    // score-line and bail-indicator steps follow with the ride screens.
}
