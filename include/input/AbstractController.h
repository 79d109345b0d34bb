#pragma once
// The control state that handlers fill and the rider, the cameras and the AI read: four analog
// axes and eight buttons. The rider reads the right stick (x steers, y leans, each -1..1); the
// camera handler keeps raw mouse deltas there instead.

#include "utils/Assert.h"
#include "utils/Math3D.h"

class AbstractController {
  public:
    static constexpr int kButtonCount = 8;
    // Buttons reachable through getButton / setButton (0..6).
    static constexpr int kAccessibleButtons = 7;
    static constexpr int kFurtherFlags = 5;

    // This tick's control values; called once per tick with the rider's position. The base does
    // nothing and returns true.
    virtual bool update(Point3D position);
    // Zeroes axes, the action flag, the buttons and the further flags; the recording and
    // replaying flags keep their values.
    virtual void reset();
    virtual void clearAxes();

    float getLeftX() const { return left_analog_X_axis_; }
    float getLeftY() const { return left_analog_Y_axis_; }
    float getRightX() const { return right_analog_X_axis_; }
    float getRightY() const { return right_analog_Y_axis_; }

    bool getButton(int btn) const
    {
        QB_ASSERT(btn >= 0 && btn < kAccessibleButtons);
        return buttons_[btn];
    }
    void setButton(int btn, bool value)
    {
        QB_ASSERT(btn >= 0 && btn < kAccessibleButtons);
        buttons_[btn] = value;
    }
    void releaseButton(int which)
    {
        QB_ASSERT(which >= 0 && which < kButtonCount);
        buttons_[which] = false;
    }
    // True while the last key event the console handler saw was a press of space.
    bool getAction() const { return action_; }

    bool isRecording() const { return recording_; }
    bool isReplaying() const { return replaying_; }
    void setRecording(bool on) { recording_ = on; }
    void setReplaying(bool on) { replaying_ = on; }

  protected:
    AbstractController() = default;
    ~AbstractController() = default;

    float left_analog_X_axis_ = 0.0f;
    float left_analog_Y_axis_ = 0.0f;
    float right_analog_X_axis_ = 0.0f;
    float right_analog_Y_axis_ = 0.0f;
    bool action_ = false;
    bool buttons_[kButtonCount] = {};
    bool furtherFlags_[kFurtherFlags] = {};
    bool recording_ = false;
    bool replaying_ = false;
};
