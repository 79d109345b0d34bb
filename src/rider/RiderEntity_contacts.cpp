// Between the board's physics and the rider: contact reports, ground reports of board, ragdoll
// and hands, and the model's pose. The snow sprays, edge points, tracks, rock bails and the
// leaning, sinking pose are the riding rules' (filled with them).
#include "rider/RiderEntity.h"

#include "rider/RiderGamePlayParams.h"
#include "rider/RiderServices.h"
#include "utils/Log.h"

#include <cmath>

namespace {

constexpr float kEdgeHalfWidth = 0.1f;
constexpr float kHandTrackWidth = 0.15f;
constexpr float kTrackLift = 0.01f;

float groundUnder(const Point3D& p)
{
    float h = 0.0f;
    RiderServices& s = riderServices();
    if (s.groundHeight)
        s.groundHeight(p.x, p.z, h);
    return h;
}

} // namespace

void RiderEntity::addContactPoint(int ball, const Point3D& position, const Point3D& normalForce,
                                  const Point3D& frictionForce)
{
    contacts_.push_back(ContactRecord{position, normalForce, frictionForce, ball});
}

void RiderEntity::updateBoardBase(int kind, const Point3D& point, const Point3D&)
{
    RiderGamePlayParams* params = getParams();
    if (!params)
        return;
    params->physics().fakeBodyTouch = false;
    if (kind == kNoBoardBase) {
        hitObstacle_ = true;
        return;
    }
    hitObstacle_ = false;
    const Point3D r = getRight();
    Point3D a, b;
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

void RiderEntity::addTrackNode(const Point3D&, const Point3D&, int)
{
    boardTrackOn_ = true;
    // FIXME: hand tracks (kinds 1 and 3) go into the terrain's snow-trail store once it exists.
}

void RiderEntity::processContacts()
{
    RiderGamePlayParams* params = getParams();
    int count = 0;
    Point3D normalSum, frictionSum;
    for (const ContactRecord& c : contacts_) {
        // The first contact of each kind counts; kinds beyond the marks are not the board's.
        if (c.kind < 0 || c.kind >= kMaxContactKinds || contactKindMarks_[c.kind])
            continue;
        contactKindMarks_[c.kind] = true;
        ++count;
        normalSum += c.normalForce;
        frictionSum += c.frictionForce;
    }
    params->airGround().setContacts(count, std::sqrt(normalSum.magsquared()));
    contacts_.clear();
}

// The leaning, sinking pose follows with the riding rules; until then the model stands as the
// board does (the local matrix is the world matrix).
void RiderEntity::updateModelPose(bool) {}
