// Keeping the eye out of solids: shape tests and the walk along the line from the anchor.

#include "camera/CameraClearance.h"

#include "camera/CameraServices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kClearancePi = 3.14159265358979f;
// A line blocked short of this share of its length is worth swinging round.
constexpr float kKeptShare = 0.9f;
constexpr int kSwingSteps = 6; // 30 degree steps up to 180
// Below this the eye sits on the anchor and has no line to walk.
constexpr float kTinyLength = 1.0e-4f;

// Projects p onto the line through a and b and clamps the foot to the segment. Where a equals b, t
// stays 0 and the result is the plain distance to a, which makes such a capsule a sphere.
float distanceToSegment(const Point3D& p, const Point3D& a, const Point3D& b)
{
    const Point3D ab = b - a;
    const float len2 = ab.magsquared();
    float t = len2 > 0.0f ? (p - a).dot(ab) / len2 : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    return std::sqrt((p - (a + ab * t)).magsquared());
}

// A cheap circle test in the ground plane comes before the exact shape test. The circle from
// horizontalBounds must therefore enclose the whole solid: a point outside it is passed over
// without asking contains.
bool insideAny(const std::vector<CameraSolid>& solids, const Point3D& p, float margin)
{
    for (const CameraSolid& s : solids) {
        float x = 0.0f, z = 0.0f, r = 0.0f;
        s.horizontalBounds(x, z, r);
        const float dx = p.x - x, dz = p.z - z, reach = r + margin;
        if (dx * dx + dz * dz > reach * reach)
            continue;
        if (s.contains(p, margin))
            return true;
    }
    return false;
}

// Keeps the height and the length of v. A positive angle turns +z towards +x: (0, 0, 1) turned by
// 90 degrees becomes (1, 0, 0).
Point3D turnedAboutY(const Point3D& v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Point3D(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

} // namespace

// ---- CameraSolid ----

CameraSolid CameraSolid::capsule(const Point3D& a, const Point3D& b, float radius)
{
    CameraSolid s;
    s.kind = kCapsule;
    s.a = a;
    s.b = b;
    s.radius = radius;
    return s;
}

// No component of lo may exceed that of hi, because contains takes a as the lower corner and b as
// the upper one.
CameraSolid CameraSolid::box(const Point3D& lo, const Point3D& hi)
{
    CameraSolid s;
    s.kind = kBox;
    s.a = lo;
    s.b = hi;
    return s;
}

// The crown is a cone, crownRadius wide at crownBase and closing to nothing at top; below it only
// the trunk is solid. Both crownBase and top are heights in world space, compared directly with
// p.y.
CameraSolid CameraSolid::tree(const Point3D& foot, float trunkRadius, float crownBase, float crownRadius, float top)
{
    CameraSolid s;
    s.kind = kTree;
    s.a = foot;
    s.b = foot;
    s.trunkRadius = trunkRadius;
    s.crownBase = crownBase;
    s.radius = crownRadius;
    s.top = top;
    return s;
}

// A point exactly on the enlarged surface counts as inside. The margin rounds off a capsule but
// moves each face of a box outwards, so the box keeps square corners.
bool CameraSolid::contains(const Point3D& p, float margin) const
{
    switch (kind) {
    case kCapsule:
        return distanceToSegment(p, a, b) <= radius + margin;
    case kBox:
        return p.x >= a.x - margin && p.x <= b.x + margin && p.y >= a.y - margin && p.y <= b.y + margin &&
               p.z >= a.z - margin && p.z <= b.z + margin;
    case kTree: {
        if (p.y < a.y - margin || p.y > top + margin)
            return false;
        const float dx = p.x - a.x, dz = p.z - a.z;
        const float r = std::sqrt(dx * dx + dz * dz);
        if (r <= trunkRadius + margin)
            return true;
        if (p.y < crownBase - margin)
            return false;
        // The crown narrows linearly from its base to the top.
        const float y = std::max(p.y, crownBase);
        const float span = top - crownBase;
        // With crownBase 2, top 10 and radius 2, a point at height 6 meets a crown of 2 * 4 / 8 =
        // 1. A crown without height counts as radius 0 instead of dividing by zero.
        const float crown = span > 0.0f ? radius * std::max(0.0f, top - y) / span : 0.0f;
        return r <= crown + margin;
    }
    }
    return false;
}

// Gives a circle around the solid's outline seen from above, without the margin, which insideAny
// adds. A new kind needs a case here as well as in contains, or x, z and r keep the caller's
// values.
void CameraSolid::horizontalBounds(float& x, float& z, float& r) const
{
    switch (kind) {
    case kCapsule:
        x = 0.5f * (a.x + b.x);
        z = 0.5f * (a.z + b.z);
        r = 0.5f * std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z)) + radius;
        return;
    case kBox:
        x = 0.5f * (a.x + b.x);
        z = 0.5f * (a.z + b.z);
        r = 0.5f * std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
        return;
    case kTree:
        x = a.x;
        z = a.z;
        // The trunk has to count too, since withoutCrowns sets radius to 0 and the trunk must
        // still be found.
        r = std::max(radius, trunkRadius);
        return;
    }
}

