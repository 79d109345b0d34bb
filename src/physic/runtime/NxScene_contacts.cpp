// Contacts within a sub-step: before the solver, drop the shape pairs the group table forbids and set
// each contact's friction and restitution from the two materials; after it, gather what the contact
// reports need.
#include "RuntimeCore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nx {

namespace {

// Below this slip speed (m/s) a contact holds with static friction.
constexpr NxReal kStaticSlipSpeed = 0.05f;

} // namespace

// Material of a shape at a contact (per triangle for meshes and height fields).
const NxMaterial& materialAt(const NxScene::Core& scene, const NxShape::Core& shape, const NxVec3& worldPoint,
                             int feature);
// True when the contact lies on a hole of a height field.
bool isHoleAt(const NxScene::Core& scene, const NxShape::Core& shape, const NxVec3& worldPoint);

// A height field is one smooth surface, but Bullet meets it triangle by triangle: a small sphere
// sliding over a shared edge also touches the edge of the next triangle from the side, and that
// contact's normal (along the slope) stops it, a bump every cell of the field. Taking the normal of
// the triangle under the contact point instead keeps such contacts holding the body up, and changes
// nothing for contacts inside a triangle.
static void alignWithHeightField(btManifoldPoint& cp, const NxShape::Core& s0, const NxShape::Core& s1)
{
    const bool fieldIsB = s1.type == NX_SHAPE_HEIGHTFIELD;
    if (!fieldIsB && s0.type != NX_SHAPE_HEIGHTFIELD)
        return;
    NxVec3 surface;
    if (!heightFieldNormal(fieldIsB ? s1 : s0, toNx(fieldIsB ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA()),
                           surface))
        return;
    // The normal on B points towards A.
    const btVector3 n = toBt(fieldIsB ? surface : -surface);
    if (n.dot(cp.m_normalWorldOnB) > 0.9999f)
        return;
    cp.m_normalWorldOnB = n;
    cp.m_distance1 = (cp.getPositionWorldOnA() - cp.getPositionWorldOnB()).dot(n);
}

static void setContactMaterial(btManifoldPoint& cp, const btCollisionObject* o0, const btCollisionObject* o1,
                               const NxShape::Core& s0, const NxShape::Core& s1, const NxMaterialDesc& m0,
                               const NxMaterialDesc& m1, std::unordered_map<const btManifoldPoint*, NxReal>& second)
{
    const btVector3& n = cp.m_normalWorldOnB;
    btVector3 v(0, 0, 0);
    if (const btRigidBody* b = btRigidBody::upcast(o0))
        v += b->getVelocityInLocalPoint(cp.getPositionWorldOnA() - b->getCenterOfMassPosition());
    if (const btRigidBody* b = btRigidBody::upcast(o1))
        v -= b->getVelocityInLocalPoint(cp.getPositionWorldOnB() - b->getCenterOfMassPosition());
    btVector3 slip = v - n * n.dot(v);
    const bool sticking = slip.length2() < kStaticSlipSpeed * kStaticSlipSpeed;
    // Static friction below dynamic would make a body stick-slip; take the larger one while sticking.
    auto pick = [sticking](NxReal stat, NxReal dyn) { return sticking ? std::max(stat, dyn) : dyn; };

    cp.m_combinedRestitution =
        NxCombine(m0.restitution, m0.restitutionCombineMode, m1.restitution, m1.restitutionCombineMode);
    cp.m_combinedRollingFriction = 0;
    cp.m_combinedSpinningFriction = 0;
    if ((m0.flags | m1.flags) & NX_MF_DISABLE_FRICTION) {
        cp.m_combinedFriction = 0;
        cp.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
        return;
    }
    const NxCombineMode mode0 = m0.frictionCombineMode, mode1 = m1.frictionCombineMode;
    NxReal muAcross = pick(NxCombine(m0.staticFriction, mode0, m1.staticFriction, mode1),
                           NxCombine(m0.dynamicFriction, mode0, m1.dynamicFriction, mode1));

    // An anisotropic pair takes both directions' coefficients from the more anisotropic material
    // alone (the larger gap between its two dynamic values), as the runtime the physics code was
    // tuned against does. Averaged with the snow instead, a board's 0.015 glide along its length
    // became 0.18, and the board crept down a 14 degree slope at 1 m/s.
    const bool aniso0 = m0.flags & NX_MF_ANISOTROPIC, aniso1 = m1.flags & NX_MF_ANISOTROPIC;
    if (aniso0 || aniso1) {
        auto gap = [](const NxMaterialDesc& m) { return std::abs(m.dynamicFrictionV - m.dynamicFriction); };
        const bool first = aniso0 && (!aniso1 || gap(m0) >= gap(m1));
        const NxShape::Core& shape = first ? s0 : s1;
        const NxMaterialDesc& mat = first ? m0 : m1;
        btVector3 dir = toBt(shape.globalPose().M * mat.dirOfAnisotropy);
        btVector3 t1 = dir - n * n.dot(dir);
        btScalar len = t1.length();
        // A direction along the normal has no say in the contact plane: isotropic friction.
        if (len > 0.1f) {
            t1 /= len;
            cp.m_lateralFrictionDir1 = t1;
            cp.m_lateralFrictionDir2 = n.cross(t1);
            cp.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
            cp.m_combinedFriction = pick(mat.staticFrictionV, mat.dynamicFrictionV);
            second[&cp] = pick(mat.staticFriction, mat.dynamicFriction);
            return;
        }
    }
    cp.m_combinedFriction = muAcross;
    cp.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
}

