/*
 * Stands an ice bridge on the terrain as a row of separately drawn blocks, each tied to a physics
 * body where one is found. The bodies start frozen; when the rider touches one, the default state
 * unfreezes the model and switches to the broken state. From then on FrameMove copies each body's
 * pose into its chunk, and Render draws the chunks. chunks_ and bodies_ share one index, so they
 * must stay equally long.
 */
#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "gfx/Effect.h"
#include "gfx/EffectFactory.h"
#include "gfx/GeoChunk.h"
#include "mesh/Cal3DObject.h"
#include "physic/PhysicAsset.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMath.h"
#include "physic/PhysicModel.h"
#include "physic/runtime/NxActor.h"
#include "services/ResourceEngine.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "worldentities/DynamicPropEntities.h"
#include "worldentities/StaticChunks.h"
#include "worldentities/WorldEntityServices.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

QB_REGISTER_ENTITY(IceCubeEntity, "IceCube")

namespace {

constexpr float kBlockMass = 5.0f;
constexpr float kBlockLinearDamping = 2.0f;
constexpr float kBlockAngularDamping = 0.1f;

class IceCubeDefaultState : public EntityState {
  public:
    explicit IceCubeDefaultState(IceCubeEntity* owner) : EntityState("default"), owner_(owner) {}
    void enter() override {}
    void collide(AbstractEntity* other, const PhysicContactInfo*) override
    {
        if (!other || std::strcmp(other->getTypeName(), "Rider") != 0)
            return;
        // Lifts the freeze set in Init for the whole model, so all blocks come loose at once and
        // not just the one that was hit.
        owner_->getPhysicModel()->SetFrozen(false);
        logMessage(1, "IceCubeDefault::Collide ->  broken");
        owner_->setState("broken");
    }
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}

  private:
    IceCubeEntity* owner_;
};

// The blocks are free bodies for good.
class IceCubeBrokenState : public EntityState {
  public:
    // The overrides are empty, so later contacts change nothing, and no transition leads back to
    // "default".
    IceCubeBrokenState() : EntityState("broken") {}
    void enter() override {}
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}
};

} // namespace

IceCubeEntity::IceCubeEntity()
{
    logOutput(LOG_DEBUG, "IceCubeEntity: Constructor:%s\n", getName().c_str());
    setCastsShadow(false);
    setUsesWorldMatrix(false);
}

IceCubeEntity::~IceCubeEntity()
{
    // The engine has to let go of the model while physic_ still holds it.
    if (physic_ && physics_)
        physics_->RemoveModel(physic_.get());
}

void IceCubeEntity::Init(const char*, float, float, float)
{
    // Both states must exist before any setState below; collide later switches to "broken" by
    // name.
    AddState(new IceCubeDefaultState(this));
    AddState(new IceCubeBrokenState);
    setUsesWorldMatrix(false);
    physics_ = worldEntityServices().physics();
    Terrain* terrain = worldEntityServices().terrain();
    Effect* cel = fx::Get("CelEffect");

    mesh_ = ResourceEngine::instance()->get<Cal3DObject>("cal/icebridge.cfg");
    const int blocks = static_cast<int>(mesh_->GetChunks().size());

    Matrix4 pose = getWorldMatrix();
    // The ground height goes in before the matrix is swizzled, while elements 12 to 14 are still
    // the plain world position. The finished pose then serves both the chunks and the bodies, so
    // they start in the same place.
    if (terrain)
        terrain->getHeight(pose.m[12], pose.m[14], pose.m[13]);
    swizzleModelMatrix(pose);

    for (const RefPtr<GeoChunk>& source : mesh_->GetChunks()) {
        // The mesh comes from the resource engine, so each block gets its own chunk to carry its
        // effect and world matrix instead of changing the mesh's chunks.
        RefPtr<GeoChunk> chunk = copyGeoChunk(*source);
        chunk->boundingBox_ = source->boundingBox_;
        chunk->effect_ = cel;
        // Where the bridge stands until a body moves it (a block without a body stays there).
        chunk->SetWorldMatrix(pose);
        chunks_.push_back(chunk);
    }

    physic_ = new PhysicModel(this, "IceCubePhysicModel");
    // Sized before the early returns below: FrameMove looks up bodies_[i] for every chunk, and a
    // null entry leaves the chunk at its starting pose.
    bodies_.assign(static_cast<size_t>(blocks), nullptr);
    if (!physics_) {
        setState("default");
        return;
    }
    // A physics asset that does not load leaves the bridge standing without bodies, as a missing
    // body does: a damaged asset is no reason to stop the game.
    PhysicAsset* asset =
        dynamic_cast<PhysicAsset*>(ResourceEngine::instance()->getResource("referenceobj/icebridge.pml"));
    if (!asset) {
        logMessage(LOG_WARNING,
                   "IceCubeEntity::Init: the physics asset referenceobj/icebridge.pml cannot be used; the ice "
                   "bridge stands without bodies");
        setState("default");
        return;
    }
    physics_->AddModel(physic_.get());
    asset->Instantiate(physic_.get(), pose.m, ACTOR_GROUP_TRIGGER, COLLISION_GROUP_LOG);
    // Holds the bridge together until the default state sees a collision with the rider.
    physic_->SetFrozen(true);

    for (int i = 0; i < blocks; ++i) {
        char name[16];
        // Body names count from 1 with two digits: block 0 looks for "Box01" and block 11 for
        // "Box12".
        std::snprintf(name, sizeof name, "Box%02d", i + 1);
        PhysicActorUserData* record = physic_->GetActorData(name);
        if (!record) {
            // The block keeps a null slot: drawn in place, never moved (one missing body is a
            // damaged asset, not a reason to stop the game).
            logMessage(LOG_DEBUG,
                       "ERROR! IceCubeEntity::Init: Mapping from calmesh to physic actor failed! Check if \"%s\" is "
                       "really a valid actor name!",
                       name);
            continue;
        }
        // Stores the block's index in the record, so a body can be matched to its chunk.
        record->kind = i;
        record->type = PHYSIC_OBJECT_ICE_CUBE;
        record->actor->setMass(kBlockMass);
        record->actor->setLinearDamping(kBlockLinearDamping);
        record->actor->setAngularDamping(kBlockAngularDamping);
        bodies_[static_cast<size_t>(i)] = record;
    }
    setState("default");
}

void IceCubeEntity::FrameMove()
{
    QB_PROFILE("IceCubeEntity_FrameMove");
    updateCurrentState();
    for (size_t i = 0; i < chunks_.size(); ++i)
        if (bodies_[i] && bodies_[i]->actor)
            chunks_[i]->SetWorldMatrix(nxMat34ToGlMatrix(bodies_[i]->actor->getGlobalPose()));
}

void IceCubeEntity::Render()
{
    QB_PROFILE("IceCubeEntity_Render");
    if (chunks_.empty())
        return;
    // Init gave every chunk the same effect, so the first one's stands for all and a single Begin
    // and End enclose the loop.
    Effect* e = chunks_[0]->effect_;
    e->Begin();
    for (RefPtr<GeoChunk>& chunk : chunks_) {
        e->SetParams(chunk->params_);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // Each block has its own world matrix, pushed and popped per chunk so that one block's
        // pose does not carry over to the next.
        glMultMatrixf(chunk->worldMatrix_.element(0));
        e->Render(chunk.get());
        glPopMatrix();
    }
    e->End();
}
