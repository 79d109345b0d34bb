// Ray casts against every shape of a scene.
#include "RuntimeCore.h"

#include <algorithm>

namespace nx {

const NxMaterial& materialAt(const NxScene::Core& scene, const NxShape::Core& shape, const NxVec3& worldPoint,
                             int feature);

// The three output arguments are read by the caller only after a true result.
bool heightFieldRaycast(const NxShape::Core& shape, const NxVec3& worldOrigin, const NxVec3& worldDir, NxReal maxDist,
                        NxReal& distance, NxVec3& normal, NxU32& feature);

namespace {

// Bullet's longest rays lose precision; the game's "endless" rays stop at a million metres.
constexpr NxReal kMaxRayLength = 1e6f;

// One shape met by the ray. The fraction runs from 0 at the origin to 1 at the end of the full
// ray, and feature is -1 when there is no triangle to name.
struct Hit {
    NxShape::Core* shape;
    btScalar fraction;
    btVector3 normal;
    int feature;
    const btCollisionObject* object;
};

// Gathers the nearest hit on each shape along the ray. Filtering happens in two stages:
// needsCollision rejects whole objects, and addSingleResult filters the single shapes of a body,
// which are not known until one is hit.
class AllShapesCallback : public btCollisionWorld::RayResultCallback {
  public:
    AllShapesCallback(NxShapesType types, NxU32 groups) : types_(types), groups_(groups) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const ObjectTag* t = tagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!t)
            return false;
        if (!(types_ & (t->actor->dynamic ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES)))
            return false;
        if (t->role == ObjectRole::StaticShape && t->shape->type == NX_SHAPE_HEIGHTFIELD)
            return false; // cast separately
        // A body may hold shapes of several groups and flags, so it passes here whole and its
        // shapes are tested once hit.
        return t->role == ObjectRole::Body || accepts(*t->shape);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        const ObjectTag* t = tagOf(r.m_collisionObject);
        int feature = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        NxShape::Core* shape = t->shape;
        // For a body the reported index is read as the position of the child in the compound, not
        // as a triangle. It is turned into the shape and then reset to -1, so that it is not
        // passed on as a face.
        if (t->role == ObjectRole::Body) {
            const auto& children = t->actor->children;
            if (feature < 0 || size_t(feature) >= children.size())
                return m_closestHitFraction;
            shape = children[size_t(feature)];
            feature = -1;
        }
        if (!accepts(*shape))
            return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A shape may be hit more than once, for example on several triangles of a mesh. Its one
        // entry keeps the smallest fraction, so the report gets each shape once.
        auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.shape == shape; });
        if (it == hits.end())
            hits.push_back({shape, r.m_hitFraction, normal, feature, r.m_collisionObject});
        else if (r.m_hitFraction < it->fraction)
            *it = {shape, r.m_hitFraction, normal, feature, r.m_collisionObject};
        // Keep the whole ray: every shape on it is wanted.
        return m_closestHitFraction;
    }

    std::vector<Hit> hits;

    bool accepts(const NxShape::Core& s) const
    {
        // Groups are a 32-bit mask: a shape in group 3 is accepted when bit 3 of groups_ is set.
        return !(s.flags & NX_SF_DISABLE_RAYCASTING) && ((groups_ >> s.group) & 1);
    }

  private:
    NxShapesType types_;
    NxU32 groups_;
};

