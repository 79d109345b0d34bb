#pragma once
// The interruptions of a ride, pushed over "FreeRide_Run" by the riding state.
//
// "FreeRide_HeliBaseEntered": the rider has ridden into a base camp. The player loses control and
// the board's damping grows by 0.01 a tick until the rider stands (speed range 0); then "Arrived
// at basecamp" shows, offering to enter the camp when its number (1 to 3, higher counts as 3) is
// at most one more than the rider's unlocked camps, in which case the camp becomes the rider's
// camp in its file. "App.Accept" rides on at any time; the screen's messages restart the run,
// call the helicopter or enter the camp (its main menu opens).
//
// "FreeRide_FreezeEvent": found equipment, a progress step or an unlocked song. The damping grows
// by 0.1 a tick until the rider is below 15 km/h (speed range 1); then the board is held still
// and the announcement shows. A continue (message, remembered from before the stop, or
// "App.Accept" after it) rides on; a pick-up ends the run.
//
// Each visit queues one way out only.

#include "game/FreeRide.h"

#include <string>

class RiderEntity;

// What a stop at a base camp decides.
struct BaseArrival {
    int base;       // the camp's number, at most 3
    int highest;    // the rider's unlocked camps + 1
    bool enterable; // base <= highest
    int stored;     // what the rider's file keeps as its camp: base - 1
};

class FreeRide_HeliBaseEntered : public FreeRideSubState {
  public:
    static constexpr const char* kName = "FreeRide_HeliBaseEntered";
    static constexpr float kDampingStep = 0.01f;
    static constexpr int kHighestBase = 3;
    static constexpr int kShownMs = 2000;
    static constexpr int kRideOnMs = 2000;

    FreeRide_HeliBaseEntered();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
    void onMessage(GSMessage* message) override;

    // The camp the rider reached (the riding state hands it over from the trigger's message).
    void setBaseNumber(int number) { baseNumber_ = number; }
    int getBaseNumber() const { return baseNumber_; }
    // The stop at base number with that many unlocked camps.
    static BaseArrival arrive(int baseNumber, int unlockedCamps);
    // The rider stands: speed range 0 (below 1 km/h).
    static bool isStopped(int speedRange) { return speedRange == 0; }

    float getDamping() const { return damping_; }
    int getTimer() const { return timer_; }
    int getHighestBase() const { return highestBase_; }
    bool isDone() const { return done_; }

  private:
    RiderEntity* rider() const;
    void arrived(RiderEntity& rider0);

    float damping_ = 0.0f;
    int timer_ = -1;
    int baseNumber_ = 0;
    int highestBase_ = 0;
    bool done_ = false;
};

class FreeRide_FreezeEvent : public FreeRideSubState {
  public:
    static constexpr const char* kName = "FreeRide_FreezeEvent";
    static constexpr float kDampingStep = 0.1f;

    FreeRide_FreezeEvent();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}
    void onMessage(GSMessage* message) override;

    // Hands the four lines to the found-equipment screen; the next freeze announces them (not a
    // song).
    void setTexts(const std::string& title, const std::string& line1, const std::string& line2,
                  const std::string& line3);
    // The freeze announces an unlocked bonus song.
    void setSongFlag(bool song) { song_ = song; }
    bool getSongFlag() const { return song_; }
    const std::string& getText(int index) const { return texts_[index]; }
    // Slow enough to hold: speed range at most 1 (below 15 km/h).
    static bool isSlowEnough(int speedRange) { return speedRange <= 1; }

    float getDamping() const { return damping_; }
    bool isFrozen() const { return frozen_; }
    bool isContinueRequested() const { return continueRequested_; }
    bool isDone() const { return done_; }

  private:
    RiderEntity* rider() const;

    std::string texts_[4];
    bool song_ = false;
    float damping_ = 0.0f;
    bool frozen_ = false;
    bool continueRequested_ = false;
    bool done_ = false;
};
