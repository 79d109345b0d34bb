// The scout's pointer handling: every pointer position is judged, clicks choose the drop point
// or bring the helicopter closer, the right button and drags steer the close-up, and the drop
// requests hand the point to the run.
#include "camera/Camera.h"
#include "camera/DropPointCameras.h"
#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "game/CampScreens.h"
#include "game/DropPointScreens.h"
#include "game/ScoutInput.h"
#include "game/SelectDropPoint.h"
#include "heli/HelicopterEntity.h"
#include "input/FrostInputHandler.h"
#include "input/HeliControlHandler.h"
#include "input/InputEngine.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Log.h"
#include "worldentities/DropPointMessages.h"

#include "SelectDropPointLog.h"

#include <cmath>

namespace {

const char* const kRestricted = "RESTRICTED AREA KEEP OUT";
const char* const kHeliHint = "Hint: press RMB for closeup camera";
const char* const kTooRocky = "Too much rock...";

Camera& camera()
{
    return *GameEngine::instance()->getCamera();
}

void showOneLiner(const std::string& text, float position)
{
    callScreen(dropPointScreens().oneLiner, "Info1LinerHUD", [&](OneLinerScreen& line) {
        line.setText(text);
        line.setVerticalPosition(position);
        line.show();
    });
}

void hideOneLiner()
{
    callScreen(dropPointScreens().oneLiner, "Info1LinerHUD", [](OneLinerScreen& line) { line.hide(); });
}

void hidePanel()
{
    callScreen(dropPointScreens().panel, "SelectDroppointHUD", [](DroppointPanelScreen& panel) { panel.hide(); });
}

void showPanel(const char* title, const std::string& second, const std::string& third)
{
    // One line per judged point, beside the pick's own lines: what the player reads.
    sayTrace("SelectDropPoint_Scout: panel: %s %s", title, third.c_str());
    callScreen(dropPointScreens().panel, "SelectDroppointHUD", [&](DroppointPanelScreen& panel) {
        panel.setLine1(title);
        panel.setLine2(second);
        panel.setLine3(third);
        panel.show();
    });
    hideOneLiner();
}

void hideFlyTo()
{
    callScreen(dropPointScreens().flyTo, "AskFlyToHUD", [](FlyToQuestionScreen& question) { question.hide(); });
}

bool noPoint(const Point3D& p)
{
    return std::sqrt(p.magsquared()) < SelectDropPoint_Scout::kNoPoint;
}

bool heliHovers(const HelicopterEntity& heli)
{
    return std::sqrt(heli.getVelocity().magsquared()) < SelectDropPoint_Scout::kStillSpeed;
}

void setCursorArrow()
{
    if (UI3DObject* ui = dropPointUI())
        ui->setCursor(UI3DObject::Cursor_Arrow);
}

} // namespace

DropPointProbe* SelectDropPoint_Scout::probe() const
{
    return probeOverride_ ? probeOverride_ : markerProbe_.get();
}

void SelectDropPoint_Scout::hideViewTexts()
{
    callScreen(dropPointScreens().panel, "SelectDroppointHUD", [](DroppointPanelScreen& panel) {
        panel.hide();
        panel.hideInfo();
    });
    hideOneLiner();
    callScreen(dropPointScreens().timeWindow, "TimeHUD", [](TimeWindowScreen& w) { w.hide(); });
    callScreen(findJukeboxLine(), "MusicPlayerHUD", [](JukeboxLineScreen& line) { line.hide(); });
}

void SelectDropPoint_Scout::onMessage(GSMessage* message)
{
    if (auto* click = dynamic_cast<MsgHeliControl_LeftClickAt2D*>(message))
        onLeftClick(click->x, click->y);
    else if (message->is<MsgHeliControl_RightClick>())
        onRightClick();
    else if (auto* drag = dynamic_cast<MsgHeliControl_Drag2D*>(message))
        onDrag(drag->x, drag->y);
    else if (auto* pointer = dynamic_cast<MsgHeliControl_MouseCursorAt2D*>(message))
        onPointer(pointer->x, pointer->y);
    else if (message->is<MsgSDP_FlytoDropPt>()) {
        hideFlyTo();
        requestDrop();
    } else if (auto* drop = dynamic_cast<MsgSDPEntity_DropPointSelected_Freeride*>(message))
        dropFreeride(drop->position, drop->heading);
    else if (auto* challenge = dynamic_cast<MsgSDP_DropPointSelected_Challenge*>(message))
        dropChallenge(challenge->courseName, challenge->dropPoint, challenge->heading);
}

