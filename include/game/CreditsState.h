#pragma once
// "CreditsState": the camp's credits. Entering it flies camera 23 from 1000 above the current eye
// towards the sun over 25 s; 2 s in, the credits screen appears (once per entry). Once the time
// of day is past 16.0 h the clock stops, so the sun stays where the view looks; leaving restores
// the time warp the entry found. The credits' button changes back to "MainMenu". Main thread only.

#include "states/GameState.h"

#include <string>

class CreditsState : public GameState {
  public:
    static constexpr int kFlightMs = 25000;
    static constexpr int kCreditsAtMs = 2000;
    static constexpr float kRise = 1000.0f;
    static constexpr float kStopHour = 16.0f;

    // True when the clock stops at that hour (past kStopHour).
    static bool stopsClock(float hour) { return hour > kStopHour; }

    CreditsState();

    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    bool isShown() const { return shown_; }
    int getElapsed() const { return elapsed_; }

  private:
    bool shown_ = false;
    int elapsed_ = 0;
    float enteredWarp_ = 0.0f;
};
