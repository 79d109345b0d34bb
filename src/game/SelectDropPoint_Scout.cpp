/*
 * Runs the scouting flight in which the player looks for a drop point from the helicopter.
 * Entering creates the marker and its probe, turns the helicopter and starts a delay before
 * control is given; onUpdate() then works through timers, keys and the arrival over a chosen
 * point. A choice is kept in vTarget_, fTargetHeading_ and bTargetChosen_, which the pointer
 * handling shares. Confirming it posts a message that comes back through onMessage() and starts
 * the drop. Leaving takes the marker down again, which the next entry relies on.
 */
#include "game/SelectDropPoint.h"

#include "EngineAccess.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "entity/EntityFactory.h"
#include "game/DropPointScreens.h"
#include "game/ScoutInput.h"
#include "heli/HelicopterEntity.h"
#include "input/InputEngine.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"
#include "ui/hud/UI3DObject.h"
#include "utils/Assert.h"
#include "world/WorldManager.h"
#include "worldentities/SelectpointEntity.h"

#include "SelectDropPointLog.h"

#include <cmath>
#include <cstdio>

namespace {

InputEngine& input()
{
    return *engine().getInputEngine();
}

void showCourseTracks(bool on)
{
    if (CourseIO* courses = CourseIO::instance())
        courses->showCourseTracks(on, on);
}

void hideFlyToQuestion()
{
    callScreen(dropPointScreens().flyTo, "AskFlyToHUD", [](FlyToQuestionScreen& question) { question.hide(); });
}

// The length of the velocity, so climbing and sinking count as movement as well as drifting
// sideways.
float speedOf(const HelicopterEntity& heli)
{
    return std::sqrt(heli.getVelocity().magsquared());
}

} // namespace

// Hours 9 and minutes 5 give "9:05 AM"; from hour 12 on the suffix is PM.
std::string SelectDropPoint_Scout::timeText(int hours, int minutes)
{
    // Minutes always take two digits: "10:8" reads as ten past ten.
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d%s", hours, minutes, hours < 12 ? " AM" : " PM");
    return text;
}

float SelectDropPoint_Scout::scoutHeading(const Point3D& at, bool backFromRun)
{
    // The fixed heading looks along -x. After a pick-up near the square's western edge every point
    // in that view lay beyond the square: the keep-out warning everywhere and no click taken, and
    // nothing on screen says how to turn.
    constexpr float kReach = 1000.0f, kSquare = 3400.0f;
    // With at.x at -2400 the reach ends exactly on the edge, -3400, and the fixed heading stays.
    // At -2500 it ends at -3500, outside, and the heading is worked out instead. A first entry,
    // not back from a run, keeps the fixed heading anywhere.
    if (!backFromRun || at.x - kReach >= -kSquare)
        return kScoutHeading;
    // The angle from the helicopter to the origin, measured from +z towards +x. At x -3000, z 0 it
    // is atan2(3000, 0), about 1.57, which looks along +x.
    const float towardsCentre = std::atan2(-at.x, -at.z);
    return towardsCentre < 0.0f ? towardsCentre + 6.2831853f : towardsCentre;
}

SelectDropPoint_Scout::SelectDropPoint_Scout() : GameState(kName) {}

SelectDropPoint_Scout::~SelectDropPoint_Scout() = default;

void SelectDropPoint_Scout::createMarker()
{
    // The marker's entity type joins on its own: until it does the scout runs without it.
    if (!EntityFactory::instance()->isRegistered(kMarkerType)) {
        // The flag is not cleared on entry, so the missing type is reported once for this state
        // object and not on each visit.
        if (!markerMissingReported_)
            sayLine("SelectDropPoint_Scout: no drop-zone marker (entity type %s), skipped", kMarkerType);
        markerMissingReported_ = true;
        return;
    }
    dropPointEntity_ =
        EntityFactory::instance()->createEntity(kMarkerType, kMarker, "", Point3D(0.0f, 0.0f, 0.0f), nullptr, nullptr);
    if (!dropPointEntity_)
        return;
    // An entity of another class gives no probe. It still joins the world, but without a probe
    // pointer positions are not judged and clicks are ignored.
    if (auto* marker = dynamic_cast<SelectpointEntity*>(dropPointEntity_.get()))
        markerProbe_ = makeMarkerProbe(*marker);
    dropPointEntity_->setRenderOrder(kMarkerRenderOrder);
    // The world gets a plain pointer while dropPointEntity_ keeps the ownership, so onLeave() must
    // take the entity out of the world before destroying it.
    if (pWorldManager_)
        pWorldManager_->addEntity(dropPointEntity_.get());
}

