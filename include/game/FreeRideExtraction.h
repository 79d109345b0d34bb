#pragma once
// "FreeRide_Extraction": the helicopter picks the rider up. The camera flies to the helicopter
// over 3000 ms; when it has arrived the run ends (the pop resumes "FreeRide", which records the
// run and takes the rider out of the world) and the drop-point selection follows. Escape is
// swallowed meanwhile: no pause opens over a run that is ending.

#include "game/FreeRide.h"

class FreeRide_Extraction : public FreeRideSubState {
  public:
    static constexpr const char* kName = "FreeRide_Extraction";
    static constexpr int kFlightMs = 3000;

    FreeRide_Extraction();
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string&) override {}
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    int getElapsed() const { return elapsed_; }

  private:
    int elapsed_ = 0;
    bool done_ = false;
};
