#pragma once
// "FreeRide_OnBail" and "FreeRide_GameOver". The riding state pushes the bail when the rider
// crashes; the bail pops back to riding once the rider is up and has been on the ground for more
// than 600 ms, or turns into the game over when the impact limit is passed (the recovery wins
// in a tick where both hold). The game over holds the rider down under the full impact meter
// and, after 3000 ms, asks: restart or pick-up. A restart is honoured in both. Each visit queues
// one way out only.

#include "game/FreeRide.h"

class RiderEntity;

class FreeRide_OnBail : public FreeRideSubState {
  public:
    static constexpr const char* kName = "FreeRide_OnBail";
    static constexpr int kMessageAfterMs = 3000;
    static constexpr float kRecoveredGroundMs = 600.0f;

    FreeRide_OnBail();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string& popped) override;

    int getElapsed() const { return elapsed_; }
    bool isDone() const { return done_; }

  private:
    RiderEntity* rider() const;

    int elapsed_ = 0;
    bool done_ = false;
};

class FreeRide_GameOver : public FreeRideSubState {
  public:
    static constexpr const char* kName = "FreeRide_GameOver";
    static constexpr int kQuestionAfterMs = 3000;
    static constexpr int kFullImpact = 100;
    static constexpr int kHeldDownPose = 6;

    FreeRide_GameOver();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
    void onMessage(GSMessage* message) override;

    int getElapsed() const { return elapsed_; }
    bool isDone() const { return done_; }

  private:
    RiderEntity* rider() const;
    // Pop, then change to next, once per visit.
    void leaveFor(const char* next, const char* line);

    int elapsed_ = 0;
    bool done_ = false;
};