// ---- CameraClearance ----

void CameraClearance::gather(CameraServices& services, const CameraTarget& target, const Point3D& anchor, float reach)
{
    // The body is kept apart from the obstacles because walk treats them differently: the line may
    // start inside the body and has to leave it, while an obstacle ends the line.
    body = target.rider.body;
    obstacles.clear();
    services.solidsNear(anchor, reach + margin, obstacles);
    // The lambda holds a reference to services, so this object and the copies made by
    // withoutCrowns must not be used after services is gone.
    rayBlock = [&services](const Point3D& origin, const Point3D& direction, float length, float& distance) {
        return services.solidOnRay(origin, direction, length, distance);
    };
}

bool CameraClearance::isFree(const Point3D& p) const
{
    return !insideAny(body, p, margin) && !insideAny(obstacles, p, margin);
}

// Walks the line once with crowns as solids, and again without them only if the result is still
// inside something. The recursion goes one level deep, because the copy has no crown left for
// hasCrowns to find.
Point3D CameraClearance::clearEye(const Point3D& anchor, const Point3D& eye) const
{
    float kept = 0.0f;
    bool climbed = false;
    const Point3D p = walk(anchor, eye, kept, climbed);
    if (isFree(p) || !hasCrowns())
        return p;
    return withoutCrowns().clearEye(anchor, eye);
}

bool CameraClearance::hasCrowns() const
{
    for (const CameraSolid& s : obstacles)
        if (s.kind == CameraSolid::kTree && s.radius > 0.0f)
            return true;
    return false;
}

CameraClearance CameraClearance::withoutCrowns() const
{
    // A rider under the branches has no view free of them: one through the needles beats one
    // from inside a trunk.
    CameraClearance trunks = *this;
    for (CameraSolid& s : trunks.obstacles)
        if (s.kind == CameraSolid::kTree)
            s.radius = 0.0f;
    return trunks;
}

// Returns the eye's place on the line from anchor to eye. When climbed is false, kept is its
// distance from the anchor; when climbed is true, no place on the line was used and kept means
// nothing. Both are preset for the climbing case, so the early returns need not set them.
Point3D CameraClearance::walk(const Point3D& anchor, const Point3D& eye, float& kept, bool& climbed) const
{
    // The eye climbs until it is free; where it never is, it stays.
    climbed = true;
    kept = 0.0f;
    auto lifted = [this](const Point3D& p) {
        // Starts at no lift, so a point that is already free comes back unchanged.
        for (float up = 0.0f; up <= kMaxLift; up += kLiftStep) {
            const Point3D q = p + Point3D(0.0f, up, 0.0f);
            if (isFree(q))
                return q;
        }
        return p;
    };
    const Point3D d = eye - anchor;
    const float length = std::sqrt(d.magsquared());
    // Written as a negated comparison so that a NaN length also ends here and does not reach the
    // division.
    if (!(length > kTinyLength))
        return lifted(eye);
    const Point3D u = d / length;
    // A long line gets wider steps instead of more than kMaxSteps of them, so thin solids are
    // easier to step over on it.
    const float step = std::max(kStep, length / static_cast<float>(kMaxSteps));
    auto at = [&](float t) { return anchor + u * t; };

    // Where the line leaves the body (0 when the anchor lies outside it).
    float exit = 0.0f;
    // The search may run past the wanted eye by up to kMaxPushOut, so an eye placed inside the
    // body is pushed out through its far side.
    while (insideAny(body, at(exit), margin)) {
        exit += step;
        if (exit > length + kMaxPushOut)
            return lifted(eye);
    }
    const float end = std::max(length, exit);

    // The last free point before the first obstacle beyond the body.
    float blocked = -1.0f;
    const int samples = static_cast<int>(std::ceil((end - exit) / step));
    for (int i = 0; i <= samples; ++i) {
        const float t = std::min(end, exit + static_cast<float>(i) * step);
        if (insideAny(obstacles, at(t), margin)) {
            // One step back from the blocked sample: with exit 1 and step 0.5, a block at t 2.5
            // gives 2.0.
            blocked = t - step;
            break;
        }
    }
    float hit = 0.0f;
    // The ray covers objects that are not in the solid lists. It reaches one margin past the end,
    // as a surface just behind the eye is too close as well. From exit 1, a hit at 3 with margin
    // 0.25 gives 3.75.
    if (rayBlock && rayBlock(at(exit), u, end - exit + margin, hit)) {
        const float t = exit + hit - margin;
        if (blocked < 0.0f || t < blocked)
            blocked = std::max(t, exit - step);
    }
    if (blocked < 0.0f || blocked >= exit) {
        climbed = false;
        kept = blocked < 0.0f ? end : blocked;
        return at(kept);
    }
    // No room between the body and the obstacle on this line.
    return lifted(at(exit));
}

