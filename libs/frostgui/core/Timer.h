#pragma once
// A periodic event without a thread: a started timer is listed by the window manager, which
// checks it once per drawn frame and emits timeout when more than the interval has passed
// since the start or the last firing. The period is thus the interval rounded up to frames.

#include "frostgui/core/Signal.h"

#include <cstdint>

namespace Frost {

class Timer {
  public:
    // Interval in seconds; the timer is not running.
    explicit Timer(float interval);
    // Stops the timer (so the window manager forgets it).
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    Signal0 timeout;

    // Throws StandardException when the interval is not positive (the timer stays stopped).
    // Starting a running timer changes nothing.
    void start();
    void stop();
    bool isRunning() const { return running_; }
    float interval() const { return interval_; }
    // Takes effect at the next check, also while running.
    void setInterval(float seconds) { interval_ = seconds; }
    // Running and more than the interval since the last start or firing: restarts the period
    // and answers true.
    bool isDue();

  private:
    float interval_;
    bool running_ = false;
    uint32_t lastTime_ = 0; // toolkit clock, milliseconds
};

// The repeat rule of held arrow and repeat buttons: a step at the press, the next one after
// kRepeatFirstDelay, then one every kRepeatInterval. Call it at every step (the press and each
// timeout): a stopped timer starts with the first delay, a running one switches to the interval.
// The end of a press stops the timer, so the next press (also the one a pointer coming back
// onto a held button makes) starts over.
constexpr float kRepeatFirstDelay = 0.25f;
constexpr float kRepeatInterval = 0.05f;
void advanceRepeat(Timer& timer);

} // namespace Frost
