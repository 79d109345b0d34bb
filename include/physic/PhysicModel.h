#pragma once
// A physic model: the actors (and joints) that stand for one object of the world in the physics
// scene, with the entity they belong to. The physics engine hands a model every contact and
// trigger event of its actors after each step; the model reacts (OnContact, OnTrigger) and then
// passes the event on to its entity's current state.
//
// Life: the owner constructs the model and adds it with PhysicEngine::AddModel, which gives it the
// scene and runs Init (where a derived model builds its actors); PhysicEngine::RemoveModel runs
// Destroy and ReleaseAll and drops the engine's reference. A model never adds itself.
//
// Every actor a model creates or registers carries a PhysicActorUserData record in its user-data
// slot; each shape's user-data slot holds a small integer, its shape code.

#include "utils/Referenced.h"

#include <list>
#include <map>
#include <string>

class AbstractEntity;
class PhysicAsset;
class PhysicModel;

namespace nx {
class NxActor;
class NxJoint;
class NxPhysicsSDK;
class NxScene;
class NxShape;
class NxTriangleMesh;
struct NxActorDesc;
struct NxContactPair;
struct NxJointDesc;
struct NxShapeDesc;
} // namespace nx

// Object-type codes carried by every actor.
enum PhysicObjectType {
    PHYSIC_OBJECT_PARTICLE = 0, // particles; actors of a physic asset until their owner sets a code
    PHYSIC_OBJECT_GROUND = 1,   // terrain and dummy plane; never receives contact or trigger calls
    PHYSIC_OBJECT_BOARD = 2,
    PHYSIC_OBJECT_RAGDOLL = 3,
    PHYSIC_OBJECT_HAND_TRIGGER = 4,
    PHYSIC_OBJECT_CONE_BUOY = 5,
    PHYSIC_OBJECT_TRIGGER = 6,     // trigger spheres (alien, base camp, bonus) and static meshes
    PHYSIC_OBJECT_FINISH_BUOY = 7, // finish-line gate and one plain-buoy variant
    PHYSIC_OBJECT_HELICOPTER = 8,
    PHYSIC_OBJECT_CAMERA = 9,
    PHYSIC_OBJECT_ICE_CUBE = 10,   // a box of the breakable ice bridge
    PHYSIC_OBJECT_START_BUOY = 11, // start gate and the posts of the other finish-gate variant
    PHYSIC_OBJECT_PLAIN_BUOY = 12,
    PHYSIC_OBJECT_BUMP = 13, // static rocks and forest trees
    PHYSIC_OBJECT_TREE_LOG = 14,
    PHYSIC_OBJECT_DROP_TARGET = 15,
};

// The record in every actor's user-data slot. The model that made it owns it.
struct PhysicActorUserData {
    int kind;               // a sub-code of the creating model (0 for most)
    int type;               // PhysicObjectType
    PhysicModel* model;     // the owning model
    AbstractEntity* entity; // the model's entity when the record was made (may be null)
    nx::NxActor* actor;     // the actor itself
};

// Handed to PhysicModel::OnContact and on to EntityState::collide; valid during the call only.
struct PhysicContactInfo {
    int kind; // the own actor's kind
    int side; // 0: own actor is the pair's first actor, 1: the second
    int otherType;
    int ownType;
    PhysicActorUserData* other;
    PhysicActorUserData* own;
    const nx::NxContactPair* pair; // both actors, the contact stream, the summed forces
};

// Handed to PhysicModel::OnTrigger and on to EntityState::trigger; valid during the call only.
struct PhysicTriggerInfo {
    int otherShape; // shape code of the other shape
    int ownShape;   // shape code of the own shape
    PhysicActorUserData* other;
    PhysicActorUserData* own;
};

// The shape code stored in a shape's user-data slot.
int getShapeCode(const nx::NxShape& shape);
void setShapeCode(nx::NxShape& shape, int code);
void setShapeCode(nx::NxShapeDesc& desc, int code);