// Tests with no margin and leaves the body out, since a line of sight may pass close to things and
// may end on the rider.
bool CameraClearance::lineFree(const Point3D& from, const Point3D& to) const
{
    const Point3D d = to - from;
    const float length = std::sqrt(d.magsquared());
    if (!(length > kTinyLength))
        return true;
    const float step = std::max(kStep, length / static_cast<float>(kMaxSteps));
    const int samples = static_cast<int>(std::ceil(length / step));
    for (int i = 0; i <= samples; ++i)
        if (insideAny(obstacles, from + d * std::min(1.0f, static_cast<float>(i) * step / length), 0.0f))
            return false;
    float hit = 0.0f;
    return !(rayBlock && rayBlock(from, d / length, length, hit));
}

// Slides the look point towards the anchor in tenths until the eye can see it; at k 3 it has gone
// 30 % of the way. The anchor itself is returned untested as the last resort.
Point3D CameraClearance::clearLook(const Point3D& eye, const Point3D& anchor, const Point3D& look) const
{
    constexpr int kLookSteps = 10;
    for (int k = 0; k < kLookSteps; ++k) {
        const Point3D p = look + (anchor - look) * (static_cast<float>(k) / kLookSteps);
        if (lineFree(eye, p))
            return p;
    }
    return anchor;
}

// Takes the straight line if it keeps 90 % of the distance, 9 of 10 units for instance. Otherwise
// it tries 30 degrees to either side, then 60, and so on to 180, and stops at the first line that
// keeps enough, so the smallest sufficient turn wins.
Point3D CameraClearance::clearEyeAround(const Point3D& anchor, const Point3D& eye) const
{
    float kept = 0.0f;
    bool climbed = false;
    const Point3D straight = walk(anchor, eye, kept, climbed);
    const Point3D d = eye - anchor;
    const float wanted = kKeptShare * std::sqrt(d.magsquared());
    if (!climbed && kept >= wanted)
        return straight;
    // The side that keeps the most of the distance on a clear line; a climb only when no side
    // has a line at all.
    Point3D best = straight;
    // -1 marks a climb, so that a line of any length beats it.
    float bestKept = climbed ? -1.0f : kept;
    for (int k = 1; k <= kSwingSteps; ++k)
        for (int side = 1; side >= -1; side -= 2) {
            if (k == kSwingSteps && side < 0)
                continue; // 180 degrees only once
            const Point3D turned = anchor + turnedAboutY(d, static_cast<float>(side * k) * kClearancePi / kSwingSteps);
            const Point3D candidate = walk(anchor, turned, kept, climbed);
            if (climbed)
                continue;
            if (kept >= wanted)
                return candidate;
            if (kept > bestKept) {
                bestKept = kept;
                best = candidate;
            }
        }
    // bestKept is still negative only if every direction ended in a climb. The second pass runs on
    // a copy without crowns, so it cannot recurse again.
    if (bestKept < 0.0f && !isFree(best) && hasCrowns())
        return withoutCrowns().clearEyeAround(anchor, eye);
    return best;
}
