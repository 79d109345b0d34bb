#include "physic/RiderBodyWorld.h"

#include "core/GameEngine.h"
#include "physic/PhysicEngine.h"
#include "terrain/Terrain.h"

namespace {

bool castOnEngine(PhysicEngine* engine, const Point3D& o, const Point3D& d, Point3D& point, float& distance)
{
    if (!engine)
        return false;
    engine->Raycast(o.x, o.y, o.z, d.x, d.y, d.z);
    return engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, point, distance);
}

} // namespace

void RiderBodyWorld::useEngineRays(RiderBodyWorld& world, PhysicEngine& engine)
{
    world.groundRay = [&engine](const Point3D& o, const Point3D& d, Point3D& point, float& distance) {
        return castOnEngine(&engine, o, d, point, distance);
    };
}

RiderBodyWorld RiderBodyWorld::hub()
{
    RiderBodyWorld world;
    world.hasObject = [](const std::string& name) {
        return GameEngine::exists() && GameEngine::instance()->getObject(name) != nullptr;
    };
    world.groundHeightAndNormal = [](float x, float z, float& height, Point3D& normal) {
        const Terrain* terrain = GameEngine::exists() ? GameEngine::instance()->getTerrain() : nullptr;
        return terrain && terrain->getHeightAndNormal(x, z, height, normal);
    };
    world.groundRay = [](const Point3D& o, const Point3D& d, Point3D& point, float& distance) {
        return castOnEngine(GameEngine::exists() ? GameEngine::instance()->getPhysicEngine() : nullptr, o, d, point,
                            distance);
    };
    return world;
}
