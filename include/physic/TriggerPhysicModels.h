#pragma once
// Trigger volumes of world entities: static actors of sphere trigger shapes (object type 6, or 15
// for the drop-point target; actor group 3) placed at the owner. When another shape enters (or,
// for most, stays in) a volume the model posts a game message or hands the event to its owner.
//
// Owners construct the model, place it with SetPose and add it to the physics engine, which
// builds the actor (Init); SetPose later moves the volume.

#include "physic/PhysicModel.h"
#include "physic/runtime/NxShape.h"
#include "utils/Math3D.h"

namespace nx {
class NxActor;
}

// Shared by the four: one trigger actor at a placement.
class TriggerVolumeModel : public PhysicModel {
  public:
    // Stores the placement; with the actor built, moves the volume there.
    void SetPose(const Matrix4& placement);
    const Matrix4& getPlacement() const { return placement_; }
    nx::NxActor* getActor() const { return actor_; }

    void Destroy() override;

  protected:
    TriggerVolumeModel(AbstractEntity* owner, const std::string& name) : PhysicModel(owner, name) {}
    // Builds the static actor from the shapes (actor name = the shapes' name), object type and
    // actor group 3, then places the shapes.
    void buildActor(const char* name, std::initializer_list<nx::NxShapeDesc*> shapes, int type);
    // Local poses of the shapes for a placement; the first shape takes the placement itself.
    virtual void placeShapes();

    nx::NxSphereShapeDesc sphere_;
    nx::NxActor* actor_ = nullptr;
    Matrix4 placement_;
};

// Sphere of radius 10 around the alien; posts MsgFR_AlienTriggered for every report (entering and
// each step of staying), whatever is inside.
class AlienTriggerPhysicModel : public TriggerVolumeModel {
  public:
    AlienTriggerPhysicModel(AbstractEntity* owner, float value);
    void Init() override;
    void OnTrigger(const PhysicTriggerInfo& info) override;

  private:
    float value_;
};

// Sphere around a base camp (radius 30, 40, 50 for variants 1, 2, 3, else 20), reporting entries
// only; posts MsgFR_BasisTriggered when the board enters.
class BasisTriggerPhysicModel : public TriggerVolumeModel {
  public:
    BasisTriggerPhysicModel(AbstractEntity* owner, int variant);
    void Init() override;
    void OnTrigger(const PhysicTriggerInfo& info) override;
    int getVariant() const { return variant_; }
    static float radiusOf(int variant);

  private:
    int variant_;
};

// Sphere of radius 1 around a bonus; hands every report (entering and staying) to the owner's
// current state with the trigger tag (and the base forwarding follows with 0).
class BonusPhysicModel : public TriggerVolumeModel {
  public:
    BonusPhysicModel(AbstractEntity* owner, int value);
    void Init() override;
    void OnTrigger(const PhysicTriggerInfo& info) override;

    // Written by the bonus entity.
    int triggerTag_ = 0;

  private:
    int value_;
};

// The drop-point target: sphere 10 at the placement, capsule (radius 5, height 30) 15 above it and
// sphere 10 at 30 above it. Object type 15; reports reach the owner through the base forwarding.
class SDPTargetTriggerPhysicModel : public TriggerVolumeModel {
  public:
    SDPTargetTriggerPhysicModel(AbstractEntity* owner, int value);
    void Init() override;

  protected:
    void placeShapes() override;

  private:
    nx::NxCapsuleShapeDesc capsule_;
    nx::NxSphereShapeDesc top_;
    int value_;
};
