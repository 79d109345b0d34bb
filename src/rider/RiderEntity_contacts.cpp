// Between the board's physics and the rider: contact reports, ground reports of board, ragdoll
// and hands, the edge points and tracks, sprays, rock bails, and the leaning, sinking pose.
#include "rider/RiderEntity.h"

#include "RiderTick.h"

#include "physic/RiderTriggerPhysicModel.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderServices.h"
#include "rider/RiderSnowMarks.h"
#include "terrain/SnowTrack.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kEdgeHalfWidth = 0.1f;
constexpr float kHandTrackWidth = 0.15f;
// Raises track points slightly above the sampled ground height.
constexpr float kTrackLift = 0.01f;
constexpr float kImpactPerForce = 0.01f;
constexpr float kMissingEdgeOffset = 0.2f;
constexpr int kRock = 1;
constexpr int kIce = 2;
constexpr float kRockShare = 0.5f;
constexpr float kIceShare = 0.6f;
constexpr float kTrackWidthPerSpeed = 10.0f;

float groundUnder(const Point3D& p)
{
    float h = 0.0f;
    RiderServices& s = riderServices();
    if (s.groundHeight)
        s.groundHeight(p.x, p.z, h);
    return h;
}

bool hasTerrain()
{
    RiderServices& s = riderServices();
    return s.hasTerrain && s.hasTerrain();
}

RiderSnowMarks& snowMarks()
{
    static RiderSnowMarks none;
    RiderServices& s = riderServices();
    return s.snowMarks ? *s.snowMarks : none;
}

Point3D flat(Point3D v)
{
    v.y = 0.0f;
    return v.unit();
}

bool isNan(const Point3D& p)
{
    return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z);
}

bool isZero(const Point3D& p)
{
    return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f;
}

} // namespace

bool RiderEntity::surfaceAt(float x, float z, int& kind, float& share)
{
    RiderServices& s = riderServices();
    // Without the hook this returns false and leaves kind and share as they were, so callers
    // either preset them or check the result.
    return s.surfaceType && s.surfaceType(x, z, kind, share);
}

void RiderEntity::addContactPoint(int ball, const Point3D& position, const Point3D& normalForce,
                                  const Point3D& frictionForce)
{
    // Kinds index the per-tick marks; one beyond them would write past the marks.
    if (ball < 0 || ball >= kMaxContactKinds) {
        logMessage(LOG_PROGRESS, "RiderEntity: contact kind %d ignored (0..%d)", ball, kMaxContactKinds - 1);
        return;
    }
    // Only queued here; processContacts uses up the list and empties it.
    contacts_.push_back(ContactRecord{position, normalForce, frictionForce, ball});
}

void RiderEntity::updateBoardBase(int kind, const Point3D& point, const Point3D&)
{
    RiderGamePlayParams* params = getParams();
    if (!params)
        return;
    // Cleared on every report and set again below only for the two ground kinds, so the flag
    // reflects the latest report.
    params->physics().fakeBodyTouch = false;
    if (kind == kNoBoardBase) {
        hitObstacle_ = true;
        return;
    }
    hitObstacle_ = false;
    const Point3D r = getRight();
    Point3D a, b;
    // The centre ball's strip reaches 0.1 to each side of the point, 0.2 in all; other kinds run
    // 0.15 to the right from the point.
    if (kind == kCentreBallOnGround) {
        a = point - r * kEdgeHalfWidth;
        b = point + r * kEdgeHalfWidth;
    } else {
        a = point;
        b = point + r * kHandTrackWidth;
    }
    a.y = groundUnder(a) + kTrackLift;
    b.y = groundUnder(b) + kTrackLift;
    if (kind == kCentreBallOnGround || kind == kOtherOnGround)
        params->physics().fakeBodyTouch = true;
    addTrackNode(a, b, kind);
}

void RiderEntity::addTrackNode(const Point3D& a, const Point3D& b, int kind)
{
    boardTrackOn_ = true;
    int track = -1;
    if (kind == kEdgeTrackKind)
        track = RiderSnowMarks::kEdgeTrack;
    else if (kind == 1)
        track = RiderSnowMarks::kHandTrack1;
    else if (kind == 3)
        track = RiderSnowMarks::kHandTrack3;
    // Kinds without a track leave -1 and draw nothing, although boardTrackOn_ has already been
    // set.
    if (track < 0 || !hasTerrain())
        return;
    const RiderGamePlayParams* params = getParams();
    const float s = params ? params->speed().getNormalizedSpeed() : 0.0f;
    // The width is 1 at rest; a normalized speed of 0.5 gives 10 * 0.5 + 1 = 6.
    const float width = kTrackWidthPerSpeed * s + 1.0f;
    if (tracks_[track])
        tracks_[track]->addNode(a, b, width);
    snowMarks().addTrackNode(track, a, b, width);
}

