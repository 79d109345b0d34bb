#pragma once
// The story UFO ("Ufo", named "ufo01"): a spinning model that hovers over the slope, drifts,
// keeps clear of the ground, shies towards the helicopter when the two come close and finally
// lifts the alien away. The game flow drives it only by switching its named states:
//   "idle"                                   drifts towards +x, +z, 50 above the ground (Init)
//   "UfoEntityTriggeredFromTotemState"       appears 50 above the ground, steps -(100, 0, 100)
//   "UfoEntityTriggeredFromInsertionState"   appears beside the helicopter and jitters
//   "UfoEntityTriggeredFromAlienDropState"   appears 50 above the ground and hovers
//   "UfoEntityBringAlienHomeState"           waits over "alien0" and then climbs 100 above it
// The spin follows the window system's millisecond clock (5 radians a second), the drift the
// engine's update interval (speed x 100 units a second).

#include "entity/AbstractEntity.h"

#include <memory>

class Cal3DObject;
class UfoEntity;

// Holds the UFO's sound; nothing sets it yet.
class UfoSoundlogic {
  public:
    virtual ~UfoSoundlogic() = default;
};

// What every UFO state shares: the target, the tick marks and the three Euler angles.
class UfoEntityState : public EntityState {
  public:
    UfoEntityState(const char* name, UfoEntity* owner, float speed) : EntityState(name), owner_(owner), speed_(speed) {}
    void update() override;
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}

    const Point3D& getTarget() const { return target_; }
    float getSpin() const { return spin_; }
    float getSpeed() const { return speed_; }

  protected:
    // The state's own choice of target after the spin and before the move; false keeps the UFO
    // where it is this tick.
    virtual bool retarget(float heightAboveGround) = 0;
    // start and last tick := now; heading, spin and bank := 0.
    void restart();
    // When "heli0" is less than 10 away the target becomes 20 units towards it.
    void shyFromHelicopter();
    // The UFO placed height above the ground at its x, z; returns that point.
    Point3D hoverAboveGround(float height);

    Point3D target_;
    UfoEntity* owner_;
    unsigned int startTick_ = 0;
    unsigned int lastTick_ = 0;
    float heading_ = 0.0f, spin_ = 0.0f, bank_ = 0.0f;
    float speed_;
};

class UfoEntity : public AbstractEntity {
  public:
    static constexpr float kHeliShyRange = 10.0f;
    static constexpr float kHeliShyStep = 20.0f;

    UfoEntity();
    ~UfoEntity() override;
    QB_ENTITY_TYPE(UfoEntity, "Ufo")

    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override;
    void Render() override;

    void setRenderEnabled(bool on) { renderEnabled_ = on; }
    Cal3DObject* getModel() const { return model_.get(); }
    // The ground height at (x, z) (0 off the field).
    static float groundHeight(float x, float z);

  private:
    bool renderEnabled_ = true;
    std::unique_ptr<UfoSoundlogic> soundLogic_;
    RefPtr<Cal3DObject> model_;
};
