#pragma once
// The ride control: turns the controller's right stick and three buttons (drift, jump, brake)
// into the board's motion, once per tick from the rider's "ride" and "replay" states. It writes
// the rider's control values and drives the board model; it never moves the board itself.

#include "input/RiderControlHandler.h"
#include "utils/Math3D.h"

#include <memory>

class AbstractController;
class BoardPhysicModel;
class RideBoard;
class RiderGamePlayParams;

class RiderInputHandling : public RiderButtonInput {
  public:
    static constexpr int kDriftButton = 1;
    static constexpr int kJumpButton = 2;
    static constexpr int kBrakeButton = 3;

    // The jump's push by speed range 0..6.
    static constexpr float kJumpRangeFactor[7] = {0.2f, 0.4f, 0.5f, 0.6f, 0.6f, 1.0f, 1.0f};
    // Grace after leaving the ground in which a jump still takes off (ms).
    static constexpr float kJumpGrace = 200.0f;
    static constexpr float kPushOffInterval = 750.0f;
    static constexpr int kMaxPushOffs = 100;
    // Ground time over which the steering fades in after a landing (ms).
    static constexpr float kSteerFadeIn = 2000.0f;

    // Keeps both (neither owned) and resets; the board may be null (nothing is driven).
    RiderInputHandling(BoardPhysicModel* board, RiderGamePlayParams* params);
    // The same over any board (not owned).
    RiderInputHandling(RideBoard* board, RiderGamePlayParams* params);
    ~RiderInputHandling();
    RiderInputHandling(const RiderInputHandling&) = delete;
    RiderInputHandling& operator=(const RiderInputHandling&) = delete;

    // Buttons released, ramps, timers and charges 0; the control values of a run cleared.
    void reset();
    // The handler's button changes (drift 1, jump 2, brake 3; others ignored).
    void setButtonStatus(int button, bool pressed) override;
    // One tick: stick, buttons, steering, friction, braking, jumps, air control and the crash
    // handling, in that order. Without a controller only the critical-low hold runs.
    void update(AbstractController* controller, const Matrix4& rotation, const Point3D& position);

    BoardPhysicModel* getBoard() const { return board_; }
    RiderGamePlayParams* getParams() const { return params_; }

    // ---- state (reset values 0 / false) ----
    AbstractController* controller = nullptr;
    float orientation[16] = {};
    bool driftHeld = false, jumpHeld = false, brakeHeld = false;
    bool jumpReleased = false;
    bool jumpArmed = false;
    bool jumpTaken = false;
    float driftRamp = 0.0f, jumpRamp = 0.0f, brakeRamp = 0.0f;
    float jumpCharge = 0.0f;
    float brakeAmount = 0.0f;
    float lyingBrake = 0.0f;
    float previousBrake = 0.0f;
    float brakeHoldTime = 0.0f;
    float lyingBrakeTime = 0.0f;
    float pushOffTimer = 0.0f;
    int pushOffCount = 0;
    int lastCrashState = 0;
    float preJumpSteerLatch = 0.0f;

  private:
    void updateButtonsAndStick(int dt);
    void updateMaxAngularVelocity();
    void updateGroundSteering();
    void updateFriction();
    void updateBraking(int dt);
    bool tryJump();
    void updatePushOff(int dt);
    void updateAirControl();
    void updateGrabInput(int dt);
    void updateCrashRecovery();
    void updateCrashPhysics();
    void updateLyingBrake(int dt);
    bool onAir() const;
    bool crashed() const;
    // The orientation applied to a direction.
    Point3D rotate(float x, float y, float z) const;
    Point3D terrainNormal() const;

    BoardPhysicModel* board_;
    std::unique_ptr<RideBoard> ownedRide_;
    RideBoard* ride_;
    RiderGamePlayParams* params_;
    Point3D position_;
};
