#include "rider/RiderControlParams.h"

#include "utils/Assert.h"

void RiderControlParams::init()
{
    steerInput = leanInput = steer = carve = drift = 0.0f;
    brakeAmount = lyingBrake = crashedSteer = 0.0f;
    brakeKind = 0;
    spinInput = flipInput = preJumpSteer = spareAirValue = 0.0f;
    hold = fakey = previousFakey = false;
    fakeyTimer = 0.0f;
}

int RiderControlParams::getFakeyFactor() const
{
    const int factor = fakey ? kFakey : kRegular;
    QB_ASSERT(factor == kRegular || factor == kFakey);
    return factor;
}

// The ride control's rules (stance detection, pre-jump steer decay) live with the ride control.
void RiderControlParams::detectFakey(const float (&)[16], const Point3D&, bool, int) {}

void RiderControlParams::decayPreJumpSteer(int) {}