void SelectDropPoint_Scout::onPointer(float x, float y)
{
    UI3DObject* ui = dropPointUI();
    if (FrostInputHandler::isMouseOverGui() || camera().getCamID() != CAM_SELECT_DROPPOINT ||
        (ui && ui->areCinemaBarsShown()))
        return;
    DropPointProbe* marker = probe();
    if (!marker)
        return;
    setCursorArrow();
    marker->hideMarker();
    // The pick's own lines follow: which pointer position they judge, as several positions may be
    // judged in one frame.
    sayTrace("SelectDropPoint_Scout: pointer at %.4f %.4f", x, y);
    const DropPointPick p = marker->pick(x, y);
    if (!p.hit) {
        // The sky or the haze beyond the terrain: nothing to judge, and no place to keep out of
        // either (the warning there made every glance at the horizon look forbidden).
        if (!bTargetChosen_) {
            hidePanel();
            hideOneLiner();
        }
        return;
    }
    if (!p.inside) {
        if (!bTargetChosen_)
            showOneLiner(kRestricted, kRestrictedPosition);
        return;
    }
    if (bTargetChosen_)
        return;
    if (p.zone == 2) {
        hidePanel();
        hideOneLiner();
    }
    const bool plain = p.hit && !p.onHeli && !p.challenge;
    if (plain && p.zone == 1 && p.slopeDroppable && !p.rocky) {
        marker->showMarker(p.point, p.difficulty, 1.0f - p.difficulty, 0.0f);
        showPanel("Drop zone ready...", p.label, dropHeightText(p.point, p.slope));
    }
    // Rock the rider would bail on at once is no drop zone, however gentle: the panel says why,
    // as a marker and a choice there began the ride in a bail that F1 only repeated.
    if (plain && p.zone == 1 && p.slopeDroppable && p.rocky)
        showPanel("No Drop possible", kTooRocky, dropHeightText(p.point, p.slope));
    // A steep point at a droppable distance leaves the panel as it was.
    if (plain && p.zone == 2 && !p.slopeDroppable)
        showPanel("No Drop possible", "Too steep...", dropHeightText(p.point, p.slope));
    if (p.onHeli) {
        showOneLiner(kHeliHint, kHeliHintPosition);
        hidePanel();
        setCursorArrow();
    }
    if (p.challenge) {
        showOneLiner(p.challengeText, kChallengePosition);
        hidePanel();
        marker->hideMarker();
    }
}

void SelectDropPoint_Scout::onLeftClick(float x, float y)
{
    if (FrostInputHandler::isMouseOverGui())
        return;
    DropPointProbe* marker = probe();
    if (!marker) {
        sayLine("SelectDropPoint_Scout: no marker, the click is ignored");
        return;
    }
    marker->hideMarker();
    if (camera().getCamID() != CAM_SELECT_DROPPOINT)
        return;
    const DropPointPick p = marker->pick(x, y);
    sayLine("SelectDropPoint_Scout: click at %.3f %.3f: hit %d zone %d inside %d below %d rock %d slope %.0f at %.1f "
            "%.1f %.1f",
            x, y, p.hit ? 1 : 0, p.zone, p.inside ? 1 : 0, p.belowCeiling ? 1 : 0, p.rocky ? 1 : 0, p.slope, p.point.x,
            p.point.y, p.point.z);
    if (p.challenge) {
        // A course starts even while a free-ride point is chosen.
        marker->postChallenge(x, y);
        return;
    }
    if (!p.inside || !p.belowCeiling)
        return;
    HelicopterEntity* heli = SelectDropPoint::findHeli();
    const bool good = p.hit && p.zone == 1 && p.slopeDroppable && !p.rocky;
    if (p.zone == 2 && !bTargetChosen_) {
        // Too far to judge: the helicopter comes closer and the player clicks again.
        if (noPoint(p.point))
            return;
        if (heli)
            heli->setDropTarget(p.point.x, p.point.y, p.point.z);
    } else if (good && !bTargetChosen_) {
        if (noPoint(p.point))
            return;
        if (heli)
            heli->setDropTarget(p.point.x, p.point.y, p.point.z);
        chooseTarget(p.point, p.heading);
        logMessage(LOG_PROGRESS, "SelectDropPoint_Scout: drop point chosen at %.1f %.1f %.1f heading %.3f", p.point.x,
                   p.point.y, p.point.z, p.heading);
        hideViewTexts();
        callScreen(dropPointScreens().timeLine, "TimeMiniHUD", [](TimeLineScreen& line) { line.hide(); });
        const std::string gps = gpsText(p.point);
        callScreen(dropPointScreens().flyTo, "AskFlyToHUD", [&](FlyToQuestionScreen& question) {
            question.setInfo(p.label, gps);
            question.show();
        });
        marker->showTargetLabel(p.point);
    } else if (good) {
        // Another good point: the helicopter goes there and the player confirms it with a click.
        if (noPoint(p.point))
            return;
        if (heli)
            heli->setDropTarget(p.point.x, p.point.y, p.point.z);
        callScreen(dropPointScreens().panel, "SelectDroppointHUD", [](DroppointPanelScreen& panel) {
            panel.hide();
            panel.hideInfo();
        });
        hideOneLiner();
        marker->hideTargetLabel();
        bTargetChosen_ = false;
    }
}