void SelectDropPoint_Scout::onEnter(const std::string&)
{
    // A marker still here means the last visit did not go through onLeave(); creating another
    // would destroy one that the world may still list.
    if (dropPointEntity_)
        QB_FATAL("dropPointEntity_==0");
    createMarker();
    if (HelicopterEntity* heli = SelectDropPoint::findHeli()) {
        // Stops the body and door figure animations that the lift-off may have started.
        heli->bodyAnimation = 0;
        heli->doorFigureAnimation = 0;
        heli->setRotationAxis(AbstractEntity::kAxisY, scoutHeading(heli->getPosition(), backFromRun_));
        Camera* camera = engine().getCamera();
        camera->targetObjectName_ = heli->getName();
        camera->initCamera(CAM_SELECT_DROPPOINT, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_SELECT_DROPPOINT);
        // The same two settings as at the end of a skipped lift-off, so the scout also finds the
        // helicopter ready when it is entered another way.
        heli->setLiftedOff(true);
        heli->setState("SDP");
    } else {
        sayLine("SelectDropPoint_Scout: no heli object, the view stays");
    }
    bTargetChosen_ = bDropPosted_ = bBrowserRequested_ = false;
    vTarget_ = Point3D(0.0f, 0.0f, 0.0f);
    fTargetHeading_ = -1.0f;
    input().releaseInput();
    bLessonPending_ = true;
    // While the bars are shown, pointer positions are not judged. They go when the countdown
    // started below runs out.
    if (UI3DObject* ui = dropPointUI())
        ui->setCinemaBarsShown();
    showCourseTracks(true);
    iTutorialTimer_ = -1;
    iHeliControlDelay_ = kHeliControlDelayMs;
}

// Clearing bDropPosted_ lets Space confirm the new point even if an earlier one was already
// posted.
void SelectDropPoint_Scout::chooseTarget(const Point3D& point, float heading)
{
    vTarget_ = point;
    fTargetHeading_ = heading;
    bTargetChosen_ = true;
    bDropPosted_ = false;
}

// The drop goes through the message queue and returns to onMessage(), which calls dropFreeride().
// Space and the fly-to question both use this way, so the target must be set before either of
// them.
void SelectDropPoint_Scout::requestDrop()
{
    engine().getMessageQueue()->post(new MsgSDPEntity_DropPointSelected_Freeride(vTarget_, fTargetHeading_), false);
}

