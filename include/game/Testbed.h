#pragma once
// The cloud test bed "Testbed": the sky dome at 8.5 h and three clouds of one shape near the
// origin, seen through the free camera; escape ends the program. Nothing in the game changes to
// it: it runs when it is the start state (quelbyrider --state Testbed). Each visit builds the
// scene anew and leaving deletes it. Main thread only.

#include "states/GameState.h"

#include <memory>
#include <string>

class WorldManager;

class Testbed : public GameState {
  public:
    static constexpr const char* kName = "Testbed";
    static constexpr float kTimeOfDay = 8.5f;
    static constexpr float kTurbidity = 2.0f;
    static constexpr int kCloudsRenderOrder = 6;

    Testbed();
    ~Testbed() override;

    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    void onResume(const std::string&) override {}

    // The test world while the state is entered, else null.
    WorldManager* getWorldManager() const { return world_.get(); }

  private:
    void createClouds();
    void createSky();

    std::unique_ptr<WorldManager> world_;
};
