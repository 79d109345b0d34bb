#pragma once
// Riding on after an interruption of the ride: the player's control back on rider0, a push along
// the board, and the third-person camera flown in from where the camera is.

#include "FreeRideCommon.h"
#include "camera/Camera.h"
#include "input/InputEngine.h"
#include "input/RiderControlHandler.h"
#include "physic/BoardPhysicModel.h"

namespace freeride {

// The forward velocity a rider gets when it rides on (the board applies 3 x this).
constexpr float kRideOnVelocity = 2.0f;

inline void giveControlBack(RiderEntity& rider0)
{
    rider0.setController(engine().getInputEngine()->getRiderHandler());
}

// Camera 1 from the eye over ms, the push and the control; without rider0 only the camera.
inline void rideOn(RiderEntity* rider0, int ms)
{
    Camera* camera = engine().getCamera();
    const Point3D eye = camera->getEyePosition();
    camera->initCamera(CAM_3RD, 1.0f, 0.0f, 0.0f, eye.x, eye.y, eye.z);
    camera->startTransition(CAM_3RD, ms);
    if (!rider0)
        return;
    if (BoardPhysicModel* board = rider0->getBoardModel())
        board->SetForwardVelocity(kRideOnVelocity);
    giveControlBack(*rider0);
}

} // namespace freeride
