#pragma once
// The runtime's callback objects of the physics engine. The contact and trigger reports only queue
// what they are told (the engine hands it to the models after the step); the ray-cast report fills
// the engine's hit list; the output stream prints the runtime's complaints.

#include "physic/PhysicEngine.h"
#include "physic/runtime/NxPhysics.h"

class MyOutputStream : public nx::NxUserOutputStream {
  public:
    void reportError(nx::NxErrorCode code, const char* message, const char* file, int line) override;
    nx::NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;
};

class MyContactReport : public nx::NxUserContactReport {
  public:
    explicit MyContactReport(PhysicEngine& engine) : engine_(engine) {}
    // Every notification becomes one queue entry, whatever its events.
    void onContactNotify(nx::NxContactPair& pair, nx::NxU32 events) override;

  private:
    PhysicEngine& engine_;
};

class TriggerCallback : public nx::NxUserTriggerReport {
  public:
    explicit TriggerCallback(PhysicEngine& engine) : engine_(engine) {}
    // Enter and stay are queued (a status with both bits twice); leave is not.
    void onTrigger(nx::NxShape& triggerShape, nx::NxShape& otherShape, nx::NxTriggerFlag status) override;

  private:
    PhysicEngine& engine_;
};

class myRaycastReport : public nx::NxUserRaycastReport {
  public:
    explicit myRaycastReport(PhysicEngine& engine) : engine_(engine) {}
    bool onHit(const nx::NxRaycastHit& hit) override;

  private:
    PhysicEngine& engine_;
};

// The engine's four report objects, alive as long as the engine.
struct PhysicEngine::Reports {
    explicit Reports(PhysicEngine& engine) : contacts(engine), triggers(engine), raycast(engine) {}
    MyOutputStream output;
    MyContactReport contacts;
    TriggerCallback triggers;
    myRaycastReport raycast;
};
