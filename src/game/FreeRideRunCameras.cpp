// The riding state's cameras: the switches it makes by itself (in the air, too slow, stuck in
// trees) and the player's F2 chase view and F6 free camera.
#include "game/FreeRideRun.h"

#include "FreeRideRunParts.h"
#include "camera/Camera.h"
#include "rider/RiderGamePlayParams.h"

#include <cmath>

using namespace freeride;
using namespace freeride::riding;

// The camera is read once at the start of the tick, so a switch made by one block does not change
// which later block applies; switchOverviewCam reads it afresh. cameraLock_ and treeContact_ both
// hold milliseconds, with -1 as their idle value.
void FreeRide_Run::updateCameras(RiderGamePlayParams& params)
{
    Camera* camera = engine().getCamera();
    const int c = camera->getCamID();
    const float speed = params.speed().getNormalizedSpeed();
    const AirGroundParams& air = params.airGround();
    bool continueWithSlow = c != CAM_BAIL;
    // onAirCamera_ lets the air view start once. After a touchdown the view stays until groundTime
    // exceeds kOnAirBackGroundMs, so a short bounce does not flip it.
    if (flyingStartDone_ && c == CAM_3RD && air.airTime > 0.0f && air.height > 0.0f && !onAirCamera_) {
        onAirCamera_ = true;
        camera->initCamera(CAM_3RD_ON_AIR, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->startTransition(CAM_3RD_ON_AIR, 3000);
        say("Initialize_CameraFromLua onair");
    } else if (flyingStartDone_ && c == CAM_3RD_ON_AIR) {
        if (onAirCamera_ && air.groundTime > kOnAirBackGroundMs) {
            onAirCamera_ = false;
            camera->initCamera(CAM_3RD, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            camera->startTransition(CAM_3RD, 3000);
            say("Initialize_CameraFromLua onair back");
        }
        continueWithSlow = true;
    }
    // Under the helicopter or free camera switchOverviewCam changes nothing, but the lock is armed
    // all the same.
    if (continueWithSlow && cameraLock_ == -1 && speed < kSlowForOverview) {
        switchOverviewCam();
        cameraLock_ = kCameraLockMs;
    }
    if (c == CAM_BAIL && cameraLock_ == -1 && speed >= kFastForChase) {
        switchOverviewCam();
        cameraLock_ = kCameraLockMs;
    }
    if (cameraLock_ >= 0) {
        cameraLock_ -= static_cast<int>(engine().getUpdateInterval());
        if (cameraLock_ <= 0)
            cameraLock_ = -1;
    }
    // If the fast-rider block above has just switched back, its lock keeps this one from switching
    // again in the same tick, as long as the lock outlasts one tick.
    if (c == CAM_BAIL) {
        if (cameraLock_ == -1 && treeContact_ < kTreeContactBack) {
            switchOverviewCam();
            cameraLock_ = kCameraLockMs;
        }
    } else if (treeContact_ > kTreeContactOverview) {
        switchOverviewCam();
        cameraLock_ = kCameraLockMs;
    }
    if (treeContact_ >= 0) {
        // With a tick of 10 ms a tree message adds 10 and this takes off 2, so contact grows by 8
        // a tick while touching and fades by 2 a tick afterwards: 100 ms of it needs 50 ticks to
        // go.
        treeContact_ -= static_cast<int>(std::lround(engine().getUpdateInterval() * kTreeDecay));
        if (treeContact_ <= 0)
            treeContact_ = -1;
    }
}

void FreeRide_Run::switchOverviewCam()
{
    Camera* camera = engine().getCamera();
    const int c = camera->getCamID();
    if (c == CAM_3RD || c == CAM_3RD_ON_AIR) {
        camera->initCamera(CAM_BAIL, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->startTransition(CAM_BAIL, 6000);
        hideRideScreens();
        say("switching to more overview cam");
    } else if (c == CAM_BAIL) {
        camera->initCamera(CAM_3RD, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->startTransition(CAM_3RD, 3000);
        showRideInfo();
        hideInfoLine();
        say("switching back to 3rd cam from _CAM_BAIL");
    }
}

// Sets the camera id directly, where the automatic switches start a timed transition. Under the
// free camera the key does nothing, as neither branch matches.
void FreeRide_Run::toggleHeliRiderCam()
{
    Camera* camera = engine().getCamera();
    const int c = camera->getCamID();
    if (c == CAM_3RD || c == CAM_BAIL || c == CAM_3RD_ON_AIR) {
        camera->initCamera(CAM_HELI_CHASE_RIDER, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_HELI_CHASE_RIDER);
        hideRideScreens();
        showInfoLine("Helicopter Chase Camera ( m/n... Zoom, F2... Back )", kChaseHintAt);
        say("switching to _CAM_HELICHASERIDER cam");
    } else if (c == CAM_HELI_CHASE_RIDER) {
        camera->initCamera(CAM_3RD, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_3RD);
        showRideInfo();
        hideInfoLine();
        say("switching to 3rd cam");
    }
}

void FreeRide_Run::toggleFreeCam()
{
    Camera* camera = engine().getCamera();
    freeCamera_ = !freeCamera_;
    if (freeCamera_) {
        camera->setCamID(CAM_FREEMOVE);
        camera->initCamera(CAM_FREEMOVE, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        camera->setCamID(CAM_FREEMOVE);
        hideRideScreens();
        onBailScreens([](BailScreens& s) { s.hideBailIndicator(); });
    } else {
        camera->setCamID(CAM_3RD);
        // hideAll must come before showRideInfo, or it would take the ride info away again.
        if (HUDManager* screens = engine().getHUDManager())
            screens->hideAll();
        showRideInfo();
    }
}
