// The debug view: outlines of the shapes, joint anchors and contact points of the last step.
#include "RuntimeCore.h"

namespace nx {

namespace {

constexpr NxU32 kStaticColour = 0x808080, kAwakeColour = 0x00ff00, kSleepingColour = 0x008000,
                kKinematicColour = 0x00ffff, kTriggerColour = 0xffff00, kContactColour = 0xff0000,
                kJointColour = 0xff00ff;

// Draws a closed ring in the plane across the given local axis: axis 1 puts the cosine on z and
// the sine on x. The points are built in the shape's local frame around centre and moved to the
// world by pose last.
void circle(NxDebugRenderable& out, const NxMat34& pose, const NxVec3& centre, int axis, NxReal r, NxU32 colour)
{
    const int segments = 16;
    NxVec3 prev;
    // The loop runs to 16 inclusive, so 17 points give 16 lines and the last point falls back on
    // the first to close the ring. The first pass only fills prev.
    for (int i = 0; i <= segments; ++i) {
        NxReal a = NxReal(i) * 2 * NxPi / segments;
        NxVec3 p;
        p[(axis + 1) % 3] = std::cos(a) * r;
        p[(axis + 2) % 3] = std::sin(a) * r;
        p = pose * (centre + p);
        if (i > 0)
            out.lines.push_back({prev, p, colour});
        prev = p;
    }
}

void outline(NxDebugRenderable& out, const NxShape::Core& s, NxU32 colour)
{
    NxMat34 pose = s.globalPose();
    switch (s.type) {
    case NX_SHAPE_SPHERE:
        for (int axis = 0; axis < 3; ++axis)
            circle(out, pose, NxVec3(), axis, s.radius, colour);
        break;
    case NX_SHAPE_CAPSULE: {
        // The capsule's axis is local y and height is the distance between the two cap centres, so
        // height 2 puts them at y = 1 and y = -1, with the caps reaching a further radius beyond.
        NxVec3 top(0, s.height / 2, 0);
        for (int axis = 0; axis < 3; ++axis) {
            circle(out, pose, top, axis, s.radius, colour);
            circle(out, pose, -top, axis, s.radius, colour);
        }
        for (NxVec3 side :
             {NxVec3(s.radius, 0, 0), NxVec3(-s.radius, 0, 0), NxVec3(0, 0, s.radius), NxVec3(0, 0, -s.radius)})
            out.lines.push_back({pose * (top + side), pose * (side - top), colour});
        break;
    }
    case NX_SHAPE_PLANE: {
        NxVec3 n = s.planeNormal;
        n.normalize();
        // The helper axis must not be nearly parallel to the normal, or the cross product would
        // shrink towards zero and u would have no direction. A normal along x therefore crosses
        // with y.
        NxVec3 u = std::abs(n.x) < 0.9f ? n.cross(NxVec3(1, 0, 0)) : n.cross(NxVec3(0, 1, 0));
        u.normalize();
        NxVec3 v = n.cross(u), c = n * s.planeD;
        // Eleven lines each way, 10 apart and 100 long, stand in for the endless plane as a grid
        // centred on c.
        for (int i = -5; i <= 5; ++i) {
            out.lines.push_back(
                {pose * (c + u * NxReal(i) * 10 - v * 50), pose * (c + u * NxReal(i) * 10 + v * 50), colour});
            out.lines.push_back(
                {pose * (c + v * NxReal(i) * 10 - u * 50), pose * (c + v * NxReal(i) * 10 + u * 50), colour});
        }
        break;
    }
    default: {
        // Boxes by their corners; meshes and height fields by their bounds (their triangles are many).
        NxVec3 lo, hi;
        NxMat34 frame = pose;
        if (s.type == NX_SHAPE_BOX) {
            lo = -s.dims, hi = s.dims;
        } else {
            // The bounds are taken in the Bullet shape's own frame, hence the identity transform
            // here and btOffset in the frame below. The box drawn turns with the shape.
            btVector3 a, b;
            s.btShape->getAabb(btTransform::getIdentity(), a, b);
            lo = toNx(a), hi = toNx(b);
            frame = pose * s.btOffset;
        }
        NxVec3 c[8];
        // Bits 0, 1 and 2 of the corner index choose the high side in x, y and z, so corner 5 is
        // high x, low y, high z.
        for (int i = 0; i < 8; ++i)
            c[i] = frame * NxVec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        // An edge joins two corners that differ in one bit and is drawn from the corner where that
        // bit is clear, which gives the 12 edges once each. Corner 5 draws just the edge to 7.
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1)
                if (!(i & bit))
                    out.lines.push_back({c[i], c[i | bit], colour});
        break;
    }
    }
}

} // namespace

void NxScene::Core::recordDebugView()
{
    // Cleared before the scale is tested, so that turning the view off also removes the last
    // step's lines.
    debug.clear();
    if (!(parameter(NX_VISUALIZATION_SCALE) > 0))
        return;
    for (auto& actor : actors) {
        const NxActor::Core& a = actor->core();
        // The test for a dynamic actor comes first because the later ones are about its body.
        NxU32 colour = !a.dynamic           ? kStaticColour
                       : a.kinematic()      ? kKinematicColour
                       : a.body->isActive() ? kAwakeColour
                                            : kSleepingColour;
        for (auto& shape : a.shapes) {
            const NxShape::Core& s = shape->core();
            if (!(s.flags & NX_SF_VISUALIZATION))
                continue;
            outline(debug, s, s.isTrigger() ? kTriggerColour : colour);
        }
    }
    for (const auto& joint : joints) {
        const NxJoint::Core& j = joint->core();
        if (j.broken || !(j.desc.jointFlags & NX_JF_VISUALIZATION))
            continue;
        NxVec3 anchor = j.globalFrame(0).t;
        debug.points.push_back({anchor, kJointColour});
        // A joint end without an actor has a null entry and gets no line to a centre of mass.
        for (const NxActor::Core* a : j.actors)
            if (a)
                debug.lines.push_back({a->comPose().t, anchor, kJointColour});
        debug.lines.push_back({anchor, anchor + j.globalFrame(0).M.getColumn(0) * 0.2f, kJointColour});
    }
    // finishStep runs this after reportContacts, which has by then erased the pairs that no longer
    // touch.
    for (const auto& [key, pair] : contactPairs)
        for (const auto& p : pair.points) {
            debug.points.push_back({p.position, kContactColour});
            debug.lines.push_back({p.position, p.position + p.normal * 0.2f, kContactColour});
        }
}

} // namespace nx
