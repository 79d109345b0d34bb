/*
 * Runs the helicopter part of a freeride, from sitting in the door to the moment of the drop.
 * Entering places heli0 and the rider, and once the opening overlay has faded the player is asked
 * whether to drop here. An accept, by message or by key, only sets acceptRequested_; onUpdate()
 * turns that into startDrop(), counts dropCountdown_ down and calls release(), which records the
 * start and changes to the riding state. Rejecting goes back to the selection instead. Both exits
 * set left_, after which messages are ignored and updates stop before the drop logic.
 */
#include "game/FreeRideInsertion.h"

#include "FreeRideCommon.h"
#include "FreeRideRunParts.h"
#include "camera/Camera.h"
#include "camera/HeliCameras.h"
#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "heli/HelicopterEntity.h"
#include "input/HeliControlHandler.h"
#include "input/InputEngine.h"
#include "input/RiderControlHandler.h"
#include "rider/RiderEntity.h"
#include "terrain/Terrain.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "utils/Random.h"
#include "world/WorldManager.h"

#include <cstdio>

using namespace freeride;
using namespace freeride::riding;

namespace {

const char* const kQuestion = "AskDropInFreerideHUD";

template <class Call> void onQuestion(Call&& call)
{
    callScreen(dropQuestionScreen(), kQuestion, call);
}

} // namespace

FreeRide_Insertion::FreeRide_Insertion() : FreeRideSubState(kName) {}

RiderEntity* FreeRide_Insertion::rider() const
{
    return rider0Of(world_);
}

// Null without a world and also when heli0 is of another type, so callers test the result each
// time.
HelicopterEntity* FreeRide_Insertion::heli() const
{
    return world_ ? dynamic_cast<HelicopterEntity*>(world_->getHeli0()) : nullptr;
}

// The height stays 0 when there is no terrain.
float FreeRide_Insertion::groundHeight(float x, float z) const
{
    float height = 0.0f;
    if (Terrain* terrain = engine().getTerrain())
        terrain->getHeight(x, z, height);
    return height;
}

