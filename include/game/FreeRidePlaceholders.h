#pragma once
// The states of a run that are built later stand in here. Entering one logs
// "<name>: not built yet" and takes the way out it will have: a state that ends the run leaves
// it as the extraction does (pop, change "SelectDropPoint"); an interruption pops back to the
// state below. The freeze event and the helicopter base keep what the riding state hands them.

#include "game/FreeRide.h"

#include <string>

class FreeRidePlaceholder : public FreeRideSubState {
  public:
    enum class Exit { EndsRun, PopsBack };
    FreeRidePlaceholder(const std::string& name, Exit exit) : FreeRideSubState(name), exit_(exit) {}
    void onEnter(const std::string& previous) override;
    void onUpdate() override {}
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

  private:
    Exit exit_;
};

class FreeRide_FreezeEvent : public FreeRidePlaceholder {
  public:
    FreeRide_FreezeEvent() : FreeRidePlaceholder("FreeRide_FreezeEvent", Exit::PopsBack) {}
    // The four lines of the freeze screen, in their order.
    void setTexts(const std::string& title, const std::string& line1, const std::string& line2,
                  const std::string& line3);
    // The freeze announces an unlocked bonus song.
    void setSongFlag(bool song) { song_ = song; }
    bool getSongFlag() const { return song_; }
    const std::string& getText(int index) const { return texts_[index]; }

  private:
    std::string texts_[4];
    bool song_ = false;
};

class FreeRide_HeliBaseEntered : public FreeRidePlaceholder {
  public:
    FreeRide_HeliBaseEntered() : FreeRidePlaceholder("FreeRide_HeliBaseEntered", Exit::PopsBack) {}
    // The base camp the rider reached.
    void setBaseNumber(int number) { baseNumber_ = number; }
    int getBaseNumber() const { return baseNumber_; }

  private:
    int baseNumber_ = 0;
};
