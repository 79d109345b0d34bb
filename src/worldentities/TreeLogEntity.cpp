/*
 * Runs a log whose motion comes from its physics body and which leaves a trail in the snow while
 * it rolls. Init() builds the body, the chunk copies and, if the terrain has a trail manager, a
 * track. FrameMove() hands outside transform changes to the body, reads the body's pose back into
 * the entity and its chunks, and picks the idle or rolling state from IsMoving(). The rolling
 * state's collide() turns ground contacts into track nodes, and Render() draws the chunks with
 * their own matrices.
 */
#include "EntityMath.h"
#include "entity/EntityFactory.h"
#include "entity/EntityState.h"
#include "gfx/Effect.h"
#include "gfx/GeoChunk.h"
#include "mesh/Cal3DObject.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicModel.h"
#include "physic/StaticPhysicModels.h"
#include "physic/runtime/NxUserReports.h"
#include "services/ResourceEngine.h"
#include "terrain/SnowTrack.h"
#include "terrain/SnowTrailManager.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "utils/Profiler.h"
#include "worldentities/DynamicPropEntities.h"
#include "worldentities/StaticChunks.h"
#include "worldentities/WorldEntityServices.h"

#include <GL/glew.h>

#include <cmath>
#include <limits>

QB_REGISTER_ENTITY(TreeLogEntity, "TreeLog")

namespace {

constexpr unsigned kTrackNodes = 1000;
constexpr float kTrailWidth = 1.0f;

class TreeLogIdleState : public EntityState {
  public:
    TreeLogIdleState() : EntityState("idle") {}
    void enter() override {}
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}
};

// While the log rolls, each ground contact lays a piece of trail from the previous contact
// centre to the new one.
class TreeLogRollingState : public EntityState {
  public:
    explicit TreeLogRollingState(TreeLogEntity* owner) : EntityState("rolling"), owner_(owner) {}
    void enter() override
    {
        // Old contacts are dropped so that a new roll does not draw a trail from where the last
        // one ended.
        recent_.clear();
        last_ = Point3D(0, 0, 0);
    }
    void collide(AbstractEntity*, const PhysicContactInfo* report) override
    {
        if (report && report->otherType == PHYSIC_OBJECT_GROUND && report->pair) {
            last_ = contactCentre(*report->pair);
            recent_.push_back(last_);
            // At most two centres stay. For ground contacts A, B and C, A alone lays nothing, B
            // gives the piece A to B, and C makes three entries, so A is popped and the piece B to
            // C follows.
            if (recent_.size() >= 3)
                recent_.pop_front();
        }
        if (recent_.size() == 2 && owner_->getSnowTrack())
            owner_->getSnowTrack()->addNode(recent_.front(), recent_.back(), kTrailWidth);
    }
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override {}

  private:
    // The mean of every contact point of the report (not a number without points; the track
    // ignores such a node).
    static Point3D contactCentre(const nx::NxContactPair& pair)
    {
        Point3D sum(0, 0, 0);
        int n = 0;
        nx::NxContactStreamIterator it(pair.stream);
        // Points are grouped in patches and patches in pairs, so reaching every point takes three
        // nested loops.
        while (it.goNextPair())
            while (it.goNextPatch())
                while (it.goNextPoint()) {
                    const nx::NxVec3& p = it.getPoint();
                    sum += Point3D(p.x, p.y, p.z);
                    ++n;
                }
        if (n == 0) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            return Point3D(nan, nan, nan);
        }
        return sum / static_cast<float>(n);
    }

    TreeLogEntity* owner_;
    Point3D last_;
    std::list<Point3D> recent_;
};

} // namespace

TreeLogEntity::TreeLogEntity()
{
    logOutput(LOG_DEBUG, "TreeLogEntity: Constructor:%s\n", getName().c_str());
    setCastsShadow(false);
    // Render places the chunks by their own (model-axes) matrices, as the geometry map does.
    setUsesWorldMatrix(false);
}