void FreeRide_Insertion::onEnter(const std::string&)
{
    QB_PROFILE("FreeRide_Insertion_onEnter");
    hideRideScreens();
    InputEngine* input = engine().getInputEngine();
    if (RiderControlHandler* control = input->getRiderHandler())
        control->reset();

    RiderEntity* rider0 = rider();
    HelicopterEntity* heli0 = heli();
    FreerideGameInfo* info = rider0 ? rider0->getGameInfo() : nullptr;
    // With both missing only rider0 is named. Entering still goes on: the placement below is
    // skipped, while the camera, the flags and the overlay are set up as usual.
    if (!info || !heli0)
        logMessage(LOG_ERROR, "FreeRide_Insertion: the run has no %s", info ? "heli0" : "rider0 with its record");

    if (heli0 && info) {
        heli0->setState("FreerideInsertion");
        heli0->setPosition(translationOf(info->dropTransform_));
        heli0->bodyAnimation = 1;
        Matrix4 turn = info->dropTransform_;
        // The translation is cleared because the position was set just above; what is left in the
        // matrix is the rotation alone.
        turn.m[12] = turn.m[13] = turn.m[14] = 0.0f;
        heli0->setRotation(turn);
    }
    if (rider0 && info) {
        rider0->setTransform(translationOf(info->doorTransform_), info->doorTransform_);
        rider0->setPausedPose(1);
        rider0->setState("heli");
        rider0->setRenderOrder(kRiderRenderOrder);
        // Sitting in the door the rider would throw a shadow through the helicopter's floor.
        rider0->setCastsShadow(false);
        rider0->resetRun();
    }

    Camera* camera = engine().getCamera();
    if (heli0)
        camera->targetObjectName_ = heli0->getName();
    camera->resetTransition();
    // Copies the chosen course's record into the rider's own, where onUpdate() reads it to word
    // the question.
    if (info) {
        GameStateInfo* chosen = getStateInfo();
        info->setBestPlayerName(chosen->getBestPlayerName());
        info->courseHeightDiff_ = chosen->courseHeightDiff_;
        info->setCourseName(chosen->getCourseName());
    }
    camera->initCamera(CAM_HELI_DROPOUT, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->setCamID(CAM_HELI_DROPOUT);
    chanceOfUfo();

    elapsed_ = 0;
    // -1 means that no countdown is running; onUpdate() counts only from 1 upwards.
    dropCountdown_ = -1;
    changed_ = released_ = dropStarted_ = questionShown_ = acceptRequested_ = left_ = false;
    engine().resetGameTickLength();
    onUI([](UI3DObject& ui) {
        ui.startTransition();
        ui.fadeOutOverlay(UI3DObject::FadeLogo_GetReady);
    });
    callScreen(runLessons(), kLessons, [](RunLessons& lessons) { lessons.showInsertionLesson(); });
}

void FreeRide_Insertion::chanceOfUfo()
{
    CurrentGameInfo* game = currentGameInfo();
    if (!game)
        return;
    // Cleared before the draw is judged, so a trigger from an earlier insertion does not linger
    // when this one misses.
    game->ufoTriggeredAtInsertion_ = false;
    // The draw is made on every insertion, so the generator's sequence does not depend on the UFO.
    const bool hit = ufoDrawTriggers(qb::rand());
    AbstractEntity* ufo = world_ ? world_->getUfo() : nullptr;
    // A hit alone is not enough: the UFO must have appeared in this game, exist in the world and
    // know the state it is to be put in.
    if (hit && game->ufoAppeared_ && ufo && ufo->findState(kUfoState)) {
        ufo->setState(kUfoState);
        game->ufoTriggeredAtInsertion_ = true;
    }
}

void FreeRide_Insertion::onUpdate()
{
    QB_PROFILE("FreeRide_Insertion_onUpdate");
    if (HUDManager* screens = engine().getHUDManager())
        screens->update();
    const int interval = static_cast<int>(engine().getUpdateInterval());
    elapsed_ += interval;
    InputEngine* input = engine().getInputEngine();
    // Escape is taken here, so the pause does not open during the insertion.
    input->isAction("App.Exit");
    if (left_)
        return;

    UI3DObject* ui = engine().getUI();
    // Asks once per entry, when the overlay that onEnter() fades out is hidden, or at once when
    // there is no UI.
    if ((!ui || ui->isOverlayHidden(UI3DObject::FadeLogo_GetReady)) && !questionShown_) {
        questionShown_ = true;
        const FreerideGameInfo* info = rider() ? rider()->getGameInfo() : nullptr;
        onQuestion([info](DropQuestionScreen& q) {
            // A height difference of -1 marks a course without a result to beat, so the question
            // speaks of a first descent rather than of a challenge.
            if (!info || info->courseHeightDiff_ == -1)
                q.setFirstDescent();
            else
                q.setChallenge(info->getBestPlayerName(), info->courseHeightDiff_);
            q.show();
        });
        onUI([](UI3DObject& u) { u.hideCinemaBars(); });
        // The helicopter's controls open together with the question; onLeave() closes them again.
        input->enableHandler(InputEngine::kHeliHandler);
    }
    if (HelicopterEntity* heli0 = heli())
        heli0->bodyAnimation = 1;
    // isAction() is asked first, so a press in the drop-out view is taken off the queue as well,
    // but it counts only in the door view, where the question is hidden.
    if (input->isAction("App.Accept") && engine().getCamera()->getCamID() == CAM_HELI_DOOR) {
        onQuestion([](DropQuestionScreen& q) { q.hide(); });
        acceptRequested_ = true;
    }
    if (acceptRequested_)
        startDrop();
    // Runs in the same update as startDrop(), so the first interval is already taken off there.
    // With 10 ms left and an interval of 16 the countdown becomes -6, and release() follows in
    // this update.
    if (dropCountdown_ >= 1) {
        dropCountdown_ -= interval;
        if (RiderEntity* rider0 = rider())
            rider0->setPausedPose(2);
        if (dropCountdown_ <= 0 && !changed_)
            release();
    }
}

void FreeRide_Insertion::startDrop()
{
    dropCountdown_ = kDropCountdownMs;
    acceptRequested_ = false;
    // From here on a right click no longer changes the camera, and onResume() can tell that a drop
    // was under way.
    dropStarted_ = true;
    logMessage(LOG_PROGRESS, "FreeRide_Insertion: the drop countdown begins");
    callScreen(infoLine(), kInfoLine, [](Info1LinerHUD& line) { line.hide(); });
    if (HelicopterEntity* heli0 = heli()) {
        Point3D at = heli0->getPosition();
        // Only the height changes: the helicopter keeps its x and z and is set kHoverAboveSnow
        // over the ground at that point.
        at.y = groundHeight(at.x, at.z) + kHoverAboveSnow;
        heli0->setPosition(at);
    }
}

// Ends the countdown and lets the rider go. The start is computed from the rider's world matrix
// after the helicopter's variant is known, and the change of state comes last, when the record is
// complete.
void FreeRide_Insertion::release()
{
    RiderEntity* rider0 = rider();
    HelicopterEntity* heli0 = heli();
    dropCountdown_ = -1;
    released_ = true;
    if (rider0) {
        rider0->enablePhysics();
        rider0->setPausedPose(3);
        rider0->pushBoard(kPushStrength);
    }
    // Without a helicopter the start is worked out as for kVariantEc.
    const int variant = heli0 ? heli0->getModelVariant() : HelicopterEntity::kVariantEc;
    if (heli0)
        heli0->setState("FreerideRun");
    FreerideGameInfo* info = rider0 ? rider0->getGameInfo() : nullptr;
    if (rider0 && info) {
        if (variant == HelicopterEntity::kVariantCabin) {
            logOutput(LOG_DEBUG, "RIDER !ROT AFTER DROP !! - does not help much :(\n");
            std::fflush(stdout);
        }
        const Matrix4& world = rider0->getWorldMatrix();
        // The ground is sampled below the rider, whose x and z stand in elements 12 and 14 of the
        // matrix. Position and transform are both stored from this one result, so they agree.
        const Matrix4 start = startTransformOf(world, variant, groundHeight(world.m[12], world.m[14]));
        info->startPosition_ = translationOf(start);
        info->score_ = 0;
        info->runTime_ = 0;
        info->startTransform_ = start;
        rider0->setGameInfo(info);
    }
    changed_ = left_ = true;
    changeState("FreeRide_Run");
}

// Repeats some of what release() does, so that the helicopter and the rider's physics are also put
// right when the state is left without a drop.
void FreeRide_Insertion::onLeave(const std::string&)
{
    dropCountdown_ = -1;
    if (HelicopterEntity* heli0 = heli())
        heli0->setState("FreerideRun");
    if (RiderEntity* rider0 = rider()) {
        rider0->enablePhysics();
        rider0->setPausedPose(0);
    }
    engine().getInputEngine()->disableHandler(InputEngine::kHeliHandler);
}

// A state opened on top stops the countdown, but dropStarted_ stays set; onResume() relies on that
// to see that a drop was cut off.
void FreeRide_Insertion::onOverride(const std::string&)
{
    dropCountdown_ = -1;
}

void FreeRide_Insertion::onResume(const std::string&)
{
    dropCountdown_ = -1;
    // The state above cancelled a running drop: the question returns, so that the drop can be
    // accepted again (otherwise neither the drop nor the way back would be open any more).
    if (dropStarted_ && !released_) {
        // Cleared so that the camera can be switched again as well.
        dropStarted_ = false;
        onQuestion([](DropQuestionScreen& q) { q.show(); });
    }
}

// Switches between the drop-out view, with the question and a free pointer, and the door view,
// with the question hidden and the input grabbed. With another camera active nothing happens.
void FreeRide_Insertion::onRightClick()
{
    Camera* camera = engine().getCamera();
    InputEngine* input = engine().getInputEngine();
    if (dropStarted_)
        return;
    if (camera->getCamID() == CAM_HELI_DROPOUT) {
        onQuestion([](DropQuestionScreen& q) { q.hide(); });
        camera->initCamera(CAM_HELI_DOOR, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_HELI_DOOR);
        input->grabInput();
        onUI([](UI3DObject& ui) { ui.startTransition(); });
        showInfoLine("Press RMB to leave close up camera", kHintPosition);
    } else if (camera->getCamID() == CAM_HELI_DOOR) {
        showInfoLine("Press RMB to switch into heli-door camera", kHintPosition);
        onQuestion([](DropQuestionScreen& q) { q.show(); });
        camera->initCamera(CAM_HELI_DROPOUT, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_HELI_DROPOUT);
        input->releaseInput();
        onUI([](UI3DObject& ui) { ui.startTransition(); });
    }
}

void FreeRide_Insertion::onDrag(float x, float y)
{
    Camera* camera = engine().getCamera();
    // Drags count only in the door view, and not while the camera is still moving.
    if (camera->getCamID() != CAM_HELI_DOOR || camera->isTransitionRunning())
        return;
    int width = 0, height = 0;
    engine().getScreenSize(width, height);
    if (HelicopterEntity* heli0 = heli(); heli0 && width > 0)
        heli0->yaw(x / (static_cast<float>(width) * 0.5f));
    if (auto* door = dynamic_cast<CamHeliDoor*>(camera->getCamera(CAM_HELI_DOOR)))
        door->adjustTargetHeight(y * kDoorTiltPerPixel);
}

void FreeRide_Insertion::reject()
{
    onQuestion([](DropQuestionScreen& q) { q.hide(); });
    onUI([](UI3DObject& ui) { ui.startTransition(); });
    // Set before leaving, so that a further answer is ignored.
    left_ = true;
    logMessage(LOG_PROGRESS, "PopState() MsgSDP_RejectDropPt..");
    leaveRunForSelection();
}

void FreeRide_Insertion::onMessage(GSMessage* message)
{
    if (left_)
        return;
    if (message->is<MsgHeliControl_RightClick>()) {
        onRightClick();
    } else if (auto* drag = message->as<MsgHeliControl_Drag2D>()) {
        onDrag(drag->x, drag->y);
    } else if (message->is<MsgSDP_AcceptDropPt>()) {
        onQuestion([](DropQuestionScreen& q) { q.hide(); });
        onUI([](UI3DObject& ui) { ui.hideCinemaBars(); });
        // The drop itself starts in onUpdate(), which treats this like the accept key.
        acceptRequested_ = true;
    } else if (message->is<MsgSDP_RejectDropPt>()) {
        reject();
    }
}
