// The default services of the cameras, over the input engine and physics the services hand out.

#include "camera/CameraServices.h"

#include "input/InputEngine.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicModel.h"
#include "physic/runtime/NxActor.h"

#include <cmath>

namespace {
constexpr int kGridHalf = 2; // 5 x 5 points

// Hits on these are solid world objects. Rocks are bumps with their own shape code (the forest's
// capsules, bumps too, stand in for trunks the forest describes better, and carry a wide trigger);
// buildings are the static meshes among the trigger-typed actors.
constexpr int kRockShapeCode = 13;
constexpr const char* kStaticMeshActor = "static";

bool isSolidWorldObject(const PhysicRaycastHit& hit)
{
    switch (hit.type) {
    case PHYSIC_OBJECT_TREE_LOG:
    case PHYSIC_OBJECT_ICE_CUBE:
    case PHYSIC_OBJECT_HELICOPTER:
        return true;
    case PHYSIC_OBJECT_BUMP:
        return hit.shape == kRockShapeCode;
    case PHYSIC_OBJECT_TRIGGER: {
        const char* name = hit.actor ? hit.actor->getName() : nullptr;
        return name && std::string(name) == kStaticMeshActor;
    }
    default:
        return false;
    }
}
} // namespace

Point3D CameraGround::averagedNormal(const Point3D& p, float spacing) const
{
    Point3D sum;
    for (int i = -kGridHalf; i <= kGridHalf; ++i)
        for (int j = -kGridHalf; j <= kGridHalf; ++j) {
            const float x = p.x + i * spacing, z = p.z + j * spacing;
            float hx0 = 0.0f, hx1 = 0.0f, hz0 = 0.0f, hz1 = 0.0f;
            if (!height(x - spacing, z, hx0) || !height(x + spacing, z, hx1) || !height(x, z - spacing, hz0) ||
                !height(x, z + spacing, hz1))
                continue;
            // The normal of the surface y = h(x, z): (-dh/dx, 1, -dh/dz), unnormalised.
            Point3D n((hx0 - hx1) / (2.0f * spacing), 1.0f, (hz0 - hz1) / (2.0f * spacing));
            sum += n / std::sqrt(n.magsquared());
        }
    const float len = std::sqrt(sum.magsquared());
    return len > 0.0f ? sum / len : Point3D(0.0f, 1.0f, 0.0f);
}

bool CameraServices::isAction(const std::string& name)
{
    InputEngine* engine = input();
    return engine && engine->isAction(name);
}

AbstractController* CameraServices::cameraController()
{
    InputEngine* engine = input();
    return engine ? engine->getCameraController() : nullptr;
}

bool CameraServices::raycastHit(const Point3D& origin, const Point3D& direction, int objectType, Point3D& hit)
{
    PhysicEngine* engine = physics();
    if (!engine)
        return false;
    engine->Raycast(origin.x, origin.y, origin.z, direction.x, direction.y, direction.z);
    float distance = 0.0f;
    return engine->GetRaycastHit(objectType, hit, distance);
}

bool CameraServices::raycastTerrain(Point3D& position, const Point3D& direction, float distance)
{
    PhysicEngine* engine = physics();
    return engine && engine->RaycastTerrain(position, direction, distance);
}

bool CameraServices::solidOnRay(const Point3D& origin, const Point3D& direction, float length, float& distance)
{
    PhysicEngine* engine = physics();
    if (!engine)
        return false;
    engine->Raycast(origin.x, origin.y, origin.z, direction.x, direction.y, direction.z);
    bool found = false;
    for (const PhysicRaycastHit& hit : engine->getHits())
        if (hit.distance <= length && isSolidWorldObject(hit) && (!found || hit.distance < distance)) {
            distance = hit.distance;
            found = true;
        }
    return found;
}