namespace {

// 0 for an object without an actor, else the actor's id + 1.
NxU32 actorKey(const btCollisionObject* o)
{
    const ObjectTag* t = o ? tagOf(o) : nullptr;
    return t && t->actor ? t->actor->id + 1 : 0;
}

// 0 for no shape, else the shape's id + 1.
NxU32 shapeKey(const btCollisionObject* o, int index)
{
    const ObjectTag* t = o ? tagOf(o) : nullptr;
    const NxShape::Core* s = t ? shapeAt(*t, index) : nullptr;
    return s ? s->id + 1 : 0;
}

std::array<NxU32, 4> manifoldKey(const btPersistentManifold* m)
{
    NxU32 a0 = actorKey(m->getBody0()), a1 = actorKey(m->getBody1()), s0 = 0, s1 = 0;
    if (m->getNumContacts() > 0) {
        const btManifoldPoint& cp = m->getContactPoint(0);
        s0 = shapeKey(m->getBody0(), cp.m_index0);
        s1 = shapeKey(m->getBody1(), cp.m_index1);
    }
    if (a0 > a1 || (a0 == a1 && s0 > s1)) {
        std::swap(a0, a1);
        std::swap(s0, s1);
    }
    return {a0, s0, a1, s1};
}

} // namespace

bool manifoldBefore(const btPersistentManifold* a, const btPersistentManifold* b)
{
    return manifoldKey(a) < manifoldKey(b);
}

void NxScene::Core::prepareContacts()
{
    secondFriction.clear();
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const ObjectTag* t0 = tagOf(m->getBody0());
        const ObjectTag* t1 = tagOf(m->getBody1());
        if (!isContactObject(t0) || !isContactObject(t1))
            continue;
        if ((!t0->actor->simulated() && !t1->actor->simulated()) ||
            (!t0->actor->joints.empty() && jointedWithoutCollision(t0->actor, t1->actor))) {
            m->clearManifold();
            continue;
        }
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            btManifoldPoint& cp = m->getContactPoint(j);
            NxShape::Core* s0 = shapeAt(*t0, cp.m_index0);
            NxShape::Core* s1 = shapeAt(*t1, cp.m_index1);
            if (!s0 || !s1 || !groupsCollide(s0->group, s1->group) ||
                isHoleAt(*this, *s0, toNx(cp.getPositionWorldOnA())) ||
                isHoleAt(*this, *s1, toNx(cp.getPositionWorldOnB()))) {
                m->removeContactPoint(j);
                continue;
            }
            alignWithHeightField(cp, *s0, *s1);
            const NxMaterial& mat0 = materialAt(*this, *s0, toNx(cp.getPositionWorldOnA()), cp.m_index0);
            const NxMaterial& mat1 = materialAt(*this, *s1, toNx(cp.getPositionWorldOnB()), cp.m_index1);
            setContactMaterial(cp, m->getBody0(), m->getBody1(), *s0, *s1, mat0.desc(), mat1.desc(), secondFriction);
        }
    }
}

void NxScene::Core::recordContacts()
{
    const NxReal skin = parameter(NX_SKIN_WIDTH);
    // A pair's points and impulse sums in the manifolds' own order (manifoldBefore), not in the
    // order the world happened to make them.
    std::vector<btPersistentManifold*> touching;
    for (int i = 0, count = dispatcher->getNumManifolds(); i < count; ++i)
        if (btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i); m->getNumContacts() > 0)
            touching.push_back(m);
    std::sort(touching.begin(), touching.end(), manifoldBefore);
    for (btPersistentManifold* m : touching) {
        const ObjectTag* t0 = tagOf(m->getBody0());
        const ObjectTag* t1 = tagOf(m->getBody1());
        if (!isContactObject(t0) || !isContactObject(t1))
            continue;
        NxActor::Core* a0 = t0->actor;
        NxActor::Core* a1 = t1->actor;
        NxU32 flags = pairFlagsOf(a0->group, a1->group);
        if (!(flags & NX_NOTIFY_ALL) || (flags & NX_IGNORE_PAIR))
            continue;
        const bool swap = a0->id > a1->id;
        if (swap)
            std::swap(a0, a1);
        ContactPairState& state = contactPairs[{a0->id, a1->id}];
        state.actor0 = a0;
        state.actor1 = a1;
        const btScalar sign = swap ? -1 : 1;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            btVector3 normal = cp.m_normalWorldOnB * sign; // towards actor0
            state.normalImpulse += toNx(normal * cp.m_appliedImpulse);
            state.frictionImpulse += toNx((cp.m_lateralFrictionDir1 * cp.m_appliedImpulseLateral1 +
                                           cp.m_lateralFrictionDir2 * cp.m_appliedImpulseLateral2) *
                                          sign);
            if (cp.getDistance() > skin && cp.m_appliedImpulse <= 0)
                continue;
            NxShape::Core* s0 = shapeAt(*t0, cp.m_index0);
            NxShape::Core* s1 = shapeAt(*t1, cp.m_index1);
            if (!s0 || !s1)
                continue;
            if (state.pointSerial != substepSerial) {
                state.points.clear();
                state.pointSerial = substepSerial;
            }
            ContactPairState::Point p;
            p.shape0 = swap ? s1 : s0;
            p.shape1 = swap ? s0 : s1;
            p.position = toNx((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
            p.normal = toNx(normal);
            p.separation = cp.getDistance();
            p.impulse = cp.m_appliedImpulse;
            p.feature0 = NxU32(std::max(0, swap ? cp.m_index1 : cp.m_index0));
            p.feature1 = NxU32(std::max(0, swap ? cp.m_index0 : cp.m_index1));
            if (p.shape0->childIndex >= 0)
                p.feature0 = 0;
            if (p.shape1->childIndex >= 0)
                p.feature1 = 0;
            state.points.push_back(p);
            state.touching = true;
        }
    }
}

} // namespace nx
