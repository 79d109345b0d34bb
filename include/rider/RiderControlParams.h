#pragma once
// The rider's control values of this tick, written by the ride control (RiderInputHandling) and
// read by the board, the sounds, the cameras, the HUD and the trick detection.

#include "utils/Math3D.h"

class RiderControlParams {
  public:
    static constexpr int kRegular = 1;
    static constexpr int kFakey = -1;

    virtual ~RiderControlParams() = default;
    // Every value 0, regular stance, not held.
    void init();
    // -1 riding fakey (switch), 1 regular.
    int getFakeyFactor() const;
    // Riding switch from the velocity and the nose direction of the orientation (filled by the
    // ride control).
    void detectFakey(const float (&orientation)[16], const Point3D& velocity, bool longInAir, int dt);
    // The pre-jump steer moves toward 0 by 0.001 per ms (filled by the ride control).
    void decayPreJumpSteer(int dt);

    float steerInput = 0.0f; // right stick x
    float leanInput = 0.0f;  // right stick y
    float steer = 0.0f;
    float carve = 0.0f;
    float drift = 0.0f; // 0..1
    float brakeAmount = 0.0f;
    int brakeKind = 0; // 0..5
    float lyingBrake = 0.0f;
    float crashedSteer = 0.0f;
    float spinInput = 0.0f;
    float flipInput = 0.0f;
    float preJumpSteer = 0.0f;
    float spareAirValue = 0.0f;
    // The board is held still (critically low speed, or the game flow holds the rider).
    bool hold = false;
    bool fakey = false;
    bool previousFakey = false;
    float fakeyTimer = 0.0f;
};
