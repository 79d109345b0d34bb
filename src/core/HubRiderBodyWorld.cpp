// The rider's body models' scene, terrain and ground rays, answered from the hub at each call.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "physic/RiderBodyWorld.h"
#include "terrain/Terrain.h"

namespace hub {

namespace {

RiderBodyWorld makeRiderBodyWorld()
{
    // The lambdas capture nothing, so a copy of this world holds no pointer into a hub that may be
    // gone.
    RiderBodyWorld world;
    world.hasObject = [](const std::string& name) {
        return GameEngine::exists() && GameEngine::instance()->getObject(name) != nullptr;
    };
    world.groundHeightAndNormal = [](float x, float z, float& height, Point3D& normal) {
        const Terrain* terrain = GameEngine::exists() ? GameEngine::instance()->getTerrain() : nullptr;
        // With no terrain the && stops early: height and normal stay unwritten and the answer is
        // false.
        return terrain && terrain->getHeightAndNormal(x, z, height, normal);
    };
    world.groundRay = [](const Point3D& o, const Point3D& d, Point3D& point, float& distance) {
        // A missing hub is passed on as a null engine, which leaves the answer to castOnEngine.
        return RiderBodyWorld::castOnEngine(GameEngine::exists() ? GameEngine::instance()->getPhysicEngine() : nullptr,
                                            o, d, point, distance);
    };
    return world;
}

} // namespace

void installRiderBodyWorld(bool on)
{
    RiderBodyWorld::install(on ? &makeRiderBodyWorld : nullptr);
}

} // namespace hub
