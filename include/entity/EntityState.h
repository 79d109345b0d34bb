#pragma once
// A named state of an entity's state machine. The owner registers its states by name and
// switches between them by name; the physics layer forwards contacts and trigger reports to the
// current state.

#include "utils/Referenced.h"

#include <string>

class AbstractEntity;
struct PhysicContactInfo;
struct PhysicTriggerInfo;

class EntityState : public Referenced {
  public:
    explicit EntityState(std::string name) : name_(std::move(name)) {}
    const std::string& getName() const { return name_; }

    // The state becomes current.
    virtual void enter() = 0;
    // One tick while current (the owner's FrameMove decides whether to call it).
    virtual void update() {}
    // The owner's physic model touched another object; other may be null.
    virtual void collide(AbstractEntity* other, const PhysicContactInfo* report) = 0;
    // Another object is inside one of the owner's trigger shapes (again every physics step);
    // icon is 0 unless the bonus model delivers it.
    virtual void trigger(AbstractEntity* other, const PhysicTriggerInfo* report, int icon) = 0;
    // The state stops being current.
    virtual void exit() = 0;

  private:
    std::string name_;
};