class PhysicModel : public Referenced {
  public:
    // owner may be null.
    PhysicModel(AbstractEntity* owner, const std::string& name);
    // Empties the lists and drops the asset references; releases no actor (Destroy and ReleaseAll
    // do, through RemoveModel).
    ~PhysicModel() override;
    PhysicModel(const PhysicModel&) = delete;
    PhysicModel& operator=(const PhysicModel&) = delete;

    // Builds the model's actors; the model has its scene. Run by PhysicEngine::AddModel.
    virtual void Init() {}
    // Releases the actors the model made itself. Run by PhysicEngine::RemoveModel.
    virtual void Destroy() {}
    virtual void OnContact(const PhysicContactInfo& info) { (void)info; }
    virtual void OnTrigger(const PhysicTriggerInfo& info) { (void)info; }

    // A new actor in the model's scene carrying a fresh record {kind, type, this, entity, actor};
    // null without a scene or when the runtime refuses the description. The model keeps the actor
    // itself (it is not listed) and releases it with ReleaseActor.
    nx::NxActor* CreateActor(const nx::NxActorDesc& desc, int kind, int type);
    // Deletes the actor's record, then releases the actor. Null does nothing.
    void ReleaseActor(nx::NxActor* actor);

    // A joint in the model's scene (null without a scene or when the runtime refuses it); not
    // registered: the model releases it with ReleaseJoint.
    nx::NxJoint* CreateJoint(const nx::NxJointDesc& desc);
    void ReleaseJoint(nx::NxJoint* joint);

    // Takes an actor made elsewhere (a physic asset) into the model: record {0, 0, this, entity,
    // actor}, listed; mapped by name when a name is given and not taken yet.
    void RegisterActor(nx::NxActor* actor, const char* name);
    void RegisterJoint(nx::NxJoint* joint, const char* name);
    // The record of the registered actor of that name, or null.
    PhysicActorUserData* GetActorData(const std::string& name) const;
    nx::NxJoint* GetJoint(const std::string& name) const;
    // Raises (or clears) the six freeze flags of every registered dynamic actor.
    void SetFrozen(bool frozen);
    // Releases every registered actor (with its record) and joint, and forgets them. The asset
    // references stay until the model is destroyed.
    void ReleaseAll();
    // Keeps a reference to an asset instantiated into this model (PhysicAsset::Instantiate); an
    // asset already at the end of the list is not added again.
    void AddAsset(PhysicAsset* asset);
    const std::list<RefPtr<PhysicAsset>>& getAssets() const { return assets_; }

    // OnContact, then (enabled, with an entity that has a current state) the state's collide.
    void HandleContact(const PhysicContactInfo& info);
    // OnTrigger, then (enabled, other actor with an entity, own entity with a current state) the
    // state's trigger with the value 0.
    void HandleTrigger(const PhysicTriggerInfo& info);

    const std::string& getName() const { return name_; }
    nx::NxScene* getScene() const { return pScene_; }
    AbstractEntity* getEntity() const { return pEntity_; }
    bool isEnabled() const { return enabled_; }
    const std::list<nx::NxActor*>& getRegisteredActors() const { return actors_; }

    // The runtime instance, shared by every model (set by PhysicEngine::AddModel before Init).
    static nx::NxPhysicsSDK* sdk_;

    // The media folder the mesh-loading models read "referenceobj/" from: the hub's media
    // directory unless a folder has been set here (tests).
    static std::string getMediaDir();
    static void setMediaDir(const std::string& dir);

  protected:
    // Gives a mesh the model cooked back to the runtime (no shape may use it any more) and clears
    // the pointer. Null does nothing.
    void ReleaseTriangleMesh(nx::NxTriangleMesh*& mesh);

    bool enabled_ = true;

  private:
    friend class PhysicEngine;
    void setScene(nx::NxScene* scene) { pScene_ = scene; }

    std::string name_;
    nx::NxScene* pScene_ = nullptr;
    AbstractEntity* pEntity_;
    std::map<std::string, nx::NxActor*> actorMap_;
    std::map<std::string, nx::NxJoint*> jointMap_;
    std::list<nx::NxActor*> actors_;
    std::list<nx::NxJoint*> joints_;
    std::list<RefPtr<PhysicAsset>> assets_;
};
