#pragma once
// Two small trigger balls that follow the fingers of the rider's animated character. When a hand
// ball touches static ground the rider hears which hand touched and the terrain height under it
// (RiderPhysicOwner::updateBoardBase, kinds 1 and 3). The rider constructs the model, adds it to
// the physics engine on activation (Init builds the balls) and calls UpdateHands every frame.

#include "physic/PhysicModel.h"
#include "physic/RagdollSkeleton.h"
#include "physic/RiderBodyWorld.h"
#include "physic/runtime/NxMaterial.h"
#include "utils/Log.h"
#include "utils/Math3D.h"

#include <string>

namespace nx {
class NxActor;
}

// A hand trigger actor: one dynamic actor (object type hand trigger, actor group 2, no gravity)
// of a tiny core sphere that never collides (shape code -1) and a trigger sphere of radius 0.1
// reporting enter, stay and leave (shape code = kind), both of shape group 2 and the material.
// Null, with a logged line, when the runtime refuses the description; current is left alone.
nx::NxActor* CreateTriggerActor(PhysicModel& model, const char* name, int kind, nx::NxMaterialIndex material,
                                nx::NxActor* current = nullptr);
// Clears the actor's kinematic flag when raised, then teleports it to the pose.
void SetActorPoseDynamic(nx::NxActor* actor, const Point3D& position, const Matrix4& orientation);

class RiderTriggerPhysicModel : public PhysicModel {
  public:
    static constexpr int kLeftHandKind = 5; // the ragdoll's hand slots
    static constexpr int kRightHandKind = 16;
    static constexpr float kTriggerRadius = 0.1f;
    static constexpr float kCoreRadius = 0.01f;

    // Name "ActorDoll"; the character name addresses the model's bones. The world defaults to the
    // hub's.
    RiderTriggerPhysicModel(AbstractEntity* owner, RagdollSkeleton* model, const std::string& characterName);

    // Logs "RiderTriggerPhysicModel::Init!", makes the trigger material and the two hand actors.
    void Init() override;
    // Logs, forgets the character model and releases both hand actors.
    void Destroy() override;
    // A hand's trigger meeting static ground: updateBoardBase to the rider with the hand's kind,
    // the hand position at the terrain height under it and the terrain normal.
    void OnTrigger(const PhysicTriggerInfo& info) override;

    // Moves both balls to the "Finger2" bones and clears the hand-contact flag. Does nothing after
    // Destroy.
    void UpdateHands();

    void setWorld(const RiderBodyWorld& world) { world_ = world; }
    bool hasHandContact() const { return handContact_; }
    const Point3D& getLeftHandPosition() const { return leftHand_; }
    const Point3D& getRightHandPosition() const { return rightHand_; }
    nx::NxActor* getLeftHandActor() const { return leftActor_; }
    nx::NxActor* getRightHandActor() const { return rightActor_; }
    nx::NxMaterialIndex getMaterialIndex() const { return material_; }

  private:
    RagdollSkeleton* model_;
    std::string characterName_;
    RiderBodyWorld world_;
    Point3D leftHand_, rightHand_;
    nx::NxActor* leftActor_ = nullptr;
    nx::NxActor* rightActor_ = nullptr;
    nx::NxMaterialIndex material_ = 0;
    bool handContact_ = false;
    // A hand without its trigger actor is reported when it is first seen, not every tick.
    LastingFault leftMissing_, rightMissing_;
};