// The order of the steps matters: step 4 can clear bTargetChosen_, and step 5 then takes the
// fly-to question away in the same update. From then on Space no longer confirms the point.
void SelectDropPoint_Scout::onUpdate()
{
    const int interval = static_cast<int>(engine().getUpdateInterval());
    HelicopterEntity* heli = SelectDropPoint::findHeli();
    UI3DObject* ui = dropPointUI();

    // 1. Helicopter control, 2 s after the entry or the resume.
    if (iHeliControlDelay_ >= 0) {
        // -1 means idle. With 5 ms left, a 16 ms update gives -11, which hands over control and
        // puts the counter back to -1, so it happens once per countdown.
        iHeliControlDelay_ -= interval;
        if (iHeliControlDelay_ < 0) {
            iHeliControlDelay_ = -1;
            input().enableHandler(InputEngine::kHeliHandler);
            if (ui)
                ui->hideCinemaBars();
            sayLine("SelectDropPoint_Scout: the helicopter control is given");
        }
    }
    // 2. Space confirms the chosen point, once.
    if (!bDropPosted_ && bTargetChosen_ && input().isAction("App.Accept")) {
        requestDrop();
        bDropPosted_ = true;
        hideFlyToQuestion();
    }
    // 3. F5: the challenge browser over the scout.
    if (input().isAction("ToggleChallengeBrowser") && !bBrowserRequested_) {
        bBrowserRequested_ = true;
        pushState(SelectDropPoint_Browser::kName);
    }
    // 4. The helicopter has arrived over the chosen point: the bars go.
    const int cameraId = engine().getCamera()->getCamID();
    // Without a helicopter this is false, so the arrival step and the information panel are both
    // left out.
    const bool still = heli && speedOf(*heli) < kStillSpeed;
    if (bTargetChosen_ && cameraId == CAM_SELECT_DROPPOINT && still && ui && ui->areCinemaBarsShown()) {
        ui->hideCinemaBars();
        bTargetChosen_ = false;
    }
    // 5. Hovering without a target and the bars gone: the information panel.
    if (!bTargetChosen_) {
        // The panel is filled again on each update that hovers here, which keeps its clock
        // current.
        if (cameraId == CAM_SELECT_DROPPOINT && still && (!ui || ui->areCinemaBarsHidden()))
            showInfoPanel();
        hideFlyToQuestion();
    }
    // 6. The scouting lesson, once per entry.
    iTutorialTimer_ += interval;
    if (iTutorialTimer_ > kLessonAfterMs && bLessonPending_) {
        offerLesson(kLessonHelicopterControls);
        bLessonPending_ = false;
    }
    // 7. F4: the time-and-weather window.
    if (input().isAction("ToggleTimeHUD"))
        toggleTimeWindow();
}

// Closing brings the information panel back up to date. Opening also puts away the small time
// line, and refreshes the window before showing it so that old values do not appear.
void SelectDropPoint_Scout::toggleTimeWindow()
{
    TimeWindowScreen* window = dropPointScreens().timeWindow;
    if (window && window->isVisible()) {
        window->hide();
        showInfoPanel();
        return;
    }
    showInfoPanel();
    callScreen(dropPointScreens().timeLine, "TimeMiniHUD", [](TimeLineScreen& line) { line.hide(); });
    callScreen(window, "TimeHUD", [](TimeWindowScreen& w) {
        w.refresh();
        w.show();
    });
}

void SelectDropPoint_Scout::showInfoPanel()
{
    int hours = 0, minutes = 0;
    engine().getEnviro().getTime(hours, minutes);
    const std::string time = timeText(hours, minutes);
    const std::string player = "Player: " + theSetupData().meshConfigName;
    callScreen(dropPointScreens().panel, "SelectDroppointHUD", [&](DroppointPanelScreen& panel) {
        panel.setInfoLine1(time);
        panel.setInfoLine2(kLocation);
        panel.setInfoLine3(player);
        panel.showInfo();
    });
}

void SelectDropPoint_Scout::onLeave(const std::string&)
{
    hideFlyToQuestion();
    showCourseTracks(false);
    // The probe refers to the marker entity, so it goes first; then the entity leaves the world,
    // and only then is it destroyed.
    markerProbe_.reset();
    if (dropPointEntity_) {
        if (pWorldManager_)
            pWorldManager_->removeEntity(dropPointEntity_.get());
        dropPointEntity_.reset();
    }
    input().disableHandler(InputEngine::kHeliHandler);
}

// Another state now lies on top. The handler goes off and the countdown is stopped, so that
// control is not given in the middle of that state.
void SelectDropPoint_Scout::onOverride(const std::string&)
{
    bBrowserRequested_ = false;
    input().disableHandler(InputEngine::kHeliHandler);
    iHeliControlDelay_ = -1;
}

// Only the delay starts afresh. The marker, a chosen target and the lesson's progress are kept
// from before the interruption.
void SelectDropPoint_Scout::onResume(const std::string&)
{
    bBrowserRequested_ = false;
    iHeliControlDelay_ = kHeliControlDelayMs;
}
