#pragma once
// The ride control: turns the controller's right stick and three buttons (drift, jump, brake)
// into the board's motion, once per tick from the rider's "ride" and "replay" states. It writes
// the rider's control values and drives the board model; it never moves the board itself.

#include "input/RiderControlHandler.h"
#include "utils/Math3D.h"

class AbstractController;
class BoardPhysicModel;
class RiderGamePlayParams;

class RiderInputHandling : public RiderButtonInput {
  public:
    static constexpr int kDriftButton = 1;
    static constexpr int kJumpButton = 2;
    static constexpr int kBrakeButton = 3;

    // Keeps both (neither owned) and resets.
    RiderInputHandling(BoardPhysicModel* board, RiderGamePlayParams* params);
    ~RiderInputHandling() = default;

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
    BoardPhysicModel* board_;
    RiderGamePlayParams* params_;
};