// Turns the tick's queued contacts into air or ground state, impact, rock bails and the edge
// track. In the air it stops after the impact, so the stored edge points keep their last ground
// values.
void RiderEntity::processContacts()
{
    RiderGamePlayParams* params = getParams();
    if (!params)
        return;
    const Point3D v = flat(params->physics().getVelocity());
    const Point3D r = flat(getRight());
    const Point3D p = getPosition();
    const RiderControlParams& control = params->control();
    for (bool& mark : contactKindMarks_)
        mark = false;

    // 1-2: the first contact of each kind counts; the contacts furthest across the travel on
    // each side of the board are its edge points.
    int count = 0;
    Point3D normalSum, frictionSum, right, left;
    // The score below runs from 0 to 1, so starting at -1 lets the first contact on a side win. An
    // equal score later does not replace it.
    float bestRight = -1.0f, bestLeft = -1.0f;
    for (const ContactRecord& c : contacts_) {
        if (contactKindMarks_[c.kind])
            continue;
        contactKindMarks_[c.kind] = true;
        Point3D d = c.point - p;
        d = flat(d);
        const float side = d.dot(r);
        // Both vectors are flat and of unit length. A contact straight across the travel scores 1,
        // one in line with it 0, and one at 60 degrees 1 - 0.5 = 0.5.
        const float cross = 1.0f - std::fabs(d.dot(v));
        if (side > 0.0f && cross > bestRight) {
            bestRight = cross;
            right = c.point;
        } else if (side <= 0.0f && cross > bestLeft) {
            bestLeft = cross;
            left = c.point;
        }
        ++count;
        normalSum += c.normalForce;
        frictionSum += c.frictionForce;
        int kind = 0;
        float share = 0.0f;
        surfaceAt(c.point.x, c.point.z, kind, share);
        snowMarks().spraySurface(kind, c.point, params->physics().driftFactor, control.steer,
                                 params->physics().getVelocity());
    }

    // 3-4: air or ground, impact.
    const float normal = std::sqrt(normalSum.magsquared());
    // Reported even with no contacts, since that is how the rider comes to be in the air. It must
    // precede the isOnAir test below.
    params->airGround().setContacts(count, normal);
    // Friction of 200 and a normal force of 300 add 2 + 3 = 5. These are the lengths of the summed
    // vectors, so opposing forces cancel.
    if (count > 0)
        params->impact().addImpact(kImpactPerForce * std::sqrt(frictionSum.magsquared()) + kImpactPerForce * normal,
                                   false, rider::tickLength());
    // Emptied before the return for air, or these contacts would count again next tick.
    contacts_.clear();
    if (params->airGround().isOnAir())
        return;

    // 5: riding onto rock is a bail.
    int kind = 0;
    float share = 0.0f;
    if (surfaceAt(p.x, p.z, kind, share) && kind == kRock && share > kRockShare) {
        CrashParams& crash = params->crash();
        // Said once, as the other bail reasons are: the rock is asked about every tick.
        if (crash.state == CrashParams::kRiding && !crash.dead && !crash.grace)
            logMessage(LOG_PROGRESS, "bailed because of: rock under the board (%.0f %% rock at %.1f %.1f)",
                       share * 100.0f, p.x, p.z);
        // Called on every tick over rock; only the message above is limited to the first.
        crash.bail();
    }

    // 6-7: the edge points on the ground.
    if (isNan(right) || isNan(left)) {
        logMessage(LOG_PROGRESS, "CONTACTPOINTS NAN ALERT !!!!!!!!!!!!!!!");
        right = previousEdgePoints_[0];
        left = previousEdgePoints_[1];
    }
    // Zero means that no contact fell on that side. The point is then made from the other one, 0.2
    // away along both world x and z.
    if (isZero(right))
        right = left + Point3D(kMissingEdgeOffset, 0.0f, kMissingEdgeOffset);
    else if (isZero(left))
        left = right + Point3D(kMissingEdgeOffset, 0.0f, kMissingEdgeOffset);
    right.y = groundUnder(right);
    left.y = groundUnder(left);
    // Stored before the track is narrowed, so the parameters hold the edge points as touched.
    params->rightEdgePoint = right;
    params->leftEdgePoint = left;

    // 8: the edge track, drawn in as the board slides.
    const Point3D e = getRight().unit() * kEdgeHalfWidth;
    // Steer 0.5 and drift 0.8 give 0.4, so each end moves 0.1 * 0.4 = 0.04 towards the other.
    // Without steer or drift the track keeps its full width.
    const float k = std::fabs(control.steer) * control.drift;
    right -= e * k;
    left += e * k;
    // One end on enough rock or ice drops the whole piece of track, not just that end.
    bool suppressed = false;
    for (const Point3D* q : {&right, &left}) {
        if (!surfaceAt(q->x, q->z, kind, share))
            continue;
        if (kind == kRock && share > kRockShare) {
            logMessage(LOG_TRACE, "rock: no track");
            suppressed = true;
        } else if (kind == kIce && share > kIceShare) {
            logMessage(LOG_TRACE, "ice: no track");
            suppressed = true;
        }
    }
    right.y += kTrackLift;
    left.y += kTrackLift;
    if (hasTerrain() && !suppressed)
        addTrackNode(right, left, kEdgeTrackKind);
    // Kept after narrowing and lifting; if they replace a NaN pair, their heights are sampled
    // again.
    previousEdgePoints_[0] = right;
    previousEdgePoints_[1] = left;
}
