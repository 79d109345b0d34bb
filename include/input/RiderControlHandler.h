#pragma once
// The player's devices as the rider's controller. The right stick carries steering (x) and lean
// (y), each -1..1; jump, drift and brake go straight to the ride control as buttons 2, 1 and 3.
// The key mapper's control mode chooses the steering device: 0 mouse, 1 keyboard, 2 joystick.

#include "input/AbstractController.h"
#include "input/AbstractInputHandler.h"

class AbstractKeyMapper;
class InputBackend;
class InputServices;

// The ride control's side of the buttons (the riding state hands it to the handler).
class RiderButtonInput {
  public:
    enum Button { kDrift = 1, kJump = 2, kBrake = 3 };
    virtual void setButtonStatus(int button, bool pressed) = 0;

  protected:
    ~RiderButtonInput() = default;
};

// One press or release of a ride button (RiderButtonInput::Button) as it reached the ride.
struct ReplayButtonEvent {
    int button = 0;
    bool pressed = false;
};
// The ride-button events of one tick: each button's in the order they reached the ride (the
// buttons act on the ride independently of each other).
struct ReplayButtonEvents {
    static constexpr int kMost = 3 * 27; // three buttons, 27 events each in one tick
    int count = 0;
    ReplayButtonEvent events[kMost];
};

// Receives the recorded control values of each tick while a replay is recorded.
class ReplayFrameRecorder {
  public:
    // The ride's buttons act on the ride as well as the axes: each press and release that
    // reaches it is handed over before the tick's frame and recorded with it.
    virtual void recordButton(int button, bool pressed) = 0;
    virtual void recordFrame(float a, float b, float c) = 0;

  protected:
    ~ReplayFrameRecorder() = default;
};

// Supplies recorded control values while a replay plays back.
class ReplayFramePlayer {
  public:
    // The next frame's four axes (left x, left y, right x, right y) and the ride-button events
    // recorded with it; false at the end.
    virtual bool nextFrame(float axes[4], ReplayButtonEvents& buttons, const Point3D& position) = 0;
    virtual int entryCount() const = 0;
    virtual int currentIndex() const = 0;
    // The recorded length in ms of the tick about to be played (the index is past 0).
    virtual int recordedTickLength() const = 0;
    virtual bool hasNext() = 0;
    virtual bool forcedStop() = 0;

  protected:
    ~ReplayFramePlayer() = default;
};

class RiderControlHandler : public AbstractInputHandler, public AbstractController {
  public:
    enum Device { kMouseDevice = 0, kKeyboardDevice = 1, kJoystickDevice = 2 };
    static constexpr int kInfoTimeMs = 3000;

    RiderControlHandler(InputServices& services, InputBackend& backend, AbstractKeyMapper& mapper);

    // Replay step while replaying (the recorded button events reach the ride, then the recorded
    // axes are taken), else the live step; always false.
    bool update(Point3D position) override;
    // The base reset plus info timer 0 and the mouse as the announced device.
    void reset() override;

    void onMouseEvent(const SDL_Event& event) override;
    void onJoystickEvent(const SDL_Event& event) override;
    void onKeyboardEvent(const SDL_Event& event) override;

    void setRiderInputHandling(RiderButtonInput* rideControl) { pRiderInputHandling_ = rideControl; }
    RiderButtonInput* getRiderInputHandling() const { return pRiderInputHandling_; }
    // Mouse sensitivity in mouse mode, steering and lean speed in keyboard mode.
    void setSteerFactors(float x, float y);
    float getSteerFactorX() const { return steerFactorX_; }
    float getSteerFactorY() const { return steerFactorY_; }
    // The factor a sensitivity slider value stands for: 10^(2 x (value / 255 - 0.5)), so the
    // slider's 0..255 covers 0.1..10 and the setup record's default 128 is about 1.
    static constexpr int kSensitivityMax = 255;
    static float sensitivityFactor(int sliderValue);

    void setRecorder(ReplayFrameRecorder* recorder) { recorder_ = recorder; }
    void setPlayer(ReplayFramePlayer* player) { player_ = player; }
    void recordReplayFrame(float a, float b, float c);
    // While replaying with a player: count := its entries, result its current entry; else 0, 0.
    int getReplayTick(int& count) const;
    // While replaying with a player past its first entry: the recorded length of the coming tick;
    // else 0 (the engine clock keeps its own tick length).
    int getRecordedTickLength() const;
    bool replayHasNext();
    bool replayForcedStop();

    void switchToMouse();
    void switchToKeyboard();
    void switchToJoystick();

    int getInfoTimer() const { return infoTimer_; }
    int getActiveDevice() const { return activeDevice_; }

  private:
    void liveStep();
    void setButtonStatus(int button, bool pressed);
    void announce(int device, const char* text);

    InputServices& services_;
    InputBackend& backend_;
    AbstractKeyMapper& mapper_;
    ReplayFrameRecorder* recorder_ = nullptr;
    ReplayFramePlayer* player_ = nullptr;
    bool joystickPresent_ = false;
    RiderButtonInput* pRiderInputHandling_ = nullptr;
    float steerFactorX_ = 1.0f;
    float steerFactorY_ = 1.0f;
    int infoTimer_ = 0;
    int activeDevice_ = kMouseDevice;
    // The jump state last sent from the key-state snapshot in mouse mode (sent on change only).
    bool snapshotJump_ = false;
    // Time since the hand last moved each axis (mouse motion, a held steering key): while it is
    // short, the stick's dead zone does not snap a small deflection back to the centre.
    int sinceMovedX_ = kHandAtRestMs, sinceMovedY_ = kHandAtRestMs;
    static constexpr int kHandAtRestMs = 100;
};
