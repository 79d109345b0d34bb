/*
 * Connects a rider's body to its surroundings: game() builds the world object through an installed
 * maker, or a default one without it, and useEngineRays points its ground ray at a physics engine.
 */
#include "physic/RiderBodyWorld.h"

#include "physic/PhysicEngine.h"

namespace {

RiderBodyWorld (*g_installed)() = nullptr;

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
    // The engine is captured by reference, so it must outlive the world and its copies.
    world.groundRay = [&engine](const Point3D& o, const Point3D& d, Point3D& point, float& distance) {
        return castOnEngine(&engine, o, d, point, distance);
    };
}

RiderBodyWorld RiderBodyWorld::game()
{
    return g_installed ? g_installed() : RiderBodyWorld();
}

void RiderBodyWorld::install(RiderBodyWorld (*make)())
{
    g_installed = make;
}

bool RiderBodyWorld::castOnEngine(PhysicEngine* engine, const Point3D& o, const Point3D& d, Point3D& point,
                                  float& distance)
{
    // The leading :: picks the file's own function; without it this member would call itself.
    return ::castOnEngine(engine, o, d, point, distance);
}
