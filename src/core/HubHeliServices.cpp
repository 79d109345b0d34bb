// The helicopter's physics, entities, ground, clock, models and camera, answered from the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "gfx/SceneView.h"
#include "heli/HeliServices.h"
#include "mesh/Cal3DObject.h"
#include "physic/PhysicEngine.h"
#include "terrain/Terrain.h"

namespace hub {

namespace {

// Null both when no hub is running and when the hub has no terrain, so callers need a single
// check.
Terrain* heliTerrain()
{
    GameEngine* h = running();
    return h ? h->getTerrain() : nullptr;
}

// Gate for the hooks that create or fetch drawable things: without a graphics engine they return
// null and the loaders are not called.
bool hasGraphics()
{
    GameEngine* h = running();
    return h && h->getGraphicsEngine();
}

HeliServices makeHeliServices()
{
    // The lambdas capture nothing and ask for the running hub at each call, so the set holds no
    // pointer that could go stale when the hub goes away.
    HeliServices s;
    s.physics = [] {
        GameEngine* h = running();
        return h ? h->getPhysicEngine() : nullptr;
    };
    s.findEntity = [](const std::string& name) -> AbstractEntity* {
        GameEngine* h = running();
        return h ? h->getObject(name) : nullptr;
    };
    s.hasTerrain = [] { return heliTerrain() != nullptr; };
    s.groundHeight = [](float x, float z, float& height) {
        const Terrain* t = heliTerrain();
        // Without a terrain the result is false and height is not written, so the caller must test
        // the result before using it.
        return t && t->getHeight(x, z, height);
    };
    s.groundNormal = [](float x, float z, Point3D& normal) {
        const Terrain* t = heliTerrain();
        return t && t->getNormal(x, z, normal);
    };
    s.steepestDescent = [](const Point3D& p, float spacing) {
        return queryMostSteepestDirection(heliTerrain(), p, spacing);
    };
    s.groundBelow = [](const Point3D& origin, Point3D& hit, float& distance) {
        GameEngine* h = running();
        PhysicEngine* physics = h ? h->getPhysicEngine() : nullptr;
        if (!physics)
            return false;
        // The ray goes straight down, direction (0, -1, 0). Its outcome is read back from the
        // engine by the next call, so no other ray may be cast between the two. Only a hit of the
        // ground kind is asked for.
        physics->Raycast(origin.x, origin.y, origin.z, 0.0f, -1.0f, 0.0f);
        return physics->GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, distance);
    };
    s.updateInterval = &updateIntervalMs;
    s.loadModel = [](const std::string& name, HeliModelKind kind) {
        return hasGraphics() ? loadHeliModel(name, kind) : RefPtr<Cal3DObject>();
    };
    s.makeDownwash = []() -> HeliDownwash* { return hasGraphics() ? makeParticleDownwash() : nullptr; };
    s.rotorImage = [](int i) { return hasGraphics() ? heliRotorStandIn(i) : nullptr; };
    s.physicsDebugView = [] {
        GameEngine* h = running();
        return h && h->getPhysicEngine() && h->getPhysicEngine()->IsDebugRender();
    };
    s.cameraMatrix = [] {
        GameEngine* h = running();
        SceneView* view = h ? h->getSceneView() : nullptr;
        // With no hub or no scene view the caller gets a default-constructed Matrix4.
        return view ? view->getCameraMatrix() : Matrix4();
    };
    return s;
}

} // namespace

// Passes the maker function itself, not a finished set, so nothing is built here; null takes the
// hub's maker out again.
void installHeliServices(bool on)
{
    ::installHeliServices(on ? &makeHeliServices : nullptr);
}

} // namespace hub
