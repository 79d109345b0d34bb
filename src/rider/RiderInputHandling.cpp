#include "rider/RiderInputHandling.h"

#include "input/AbstractController.h"
#include "rider/RiderGamePlayParams.h"

RiderInputHandling::RiderInputHandling(BoardPhysicModel* board, RiderGamePlayParams* params)
    : board_(board), params_(params)
{
    reset();
}

void RiderInputHandling::reset()
{
    driftHeld = jumpHeld = brakeHeld = false;
    jumpReleased = jumpArmed = jumpTaken = false;
    driftRamp = jumpRamp = brakeRamp = 0.0f;
    jumpCharge = brakeAmount = lyingBrake = previousBrake = 0.0f;
    brakeHoldTime = lyingBrakeTime = pushOffTimer = 0.0f;
    pushOffCount = 0;
    lastCrashState = 0;
    preJumpSteerLatch = 0.0f;
    if (!params_)
        return;
    RiderControlParams& c = params_->control();
    c.steer = c.carve = c.drift = c.crashedSteer = c.spinInput = c.flipInput = 0.0f;
    c.steerInput = c.leanInput = c.brakeAmount = c.lyingBrake = c.preJumpSteer = 0.0f;
    params_->airGround().jumpCharge = 0.0f;
}

// The button and riding rules belong to the ride control proper.
void RiderInputHandling::setButtonStatus(int, bool) {}

void RiderInputHandling::update(AbstractController* c, const Matrix4& rotation, const Point3D&)
{
    controller = c;
    for (int i = 0; i < 16; ++i)
        orientation[i] = rotation.m[i];
    orientation[12] = orientation[13] = orientation[14] = 0.0f;
}