// Bullet measures a hit as a float fraction of the ray, so a long ray (the game's are "endless") places
// it no better than a few centimetres; each hit is measured again along a short piece of the ray.
void refine(Hit& hit, const btVector3& from, const btVector3& dir, btScalar length)
{
    const btScalar distance = hit.fraction * length;
    // The slack grows with the ray, as the error of the fraction does. For a ray of 1000000 and a
    // hit near 500 it is 1.01, so the second cast runs from about 498.99 to 501.01. The clamps
    // below keep that piece within the ray.
    const btScalar slack = length * 1e-6f + 0.01f;
    const btScalar start = std::max(btScalar(0), distance - slack), end = std::min(length, distance + slack);
    btTransform a(btMatrix3x3::getIdentity(), from + dir * start), b(btMatrix3x3::getIdentity(), from + dir * end);
    btCollisionWorld::ClosestRayResultCallback closest(a.getOrigin(), b.getOrigin());
    const NxShape::Core& s = *hit.shape;
    auto* object = const_cast<btCollisionObject*>(hit.object);
    // A child of a compound is cast against alone, at its own world pose. Casting against the
    // whole body could return a neighbouring child that lies in the same short piece.
    if (s.childIndex >= 0) {
        const NxActor::Core& actor = *s.actor;
        btTransform world = actor.body->getWorldTransform() * actor.compound->getChildTransform(s.childIndex);
        btCollisionWorld::rayTestSingle(a, b, object, s.btShape.get(), world, closest);
    } else {
        btCollisionWorld::rayTestSingle(a, b, object, object->getCollisionShape(), object->getWorldTransform(),
                                        closest);
    }
    // If the short cast misses, as it may at a grazing edge, the first measurement stands.
    if (!closest.hasHit())
        return;
    // The fraction found is relative to the short piece and is converted back to the full ray:
    // halfway from 498.99 to 501.01 is 500, or 0.0005 of a 1000000 ray. Sorting and distances rely
    // on that common scale.
    hit.fraction = (start + closest.m_closestHitFraction * (end - start)) / length;
    hit.normal = closest.m_hitNormalWorld;
}

} // namespace

NxU32 NxScene::raycastAllShapes(const NxRay& worldRay, NxUserRaycastReport& report, NxShapesType shapesType,
                                NxU32 groups, NxReal maxDist, NxU32 hintFlags)
{
    Core& c = *core_;
    NxVec3 dir = worldRay.dir;
    // A ray without direction, with non-finite values or with no positive length reports nothing.
    // Writing the test as !(maxDist > 0) also turns away a NaN length.
    if (dir.normalize() == 0 || !worldRay.orig.isFinite() || !dir.isFinite() || !(maxDist > 0))
        return 0;
    NxReal length = std::min(maxDist, kMaxRayLength);
    btVector3 from = toBt(worldRay.orig), to = toBt(worldRay.orig + dir * length);
    AllShapesCallback callback(shapesType, groups);
    c.world->rayTest(from, to, callback);
    // Rays of 100 or less skip the second cast. Refining has to come before the sort, because it
    // changes the fractions.
    if (length > 100)
        for (Hit& h : callback.hits)
            refine(h, from, toBt(dir), length);
    // Height fields were left out in needsCollision, so the type and accepts tests are repeated
    // here. Their hits join after the refining loop, so their distances stay as heightFieldRaycast
    // gave them.
    if (shapesType & NX_STATIC_SHAPES)
        for (NxShape::Core* field : c.heightFields) {
            NxReal distance;
            NxVec3 normal;
            NxU32 feature;
            if (callback.accepts(*field) &&
                heightFieldRaycast(*field, worldRay.orig, dir, length, distance, normal, feature))
                callback.hits.push_back({field, distance / length, toBt(normal), int(feature), field->object.get()});
        }
    // Nearest first, with equal fractions ordered by shape id so that the order does not depend on
    // how Bullet visited the objects.
    std::sort(callback.hits.begin(), callback.hits.end(), [](const Hit& a, const Hit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.shape->id < b.shape->id;
    });
    for (const Hit& h : callback.hits) {
        NxRaycastHit hit;
        hit.shape = h.shape->self;
        hit.distance = h.fraction * length;
        hit.worldImpact = worldRay.orig + dir * hit.distance;
        hit.worldNormal = toNx(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
        // A missing feature becomes face 0 for the caller, while materialAt below still gets the
        // raw -1.
        hit.faceID = NxU32(std::max(0, h.feature));
        hit.materialIndex = materialAt(c, *h.shape, hit.worldImpact, h.feature).getMaterialIndex();
        hit.flags = hintFlags;
        // The report can end the walk by returning false, but the return value still counts every
        // shape found, not just those reported.
        if (!report.onHit(hit))
            break;
    }
    return NxU32(callback.hits.size());
}

} // namespace nx