TreeLogEntity::~TreeLogEntity()
{
    logMessage(LOG_DEBUG, "TreeLogEntity: Destructor %s", getName().c_str());
    if (physic_ && physics_)
        physics_->RemoveModel(physic_.get());
    // The trail stays drawn until its slot is cleared.
    if (track_ && trails_)
        trails_->releaseTrack(track_);
    track_ = nullptr;
}

void TreeLogEntity::Init(const char*, float, float, float)
{
    AddState(new TreeLogIdleState);
    AddState(new TreeLogRollingState(this));
    logMessage(LOG_DEBUG, "TreeLogEntity: Init ");
    physics_ = worldEntityServices().physics();
    terrain_ = worldEntityServices().terrain();

    Point3D p = getPosition();
    const Matrix4 frame = getSlopeFrame(terrain_.get(), p);
    Matrix4 m = entitymath::product(frame, entitymath::euler(0.0f, static_cast<float>(M_PI), static_cast<float>(M_PI)));
    // The translation is zeroed before swizzling, because the position is kept apart and set by
    // setPosition().
    m = entitymath::swizzled(entitymath::withTranslation(m, Point3D(0, 0, 0)));
    setRotation(m);
    setPosition(p);

    model_ = ResourceEngine::instance()->get<Cal3DObject>("cal/tree_log.cfg");
    BoundingBox box = model_->m_ChunkBox;
    box.moveCenterTo(p);
    for (const RefPtr<GeoChunk>& source : model_->GetChunks()) {
        // Copies are needed because FrameMove() writes this log's matrix into its chunks, which
        // must not reach the model's own.
        RefPtr<GeoChunk> chunk = copyGeoChunk(*source);
        chunk->boundingBox_ = box;
        chunk->SetWorldMatrix(m);
        chunks_.push_back(chunk);
    }

    // The body is created even without a physics engine, because FrameMove() calls it with no null
    // test; only its registration depends on physics_.
    physic_ = new TreeLogPhysicModel(this);
    if (physics_)
        physics_->AddModel(physic_.get());
    physic_->SetPose(m);
    setState("idle");
    if (terrain_ && terrain_->getSnowTrailManager()) {
        trails_ = terrain_->getSnowTrailManager();
        track_ = trails_->createTrack(kTrackNodes);
    }
}

void TreeLogEntity::FrameMove()
{
    QB_PROFILE("TreeLogEntity_FrameMove");
    // This comes before the pose is read back; otherwise the body's old pose would overwrite a
    // move made from outside.
    if (transformChanged()) {
        setTransformChanged(false);
        physic_->SetPose(getWorldMatrix());
    }
    updateCurrentState();
    // The body's pose becomes the transform without raising the changed flag.
    const Matrix4 pose = physic_->GetPose();
    // The pose is split in two: elements 12 to 14 go to the translation, and the rotation gets
    // them zeroed so that the offset is not held twice.
    getTranslation() = entitymath::withTranslation(Matrix4(), Point3D(pose.m[12], pose.m[13], pose.m[14]));
    getRotation() = entitymath::withTranslation(pose, Point3D(0, 0, 0));
    const Matrix4 w = entitymath::swizzled(getWorldMatrix());
    for (RefPtr<GeoChunk>& chunk : chunks_)
        chunk->SetWorldMatrix(w);
    const char* name = physic_->IsMoving() ? "rolling" : "idle";
    // The state is set just on a change, since entering rolling again each frame would clear
    // recent_ and contacts from different frames could not be joined.
    if (!getCurrentState() || getCurrentState()->getName() != name)
        setState(name);
}

void TreeLogEntity::Render()
{
    for (RefPtr<GeoChunk>& chunk : chunks_) {
        Effect* e = chunk->effect_;
        if (!e)
            continue;
        e->Begin();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // The chunk's matrix goes on top of the current modelview; the push and pop keep it from
        // reaching the next chunk.
        glMultMatrixf(chunk->worldMatrix_.element(0));
        e->SetParams(chunk->params_);
        e->Render(chunk.get());
        glPopMatrix();
        e->End();
    }
}
