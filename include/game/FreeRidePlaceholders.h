#pragma once
// The states of a run that are built later stand in here. Entering one logs
// "<name>: not built yet" and takes the way out it will have: a state that ends the run leaves
// it as the extraction does (pop, change "SelectDropPoint"); an interruption pops back to the
// state below.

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
