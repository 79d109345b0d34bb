// The challenge browser over the scout, and the zoom down to the chosen point.
#include "game/SelectDropPoint.h"

#include "EngineAccess.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "game/DropPointScreens.h"
#include "input/InputEngine.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/hud/UI3DObject.h"

#include "SelectDropPointLog.h"

namespace {

const char* const kBrowserScreen = "ChallengeBrowser";

// With no course store present the displays are left as they are and nothing fails.
void enableBuoyDisplays(bool on)
{
    if (CourseIO* courses = CourseIO::instance())
        courses->enableBuoyHuds(on);
}

} // namespace

// ---- SelectDropPoint_Browser ----

SelectDropPoint_Browser::SelectDropPoint_Browser() : GameState(kName) {}

// The screen is told to shut down before its owner goes. The test covers an object that never ran
// init(), where the pointer is still empty.
SelectDropPoint_Browser::~SelectDropPoint_Browser()
{
    if (pChallengeBrowser_)
        pChallengeBrowser_->shutDown();
}

// The screen is built here and starts hidden. onEnter() shows it and onLeave() calls its leave(),
// so one screen serves repeated visits.
void SelectDropPoint_Browser::init()
{
    pChallengeBrowser_ = makeChallengeBrowser();
    callScreen(pChallengeBrowser_.get(), kBrowserScreen, [](ChallengeBrowserScreen& b) { b.hideAll(); });
}

// The helicopter handler is switched off so that input meant for the browser does not also fly the
// helicopter. The list is refreshed before it is shown, so it appears with current entries. What
// is switched off here has its counterpart in onLeave(): a new switch needs one there too.
void SelectDropPoint_Browser::onEnter(const std::string&)
{
    enableBuoyDisplays(false);
    sayAt(LOG_DEBUG, "SelectDropPoint_Browser: onEnter");
    engine().getInputEngine()->disableHandler(InputEngine::kHeliHandler);
    if (HUDManager* screens = engine().getHUDManager())
        screens->hideAll();
    // The state object is entered again on later visits, so the flag from the last closing has to
    // be cleared or the key would no longer close the browser.
    bClosed_ = false;
    callScreen(pChallengeBrowser_.get(), kBrowserScreen, [](ChallengeBrowserScreen& b) {
        b.refresh();
        b.show();
    });
    offerLesson(kLessonChallengeBrowser);
}

void SelectDropPoint_Browser::onUpdate()
{
    // The same action opens the browser from the scout, so one key toggles it. bClosed_ limits a
    // visit to one popState(), as a second pop could take away the state underneath.
    if (!bClosed_ && engine().getInputEngine()->isAction("ToggleChallengeBrowser")) {
        popState();
        bClosed_ = true;
    }
    callScreen(pChallengeBrowser_.get(), kBrowserScreen, [](ChallengeBrowserScreen& b) { b.relayout(); });
}

// Undoes onEnter()'s switches of the buoy displays and the helicopter handler. The screens put
// away by hideAll() are not brought back here; the state that follows shows what it needs.
void SelectDropPoint_Browser::onLeave(const std::string&)
{
    enableBuoyDisplays(true);
    sayAt(LOG_DEBUG, "SelectDropPoint_Browser: onLeave");
    engine().getInputEngine()->enableHandler(InputEngine::kHeliHandler);
    callScreen(pChallengeBrowser_.get(), kBrowserScreen, [](ChallengeBrowserScreen& b) { b.leave(); });
}

// ---- SelectDropPoint_Zoom_Freeride ----

SelectDropPoint_Zoom_Freeride::SelectDropPoint_Zoom_Freeride() : GameState(kName) {}

// Clears the scout's texts, starts the overlay and sends the camera towards the point. The move to
// the next state is left to onUpdate(), which waits for the overlay.
void SelectDropPoint_Zoom_Freeride::onEnter(const std::string&)
{
    UI3DObject* ui = dropPointUI();
    if (ui)
        ui->setCursor(UI3DObject::Cursor_Arrow);
    callScreen(dropPointScreens().panel, "SelectDroppointHUD", [](DroppointPanelScreen& panel) {
        panel.hide();
        panel.hideInfo();
    });
    if (HUDManager* screens = engine().getHUDManager())
        if (Info1LinerHUD* line = screens->getInfo1LinerHUD())
            line->hide();
    if (ui)
        ui->fadeInOverlay(UI3DObject::FadeLogo_GetReady);

    // From the eye a little towards the point, looking at it.
    Camera* camera = engine().getCamera();
    // The point comes from the shared state info, so it has to be stored there before this state
    // is entered.
    const Point3D point = getStateInfo()->dropPosition_;
    const Point3D eye = camera->getEyePosition();
    // An eye at (0, 50, 0) and a point at (30, 10, 0) are 50 apart; the unit direction is (0.6,
    // -0.8, 0), so the flight aims for (1.2, 48.4, 0).
    const Point3D from = eye + (point - eye).unit() * 2.0f;
    camera->resetTransition();
    camera->initCamera(CAM_POINT_DROPPOINT, point.x, point.y, point.z, from.x, from.y, from.z);
    camera->startTransition(CAM_POINT_DROPPOINT, kCameraFlightMs);
    bChanged_ = false;
    // -1 means that no countdown is running; onUpdate() starts one only from this value.
    iCountdown_ = -1;
    engine().resetGameTickLength();
}

void SelectDropPoint_Zoom_Freeride::onUpdate()
{
    // Escape would open the pause over the flight.
    engine().getInputEngine()->isAction("App.Exit");
    UI3DObject* ui = dropPointUI();
    // Without an interface there is no overlay to wait for, so the countdown starts on the first
    // update. bChanged_ stops a restart once the change has been asked for, when the counter is
    // back at -1.
    if ((!ui || ui->isOverlayShown(UI3DObject::FadeLogo_GetReady)) && iCountdown_ == -1 && !bChanged_)
        iCountdown_ = kChangeAfterMs;
    if (iCountdown_ >= 0) {
        // The change needs a value below zero: 10 ms left and a 16 ms update give -6 and change
        // the state, while exactly 0 waits one more update.
        iCountdown_ -= static_cast<int>(engine().getUpdateInterval());
        if (iCountdown_ < 0 && !bChanged_) {
            changeState(kNext);
            iCountdown_ = -1;
            bChanged_ = true;
        }
    }
}
