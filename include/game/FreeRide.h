#pragma once
// "FreeRide": one free-ride run. The drop-point selection changes to it once the player has
// chosen a drop point; entering it makes (or reuses) the player's rider "rider0", hangs a new run
// record on it, computes where the helicopter hovers and where the rider sits in its door, and
// pushes "FreeRide_Insertion". Its eleven sub-states then replace one another above it by name.
// A sub-state that ends the run pops itself, so that "FreeRide" resumes (the run is recorded in
// the game's record and the rider leaves the world), and then changes "FreeRide" away.
//
// Every run state queues at most one way out per visit: once it has queued a transition it
// ignores every later trigger until it is entered again, so a rejection and a release in one
// tick, or two exits of a pushed state, never leave the stack in a state without rider0.

#include "states/GameState.h"
#include "utils/Math3D.h"

#include <string>

class AbstractEntity;
class CurrentGameInfo;
class WorldManager;

// A state of a run: it works on the world "FreeRide" hands it at every entry.
class FreeRideSubState : public GameState {
  public:
    using GameState::GameState;
    void setWorldManager(WorldManager* world) { world_ = world; }
    WorldManager* getWorldManager() const { return world_; }

  protected:
    // The run-wide record of "Game" (null outside a game).
    CurrentGameInfo* currentGameInfo();
    // Leaves the run for the drop-point selection: every state down to "FreeRide" is popped (it
    // resumes, recording the run, and goes), and the selection the run was entered from is
    // entered again in its place. A run entered without a selection below it has "FreeRide"
    // changed into one. Either way the stack holds one selection, as after the camp's "Start
    // Game": a selection left below each run piled up, and every later change resumed and left
    // them all again.
    void leaveRunForSelection();
    // Leaves the run for the camp: every state above the bottom one ("Game") is popped, and the
    // camp's menu pushed.
    void leaveRunForCamp();

    WorldManager* world_ = nullptr;
};

// The helicopter at the drop point: turned by heading about the vertical, translated to drop.
Matrix4 dropTransformAt(const Point3D& drop, float heading);
// The rider in the helicopter's door: drop's rotation, translation = drop point - 0.55 a0 +
// 0.2 a2 - 0.78 a1 with a0..a2 the inverse rows of drop.
Matrix4 doorTransformOf(const Matrix4& drop);
// The rider's start: its world matrix turned by -pi/2 about the vertical (unturned for the
// helicopter variant 2), its height terrainHeight + 3.
Matrix4 startTransformOf(const Matrix4& riderWorld, int heliVariant, float terrainHeight);
// Whether a draw of the project generator (0..32767) brings the UFO at the insertion: the draw
// / 32767 x 6 truncates to 0, 1 or 2.
bool ufoDrawTriggers(int draw);

class FreeRide : public GameState {
  public:
    static constexpr const char* kName = "FreeRide";
    static constexpr int kSubStates = 11;
    // The registration order of the sub-states.
    static const char* const kSubStateNames[kSubStates];

    FreeRide();

    // Creates the eleven sub-states and registers them in kSubStateNames' order.
    void init() override;
    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    void onOverride(const std::string&) override {}
    // The run is over: its summary joins the game's finished runs and rider0 leaves the world.
    void onResume(const std::string& popped) override;

    // Written by "Game" when it has built (or deleted) its world.
    void setWorldManager(WorldManager* world) { world_ = world; }
    FreeRideSubState* getSubState(int index) const { return subStates_[index]; }

  private:
    // rider0 of the world, made when there is none.
    AbstractEntity* ensureRider();

    WorldManager* world_ = nullptr;
    FreeRideSubState* subStates_[kSubStates] = {};
};
