#pragma once
// The rider's four named states: riding in the helicopter ("heli"), riding ("ride"), replaying
// ("replay") and held still ("paused"). Each keeps a pointer to its rider; none reacts to
// contacts or triggers.

#include "entity/EntityState.h"

class RiderEntity;

class RiderEntityState : public EntityState {
  public:
    RiderEntityState(const char* name, RiderEntity* rider) : EntityState(name), rider_(rider) {}
    void enter() override {}
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}

  protected:
    RiderEntity* rider_;
};

// Sits in "heli0": follows the helicopter each tick (in its cabin for the cabin variant).
class RiderEntity_Heli_State : public RiderEntityState {
  public:
    explicit RiderEntity_Heli_State(RiderEntity* rider) : RiderEntityState("heli", rider) {}
    void update() override;
    void exit() override;
};

// The ride control runs with the rider's controller.
class RiderEntity_Riding_State : public RiderEntityState {
  public:
    explicit RiderEntity_Riding_State(RiderEntity* rider, const char* name = "ride") : RiderEntityState(name, rider) {}
    void update() override;
};

// As riding; the controller plays recorded input.
class RiderEntity_Replay_State : public RiderEntity_Riding_State {
  public:
    explicit RiderEntity_Replay_State(RiderEntity* rider) : RiderEntity_Riding_State(rider, "replay") {}
    void update() override;
};

// Physics off, the board kinematic, a fixed pose or the animation.
class RiderEntity_Paused_State : public RiderEntityState {
  public:
    explicit RiderEntity_Paused_State(RiderEntity* rider) : RiderEntityState("paused", rider) {}
    void enter() override;
    void exit() override;
};
