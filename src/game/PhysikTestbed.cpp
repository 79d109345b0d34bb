#include "game/PhysikTestbed.h"

#include "camera/Camera.h"
#include "heli/PlayerDataList.h"
#include "input/InputEngine.h"
#include "utils/Log.h"

namespace {

// The camera manager's default target: nothing in the world carries the name.
const char* const kPhysikNoTarget = "EmptyObject";

} // namespace

PhysikTestbed::PhysikTestbed(std::unique_ptr<PhysikTestbedHost> host)
    : GameState(kName), hostOwner_(std::move(host)), host_(*hostOwner_)
{
    setKeepActive(true);
}

PhysikTestbed::~PhysikTestbed() = default;

void PhysikTestbed::onEnter(const std::string&)
{
    host_.createGround();
    host_.createWorld();
    playerData_ = std::make_unique<PlayerDataList>();

    host_.grabInput();
    host_.enableHandler(InputEngine::kConsoleHandler);
    host_.enableHandler(InputEngine::kCameraHandler);

    host_.addAvalanche();
    host_.addRider(kRiderName, kRiderModel, Point3D(0.0f, kDropHeight, 0.0f));
    playerData_->create(kRiderName, kPlayerValue3, kPlayerValue5);
    startRider(kFirstDropHeight);
}

void PhysikTestbed::startRider(float height)
{
    host_.giveRiderControls(kRiderName);
    host_.setRiderPhysics(kRiderName, false);
    host_.placeRider(kRiderName, Point3D(0.0f, height, 0.0f));
    host_.setCameraTarget(kRiderName);
    host_.initCamera(CAM_3RD, 1.0f);
    host_.setCamID(CAM_3RD);
    host_.setRiderPhysics(kRiderName, true);
    host_.setRiderState(kRiderName, "ride");
}

void PhysikTestbed::onUpdate()
{
    const bool haveRider = host_.hasRider(kRiderName);
    handlePushRequest(haveRider);
    if (host_.riderToggleRequest()) {
        host_.riderToggleRequest() = false;
        toggleRider(haveRider);
        return;
    }
    if (host_.isAction("App.Exit"))
        quitGame();
    if (host_.isAction("ToggleFreeCam"))
        toggleFreeCam();
}

void PhysikTestbed::handlePushRequest(bool haveRider)
{
    if (!host_.riderPushRequest())
        return;
    logMessage(LOG_DEBUG, "SSSSSSSSSSSSS");
    if (haveRider)
        host_.setBoardForwardVelocity(kRiderName, kPushVelocity);
    host_.riderPushRequest() = false;
}

void PhysikTestbed::toggleRider(bool haveRider)
{
    if (haveRider) {
        // The free-moving camera takes over the view the rider's camera had.
        host_.initCamera(CAM_FREEMOVE, static_cast<float>(host_.getCamID()));
        host_.setCamID(CAM_FREEMOVE);
        host_.removeRider(kRiderName);
        logMessage(LOG_PROGRESS, "WORLD: REMOVE RIDER");
        return;
    }
    host_.addRider(kRiderName, kRiderModel, Point3D(0.0f, kDropHeight, 0.0f));
    logMessage(LOG_PROGRESS, "WORLD: ADD RIDER");
    host_.enableHandler(InputEngine::kConsoleHandler);
    startRider(kDropHeight);
}

void PhysikTestbed::toggleFreeCam()
{
    // The camera manager's own mode decides: it stops the program when told to enter the free
    // camera while in it, or to leave it while not in it.
    if (host_.isInFreeCam())
        host_.leaveFreeCam();
    else
        host_.enterFreeCam();
}

void PhysikTestbed::onLeave(const std::string&)
{
    // The cameras stop following the world before it goes, so that the next state finds the
    // camera manager out of the free camera and looking at nothing.
    if (host_.isInFreeCam())
        host_.leaveFreeCam();
    host_.setCameraTarget(kPhysikNoTarget);
    host_.releaseGround();
    host_.deleteWorld();
    playerData_.reset();
}