void SelectDropPoint_Scout::onRightClick()
{
    if (DropPointProbe* marker = probe())
        marker->hideMarker();
    Camera& cam = camera();
    HelicopterEntity* heli = SelectDropPoint::findHeli();
    UI3DObject* ui = dropPointUI();
    // A press that changes no camera says why, so that a player's lost press can be told from a
    // refused one in the log.
    if (cam.isTransitionRunning()) {
        sayLine("SelectDropPoint_Scout: the right button waits for the cameras' switch");
        return;
    }
    if (heli) {
        // Where the helicopter hovers and the way it faces as the player enters or leaves the
        // close-up, where the pointer turns it: the scout's view swings round behind it only over
        // many seconds.
        heli->updateAxes();
        const Point3D& p = heli->getPosition();
        const Point3D& f = heli->getForward();
        sayLine("SelectDropPoint_Scout: the helicopter at %.1f %.1f %.1f faces %.4f %.4f %.4f", p.x, p.y, p.z, f.x, f.y,
                f.z);
    }
    if (cam.getCamID() == CAM_SELECT_DROPPOINT) {
        if (heli)
            heli->pullDropTargetIn();
        bTargetChosen_ = false;
        if (DropPointProbe* marker = probe())
            marker->hideTargetLabel();
        hideOneLiner();
        hideFlyTo();
        if (heli && heliHovers(*heli)) {
            hideViewTexts();
            cam.initCamera(CAM_DROPPOINT_CLOSEUP, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            cam.startTransition(CAM_DROPPOINT_CLOSEUP, kCameraSwitchMs);
            if (ui)
                ui->showCinemaBars();
            GameEngine::instance()->getInputEngine()->grabInput();
        } else if (heli) {
            sayLine("SelectDropPoint_Scout: the helicopter still moves: the right button stops it");
        }
    } else if (cam.getCamID() == CAM_DROPPOINT_CLOSEUP && heli && heliHovers(*heli)) {
        auto* closeup = dynamic_cast<CamDroppointCloseup*>(cam.getCamera(CAM_DROPPOINT_CLOSEUP));
        auto* scouting = dynamic_cast<CamSelectDropPoint*>(cam.getCamera(CAM_SELECT_DROPPOINT));
        if (closeup && scouting)
            scouting->setHeightOffset(closeup->getHeightOffset());
        cam.initCamera(CAM_SELECT_DROPPOINT, kCloseupHeight, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        cam.startTransition(CAM_SELECT_DROPPOINT, kCameraSwitchMs);
        if (ui)
            ui->hideCinemaBars();
        hideViewTexts();
        GameEngine::instance()->getInputEngine()->releaseInput();
    } else if (cam.getCamID() == CAM_DROPPOINT_CLOSEUP && heli) {
        sayLine("SelectDropPoint_Scout: the helicopter still moves: the close-up stays");
    }
}

void SelectDropPoint_Scout::onDrag(float dx, float dy)
{
    Camera& cam = camera();
    if (cam.getCamID() != CAM_DROPPOINT_CLOSEUP || cam.isTransitionRunning())
        return;
    int width = 0, height = 0;
    GameEngine::instance()->getGraphicsEngine()->getScreenSize(width, height);
    if (HelicopterEntity* heli = SelectDropPoint::findHeli())
        if (width > 0)
            heli->yawWhenTurned(dx / (static_cast<float>(width) * 0.5f));
    if (auto* closeup = dynamic_cast<CamDroppointCloseup*>(cam.getCamera(CAM_DROPPOINT_CLOSEUP)))
        closeup->adjustHeight(dy * kTiltPerPixel);
}

void SelectDropPoint_Scout::dropFreeride(const Point3D& point, float heading)
{
    SelectDropPoint::storeDropPoint(*this, point, heading);
    if (UI3DObject* ui = dropPointUI())
        ui->showCinemaBars();
    changeState(SelectDropPoint_Zoom_Freeride::kName);
}

void SelectDropPoint_Scout::dropChallenge(const std::string& course, const Point3D& point, float heading)
{
    CourseIO* courses = CourseIO::instance();
    const Course* found = courses ? courses->findCourse(course) : nullptr;
    if (!found) {
        // A course deleted since it was listed: the player keeps scouting.
        logMessage(LOG_WARNING, " WARNING: No Course Found In Select Drop Point. Course Name: %s", course.c_str());
        return;
    }
    SelectDropPoint::storeDropPoint(*this, point, heading);
    GameStateInfo* shared = getStateInfo();
    shared->setBestPlayerName(found->best_playername);
    shared->courseHeightDiff_ = static_cast<int>(found->height_diff);
    shared->setCourseName(course);
    changeState(SelectDropPoint_Zoom_Freeride::kName);
}
