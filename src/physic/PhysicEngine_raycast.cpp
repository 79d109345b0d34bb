// Ray casts and the queries on their hit list.
#include "PhysicReports.h"
#include "physic/PhysicEngine.h"
#include "physic/runtime/NxPhysics.h"
#include "utils/Assert.h"

#include <cmath>

using namespace nx;

// Called back through myRaycastReport while Raycast is still running. Hits are appended in the
// order they are reported, and the queries depend on that order.
void PhysicEngine::AddRaycastHit(int type, int shape, float x, float y, float z, float distance, NxActor* actor)
{
    hits_.push_back(PhysicRaycastHit{type, shape, Point3D(x, y, z), distance, actor});
}

// Normalises the direction, so hit distances are lengths along the ray: (0, 0, 2) has length 2 and
// becomes (0, 0, 1). A zero direction is passed on as it is. Results stay in the hit list until
// the next call replaces them.
int PhysicEngine::Raycast(float ox, float oy, float oz, float dx, float dy, float dz)
{
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length != 0.0f) {
        const float inv = 1.0f / length;
        dx *= inv;
        dy *= inv;
        dz *= inv;
    }
    // Must come before the cast, because the report object only appends and old hits would
    // otherwise be found first.
    hits_.clear();
    QB_ASSERT(scene_);
    // The runtime reports the shapes nearest first; the queries keep the first match.
    const NxRay ray(NxVec3(ox, oy, oz), NxVec3(dx, dy, dz));
    return static_cast<int>(
        scene_->raycastAllShapes(ray, reports_->raycast, NX_ALL_SHAPES, 0xffffffffu, NX_MAX_REAL, 0xffffffffu));
}

bool PhysicEngine::GetRaycastHit(int type, Point3D& point, float& distance) const
{
    NxActor* actor = nullptr;
    return GetRaycastHitActor(type, point, distance, actor);
}

// On a miss the three outputs are left untouched, so callers have to test the result before
// reading them.
bool PhysicEngine::GetRaycastHitActor(int type, Point3D& point, float& distance, NxActor*& actor) const
{
    for (const PhysicRaycastHit& hit : hits_) {
        if (hit.type != type)
            continue;
        point = hit.point;
        distance = hit.distance;
        actor = hit.actor;
        return true;
    }
    return false;
}

// A hit counts as a buoy by either of two object types or by shape code 12. The first such hit
// decides: if its actor has no record or entity, the result is null and hits farther along are not
// tried.
AbstractEntity* PhysicEngine::GetBuoyHit(Point3D& point, float& distance) const
{
    for (const PhysicRaycastHit& hit : hits_) {
        const bool buoy =
            hit.type == PHYSIC_OBJECT_CONE_BUOY || hit.shape == 12 || hit.type == PHYSIC_OBJECT_FINISH_BUOY;
        if (!buoy)
            continue;
        const PhysicActorUserData* record = static_cast<const PhysicActorUserData*>(hit.actor->userData);
        if (!record || !record->entity)
            return nullptr;
        point = hit.point;
        distance = hit.distance;
        return record->entity;
    }
    return nullptr;
}

// Places position 1.1 times distance away from the ground. With distance 2 and ground hit at 1.5,
// position moves to 2.2 before the hit point, measured back along the ray. Ground farther than
// distance returns false and leaves position alone. When the ray meets no ground, y becomes the
// terrain height at x and z, or 0 if that is unknown, plus 2.2.
bool PhysicEngine::RaycastTerrain(Point3D& position, const Point3D& direction, float distance)
{
    Raycast(position.x, position.y, position.z, direction.x, direction.y, direction.z);
    Point3D hit;
    float hitDistance = 0.0f;
    if (GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, hitDistance)) {
        if (hitDistance > distance)
            return false;
        // The clearance is measured along the ray, whatever length the caller's direction has.
        Point3D unit = direction;
        const float length = std::sqrt(unit.magsquared());
        if (length != 0.0f)
            unit *= 1.0f / length;
        position = hit - unit * (distance * 1.1f);
        return true;
    }
    float height = 0.0f;
    if (!terrainHeight_ || !terrainHeight_(position.x, position.z, height))
        height = 0.0f;
    position.y = height + distance * 1.1f;
    return true;
}
