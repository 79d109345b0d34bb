/*
 * Shows one buoy in close-up and holds back dropping meanwhile. onEnter reads the buoy from the
 * state info, aims the camera and switches the drop and select modes off. A leave message starts
 * the camera's way back, onUpdate pops the state once that transition has ended, and onLeave
 * allows dropping again.
 */
#include "camera/Camera.h"
#include "editor/DropGuard.h"
#include "editor/Editor.h"
#include "editor/EditorComponents.h"
#include "editor/EditorHost.h"
#include "editor/EditorMessages.h"
#include "services/DataDirectory.h"

SelectActor_Zoom::SelectActor_Zoom(EditorHost& host) : GameState(kName), host_(host) {}

void SelectActor_Zoom::onEnter(const std::string&)
{
    Point3D point(0.0f, 0.0f, 0.0f);
    std::string race;
    int number = -1;
    if (GameStateInfo* info = getStateInfo()) {
        point = info->editedBuoyPoint_;
        race = info->editedBuoyRace_;
        number = info->editedBuoyNumber_;
    }
    targetName_ = makeBuoyName(makeIndexedName(number, race));
    host_.setCameraTarget(targetName_);

    Point3D downhill = host_.steepestDirection(world_, point);
    // Levelled before unitizing, so kDistance is measured along the horizontal however steep the
    // slope: (3, -2, 4) becomes (0.6, 0, 0.8).
    downhill.y = 0.0f;
    // Flat ground has no downhill: the close-up then looks along +z instead of from a point
    // that is not a number.
    if (downhill.magsquared() > 0.0f)
        downhill.unitize();
    else
        downhill = Point3D(0.0f, 0.0f, 1.0f);
    const Point3D eye = point + downhill * kDistance + Point3D(0.0f, kDrop, 0.0f);
    host_.initCamera(CAM_EDITOR_CLOSEUP, point, eye);
    host_.startTransition(CAM_EDITOR_CLOSEUP, kTransitionMs);

    if (raceEditor_) {
        raceEditor_->setDropMode(false);
        raceEditor_->setSelectMode(false);
    }
    if (DropGuard* guard = DropGuard::instance()) {
        guard->setBoxDropMode(false);
        guard->setBoxSelectMode(false);
    }
    if (menu_) {
        menu_->setHelpText(Editor::kHelpZoom);
        menu_->hideMainButtons();
        menu_->hideSubMenus();
    }
    // A race that is not among the local courses is the race editor's to refuse.
    if (raceEditor_)
        raceEditor_->selectBuoy(race, number);
}

void SelectActor_Zoom::onUpdate()
{
    // The request stays pending until the camera has arrived; clearing it first keeps the pop from
    // happening twice.
    if (!host_.isTransitionRunning() && leaveRequested_) {
        leaveRequested_ = false;
        popState(1);
    }
    if (menu_)
        menu_->setHelpText(Editor::kHelpZoomRunning);
    if (raceEditor_)
        raceEditor_->setDropMode(false);
}

void SelectActor_Zoom::onLeave(const std::string&)
{
    // Cleared here too, so a state left by another route does not start its next visit with an old
    // request.
    leaveRequested_ = false;
    if (raceEditor_)
        raceEditor_->setDropMode(true);
    if (DropGuard* guard = DropGuard::instance()) {
        guard->setBoxDropMode(true);
        guard->setBoxSelectMode(true);
    }
}

void SelectActor_Zoom::onMessage(GSMessage* message)
{
    auto* leave = message->as<MsgEBS_LeaveBuoyManager>();
    // Repeated requests are ignored, as a second one would call startTransition again.
    if (!leave || !leave->leave || leaveRequested_)
        return;
    leaveRequested_ = true;
    host_.startTransition(CAM_EDITOR, kTransitionMs);
}
