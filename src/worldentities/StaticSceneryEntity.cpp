/*
 * Loads models for scenery that stands still, files their chunks in the terrain's map and gives
 * the physics engine a collision mesh. attach() has to run first, because the ground lookup, chunk
 * sets and collision read the terrain_ and physics_ it fetches. initHut() runs that whole sequence
 * for one hut, while placeModel() and addCollision() offer the steps separately. The destructor
 * undoes the filing and the physics registration.
 */
#include "worldentities/StaticModelEntities.h"

#include "mesh/Cal3DObject.h"
#include "physic/PhysicEngine.h"
#include "physic/StaticPhysicModels.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"
#include "worldentities/WorldEntityServices.h"

#include <cstdio>

StaticSceneryEntity::StaticSceneryEntity(const char* className, bool logsDestructor)
    : className_(className), logsDestructor_(logsDestructor)
{
    if (className_)
        logOutput(LOG_DEBUG, "%s: Constructor:%s\n", className_, getName().c_str());
    setCastsShadow(false);
}

StaticSceneryEntity::~StaticSceneryEntity()
{
    if (className_ && logsDestructor_)
        logMessage(LOG_DEBUG, "%s: Destructor %s", className_, getName().c_str());
    // Each set takes its own chunks out of the map it filed them in.
    sets_.clear();
    if (collision_ && physics_)
        physics_->RemoveModel(collision_.get());
    collision_ = nullptr;
}

void StaticSceneryEntity::attach()
{
    physics_ = worldEntityServices().physics();
    terrain_ = worldEntityServices().terrain();
}

float StaticSceneryEntity::groundHeight(float x, float z) const
{
    // Without a terrain the ground counts as height 0.
    float h = 0.0f;
    if (terrain_)
        terrain_->getHeight(x, z, h);
    return h;
}

Cal3DObject& StaticSceneryEntity::placeModel(const std::string& file, int cycle, const Matrix4& placement,
                                             const Point3D& centre)
{
    models_.push_back(loadStaticModel(file, getName(), cycle));
    sets_.emplace_back(new StaticChunkSet(terrain_));
    sets_.back()->add(*models_.back(), placement, centre);
    return *models_.back();
}

void StaticSceneryEntity::addCollision(const Matrix4& pose, float scale, const char* mesh, const char* actor)
{
    // Without physics no collision body is made, which is why the destructor tests collision_ as
    // well.
    if (!physics_)
        return;
    collision_ = new StaticPhysicModel(this);
    collision_->SetPose(pose);
    collision_->SetScale(scale);
    collision_->SetMesh(mesh, actor, nullptr);
    physics_->AddModel(collision_.get());
}

void StaticSceneryEntity::initHut(const char* label, const char* file, const char* mesh, const char* actor)
{
    attach();
    Point3D p = getPosition();
    p.y = groundHeight(p.x, p.z);
    setPosition(p);
    Matrix4 placement = getRotation();
    // Elements 12 to 14 hold the translation, so the rotation matrix becomes a full placement on
    // the ground.
    placement.m[12] = p.x;
    placement.m[13] = p.y;
    placement.m[14] = p.z;
    models_.push_back(loadStaticModel(file, getName(), 1));
    logOutput(LOG_DEBUG, "%s%f\n", label, p.y);
    sets_.emplace_back(new StaticChunkSet(terrain_));
    sets_.back()->add(*models_.back(), placement, p);
    // The physics pose is a swizzled copy; placement itself went to add() unswizzled.
    Matrix4 pose = placement;
    swizzleModelMatrix(pose);
    addCollision(pose, models_.back()->m_Scale, mesh, actor);
}
