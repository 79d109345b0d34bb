#pragma once
// A named state whose operations do nothing (private to src/entity): entities that only need to
// be "in" a state (the billboard's "idle", the totem's "idle" and "taken") register it.

#include "entity/EntityState.h"

class QuietState : public EntityState {
  public:
    using EntityState::EntityState;
    void enter() override {}
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}
};
