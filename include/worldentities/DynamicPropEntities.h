#pragma once
// Props the physics moves: the tree log (a frozen rigid body until the rider frees it, then it
// rolls down the slope leaving a trail, named "idle" or "rolling" after what its body does) and
// the ice bridge (twelve frozen blocks that collapse at the rider's first touch). Both draw their
// own chunk copies at their bodies' poses.

#include "entity/AbstractEntity.h"

#include <list>
#include <vector>

class Cal3DObject;
class GeoChunk;
class PhysicEngine;
class PhysicModel;
class SnowTrack;
class SnowTrailManager;
class Terrain;
class TreeLogPhysicModel;
struct PhysicActorUserData;

class TreeLogEntity : public AbstractEntity {
  public:
    TreeLogEntity();
    ~TreeLogEntity() override;
    QB_ENTITY_TYPE(TreeLogEntity, "TreeLog")

    // On the ground turned with the slope; the body at that pose; state "idle"; a snow track
    // from the terrain's trail manager (none without a terrain).
    void Init(const char* name, float x, float y, float z) override;
    // Follows a move made through a transform setter, copies the body's pose to the transform
    // and the chunks, and switches between "idle" and "rolling" after the body.
    void FrameMove() override;
    void Render() override;

    TreeLogPhysicModel* getPhysicModel() const { return physic_.get(); }
    SnowTrack* getSnowTrack() const { return track_; }
    const std::vector<RefPtr<GeoChunk>>& chunks() const { return chunks_; }

  private:
    SnowTrack* track_ = nullptr;
    RefPtr<SnowTrailManager> trails_;
    RefPtr<TreeLogPhysicModel> physic_;
    PhysicEngine* physics_ = nullptr;
    RefPtr<Terrain> terrain_;
    RefPtr<Cal3DObject> model_;
    std::vector<RefPtr<GeoChunk>> chunks_;
};

class IceCubeEntity : public AbstractEntity {
  public:
    IceCubeEntity();
    ~IceCubeEntity() override;
    QB_ENTITY_TYPE(IceCubeEntity, "IceCube")

    // The bridge model's blocks mapped to the bodies Box01, Box02, ... of
    // "referenceobj/icebridge.pml", frozen where the asset places them on the ground; state
    // "default". A block without its body is logged and keeps a null slot: drawn where the
    // model has it, never moved.
    void Init(const char* name, float x, float y, float z) override;
    // Copies each mapped body's pose to its block.
    void FrameMove() override;
    void Render() override;

    PhysicModel* getPhysicModel() const { return physic_.get(); }
    // Entry i: block i's body record, or null.
    const std::vector<PhysicActorUserData*>& bodies() const { return bodies_; }
    const std::vector<RefPtr<GeoChunk>>& chunks() const { return chunks_; }

  private:
    RefPtr<PhysicModel> physic_;
    PhysicEngine* physics_ = nullptr;
    RefPtr<Cal3DObject> mesh_;
    std::vector<RefPtr<GeoChunk>> chunks_;
    std::vector<PhysicActorUserData*> bodies_;
};
