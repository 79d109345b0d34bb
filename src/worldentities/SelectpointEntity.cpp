#include "worldentities/SelectpointEntity.h"

#include "entity/EntityFactory.h"
#include "mesh/MeshConfigManager.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "utils/MathLib.h"
#include "worldentities/DropPointMessages.h"
#include "worldentities/DropZoneLabel.h"
#include "worldentities/HudEntity.h"
#include "worldentities/WorldEntityServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

QB_REGISTER_ENTITY(SelectpointEntity, "SelectPoint")

namespace {

const char* const kLabelEntityName = "currenttarget";
const char* const kDropZoneText = "Freeride Drop Zone";
constexpr float kLabelOffsetY = 30.0f;
constexpr float kSlopeNormalSpacing = 1.0f;
constexpr float kDifficultyNormalSpacing = 16.0f;
constexpr int kDifficultyPatchHalf = 2; // 4 x 4 vertices
constexpr float kDifficultyCap = 0.25f;
constexpr float kMinDropNormalY = 0.35f;
constexpr float kRadiusMargin = 100.0f;
constexpr std::uint8_t kSurfaceSnow = 0;
// What the rider does after the drop: the helicopter hovers this high over the snow as it lets
// the rider go, the flying start keeps the board from the player for its first seconds, and a
// player needs about a second more to steer away from what lies ahead.
constexpr float kDropHeight = 10.0f;
constexpr float kGravity = 9.81f;
constexpr float kHandsOffSeconds = 3.0f;
constexpr float kReactSeconds = 1.0f;
// How far from the point the board comes down: the door beside the helicopter's middle and the
// push out of it while the rider falls.
constexpr float kLandingSpread = 6.0f;
// The ground is asked every this many metres (half a cell of the field).
constexpr float kGroundSampleStep = 2.0f;
// A normal this near to upright has no fall line to follow.
constexpr float kFlatNormal = 0.01f;

const EntityGround& ground()
{
    return *worldEntityServices().ground();
}

EntityCameraView cameraView()
{
    EntityCameraView view;
    worldEntityServices().cameraView(view);
    return view;
}

} // namespace

SelectpointEntity::SelectpointEntity()
{
    logOutput(LOG_DEBUG, "SelectpointEntity: Constructor:%s\n", getName().c_str());
    setRenderOrder(6);
    markerVisible_ = 0;
}

SelectpointEntity::~SelectpointEntity()
{
    updateTargetLabel();
    if (HudEntity* hud = dynamic_cast<HudEntity*>(labelEntity_.get()))
        hud->setWindow(nullptr); // the label's window goes with the label
    logMessage(LOG_DEBUG, "SelectpointEntity: Destructor %s", getName().c_str());
}

void SelectpointEntity::Init(const char*, float, float, float)
{
    logMessage(LOG_DEBUG, "SelectpointEntity: Init");
    labelEntity_ =
        EntityFactory::instance()->createEntity("HudEntity", kLabelEntityName, "", Point3D(), nullptr, nullptr);
    if (!labelEntity_)
        QB_FATAL("HudLabel_");
    worldEntityServices().addToScene(labelEntity_.get());
    riderBase_ = worldEntityServices().riderBaseCamp();
}

// ---- rules ----------------------------------------------------------------------------------------

bool SelectpointEntity::isInsidePlayArea(const Point3D& p)
{
    return p.x >= -kPlayArea && p.x <= kPlayArea && p.z >= -kPlayArea && p.z <= kPlayArea;
}

int SelectpointEntity::distanceClass(float d)
{
    if (d < kNearDistance)
        return 0;
    return d <= kFarDistance ? 1 : 2;
}

int SelectpointEntity::slopeDegrees(const Point3D& n)
{
    return static_cast<int>(std::acos(std::clamp(n.y, -1.0f, 1.0f)) * 180.0f / 3.1415927f);
}

int SelectpointEntity::steepnessAngle(const Point3D& n)
{
    return static_cast<int>(std::asin(1.0f - n.y) * 180.0f / 3.1415927f);
}

bool SelectpointEntity::isRideableGround(std::uint8_t kind, float share)
{
    return !(kind == kSurfaceRock && share > kMostRockShare);
}

float SelectpointEntity::heliCeiling(int baseCamp)
{
    // The outfit's table, so the ceiling and the base camps it belongs to cannot drift apart.
    return static_cast<float>(heliBaseMaxHeight(baseCamp));
}

float SelectpointEntity::difficultyRating(float difference, std::string& label)
{
    const float r = std::min(difference, kDifficultyCap) * 4.0f;
    if (r < 0.2f)
        label = "Virgin Powderfield";
    else if (r < 0.8f)
        label = "Modest Terrain";
    else
        label = "Difficult Terrain";
    return r;
}

float SelectpointEntity::dropHeading(Point3D& p)
{
    Matrix4 frame = ground().slopeFrame(p);
    Matrix4 turn;
    Matrix4::fromEuler(turn, 0.0f, static_cast<float>(-M_PI / 2.0), 0.0f);
    Matrix4::multiply(frame, frame, turn);
    return getEulerOutof(frame, kEulerHeading);
}

std::string SelectpointEntity::challengeText(const std::string& bestPlayer, float heightDifference)
{
    // The name comes from the course file or the network: keep printable bytes only, capped.
    std::string name;
    for (char c : bestPlayer) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f && name.size() < kMaxPlayerNameLength)
            name += c;
    }
    return "Click to challenge '" + name + "' who did " + std::to_string(static_cast<int>(heightDifference)) +
           " heightmeter ?";
}

// ---- picking --------------------------------------------------------------------------------------

bool SelectpointEntity::getScreenRay(float x, float y, Point3D& origin, Point3D& direction)
{
    EntityCameraView view;
    const bool haveView = worldEntityServices().cameraView(view);
    const float w = static_cast<float>(view.viewport[2]), h = static_cast<float>(view.viewport[3]);
    direction = view.rayDirection(x * w, h - y * h);
    origin = view.eye + (Point3D() - view.back).unit();
    return haveView;
}

bool SelectpointEntity::pickPoint(float x, float y, Point3D& point)
{
    Point3D origin, direction;
    getScreenRay(x, y, origin, direction);
    if (ground().pickRay(origin, direction, point))
        return true;
    point = Point3D();
    return false;
}

// ---- questions ------------------------------------------------------------------------------------

bool SelectpointEntity::checkDropImpact(float x, float y)
{
    Point3D p;
    const bool hit = pickPoint(x, y, p);
    logOutput(LOG_TRACE, "impact: %f %f %f\n", p.x, p.y, p.z);
    // A click on the sky is no drop point (taking the origin let it pass).
    return hit && isInsidePlayArea(p);
}

bool SelectpointEntity::checkHeliMaxHeight(float x, float y) const
{
    Point3D p;
    const bool hit = pickPoint(x, y, p);
    const float ceiling = heliCeiling(riderBase_);
    logOutput(LOG_TRACE, "impact: %f %f %f max heli height: %f\n", p.x, p.y, p.z, ceiling);
    if (hit && ceiling > p.y) {
        logOutput(LOG_TRACE, "heli max height !!!! %f\n", ceiling);
        return true;
    }
    return false;
}

int SelectpointEntity::classifyPickDistance(float x, float y)
{
    Point3D p;
    // Nothing hit lies beyond every distance (taking the origin made the sky "near").
    if (!pickPoint(x, y, p))
        return 2;
    return distanceClass(std::sqrt(p.dist2(cameraView().eye)));
}

bool SelectpointEntity::checkDropSlope(float x, float y)
{
    Point3D p;
    if (!pickPoint(x, y, p))
        return false;
    return steepnessAngle(ground().averagedNormal(p, kSlopeNormalSpacing)) < kMaxDropSlope;
}

float SelectpointEntity::slideReach(const Point3D& normal)
{
    // The rider leaves the helicopter hovering kDropHeight over the snow and falls for t; the
    // slope turns the share sin(a) of its landing speed along the fall line, and gravity pulls
    // it on down the slope (friction only shortens the way) until the player, given the board
    // when the flying start ends and a moment to react, can steer.
    const float sinSlope = std::sqrt(std::max(0.0f, 1.0f - normal.y * normal.y));
    const float fall = std::sqrt(2.0f * kDropHeight / kGravity);
    const float sliding = std::max(0.0f, kHandsOffSeconds - fall) + kReactSeconds;
    const float along = kGravity * fall * sinSlope;
    return along * sliding + 0.5f * kGravity * sinSlope * sliding * sliding;
}

bool SelectpointEntity::rockWhereTheRiderLands(const Point3D& p, Point3D& rock)
{
    const EntityGround& g = ground();
    const auto bails = [&](float x, float z) {
        std::uint8_t kind = kSurfaceSnow;
        float share = 1.0f;
        if (!g.surface(x, z, kind, share) || isRideableGround(kind, share))
            return false;
        float h = p.y;
        g.height(x, z, h);
        rock.set(x, h, z);
        return true;
    };
    // Where the board comes down: around the point as far as the landing spreads.
    for (float dz = -kLandingSpread; dz <= kLandingSpread; dz += kGroundSampleStep)
        for (float dx = -kLandingSpread; dx <= kLandingSpread; dx += kGroundSampleStep)
            if (dx * dx + dz * dz <= kLandingSpread * kLandingSpread && bails(p.x + dx, p.z + dz))
                return true;
    // The first metres down the fall line, the board's track as wide as the landing spreads
    // across it, followed as the slope turns it.
    const float reach = slideReach(g.averagedNormal(p, kSlopeNormalSpacing));
    Point3D at = p;
    for (float walked = 0.0f; walked < reach; walked += kGroundSampleStep) {
        const Point3D n = g.averagedNormal(at, kSlopeNormalSpacing);
        const float across = std::sqrt(n.x * n.x + n.z * n.z);
        if (across < kFlatNormal)
            break; // flat: the board stops here
        const float ux = n.x / across, uz = n.z / across;
        at.x += ux * kGroundSampleStep;
        at.z += uz * kGroundSampleStep;
        g.height(at.x, at.z, at.y);
        for (const float side : {-kLandingSpread, 0.0f, kLandingSpread})
            if (bails(at.x - uz * side, at.z + ux * side))
                return true;
    }
    return false;
}

bool SelectpointEntity::checkDropGround(float x, float y)
{
    Point3D p;
    if (!pickPoint(x, y, p))
        return false;
    Point3D rock;
    if (!rockWhereTheRiderLands(p, rock))
        return true;
    logMessage(LOG_TRACE, "SelectpointEntity: rock at %.1f %.1f %.1f on the way down from %.1f %.1f %.1f", rock.x,
               rock.y, rock.z, p.x, p.y, p.z);
    return false;
}

bool SelectpointEntity::getDropPointInfo(float x, float y, Point3D& point, float& angle, float& heading) const
{
    const bool hit = pickPoint(x, y, point);
    angle = static_cast<float>(slopeDegrees(ground().averagedNormal(point, kSlopeNormalSpacing)));
    Point3D onGround = point;
    heading = dropHeading(onGround);
    return hit;
}

bool SelectpointEntity::checkHeliDropArea(float x, float y)
{
    // Every probe of the scout puts the door figure back to its first animation, hit or miss.
    if (worldEntityServices().resetHeliExitAnimation)
        worldEntityServices().resetHeliExitAnimation();
    Point3D p;
    if (!pickPoint(x, y, p))
        return false;
    std::uint8_t kind = 0;
    if (!ground().surfaceKind(p.x, p.z, kind) || kind != kSurfaceSnow)
        return false;
    const Point3D n = ground().averagedNormal(p, kSlopeNormalSpacing);
    float ceiling = 0.0f, radius = 0.0f;
    if (!worldEntityServices().playingArea(ceiling, radius))
        return false;
    if (p.y > ceiling || std::sqrt(p.x * p.x + p.z * p.z) > radius + kRadiusMargin)
        return false;
    return n.y >= kMinDropNormalY;
}

bool SelectpointEntity::isCursorOnHeli(float x, float y) const
{
    Point3D origin, direction, hit;
    getScreenRay(x, y, origin, direction);
    if (!worldEntityServices().pickHelicopter(origin, direction, hit))
        return false;
    AbstractEntity* heli = EntityFactory::instance()->findEntity("heli0");
    return heli && std::sqrt(hit.dist2(heli->getPosition())) < kHeliPickRange;
}

float SelectpointEntity::rateDropDifficulty(float x, float y, std::string& label) const
{
    Point3D p;
    if (!pickPoint(x, y, p))
        return -1.0f;
    const EntityGround& g = ground();
    constexpr int kSide = 2 * kDifficultyPatchHalf;
    Point3D patch[kSide * kSide];
    g.localPatch(p.x, p.z, kDifficultyPatchHalf, patch);
    const Point3D n0 = g.averagedNormal(p, kDifficultyNormalSpacing);
    Point3D sum;
    for (const Point3D& v : patch) {
        Point3D hit, n;
        if (g.pickRay(Point3D(v.x, v.y + 100.0f, v.z), Point3D(0.0f, -1.0f, 0.0f), hit) && g.normal(hit.x, hit.z, n))
            sum = sum + (n0 - n);
    }
    const float d = (sum * 0.0625f).mag();
    logOutput(LOG_TRACE, "difficulty terrain: %f\n", d);
    return difficultyRating(d, label);
}

int SelectpointEntity::findChallengeAt(float x, float y, std::string& courseName, std::string& text, Point3D& point,
                                       float& heading) const
{
    Point3D origin, direction, buoyPosition;
    getScreenRay(x, y, origin, direction);
    std::string course;
    if (!worldEntityServices().pickBuoy(origin, direction, course, buoyPosition))
        return 0;
    courseName = course;
    std::string best;
    float height = 0.0f;
    int category = 0;
    if (!worldEntityServices().courseChallenge(course, best, height, category))
        return 0;
    text = challengeText(best, height);
    point = buoyPosition;
    float h = 0.0f;
    ground().height(point.x, point.z, h);
    point.y = h;
    Point3D onGround = point;
    heading = dropHeading(onGround);
    logOutput(LOG_TRACE, "challenge found \n");
    return category >= 1 && category <= 4 ? 1 : 0;
}

void SelectpointEntity::postChallengeSelection(float x, float y)
{
    std::string course, text;
    Point3D point;
    float heading = 0.0f;
    if (findChallengeAt(x, y, course, text, point, heading) == 1)
        worldEntityServices().postMessage(new MsgSDP_DropPointSelected_Challenge(course, point, heading));
}

// ---- label and markers ----------------------------------------------------------------------------

void SelectpointEntity::setMarkerColour(float r, float g, float b)
{
    markerColour_[0] = r;
    markerColour_[1] = g;
    markerColour_[2] = b;
}

void SelectpointEntity::showTargetLabel(float x, float y, float z)
{
    updateTargetLabel();
    labelPoint_.set(x, y, z);
    HudEntity* hud = dynamic_cast<HudEntity*>(EntityFactory::instance()->findEntity(kLabelEntityName));
    if (!hud)
        return;
    if (!label_)
        label_ = makeDropZoneLabel();
    hud->setAnchor(x, y, z);
    hud->setWindowOffset(0.0f, kLabelOffsetY, 0.0f);
    hud->setWindow(label_ ? label_->window() : nullptr);
    hud->setActive(true);
    if (label_) {
        label_->setText(kDropZoneText);
        label_->show();
    }
}

void SelectpointEntity::updateTargetLabel()
{
    labelPoint_ = Point3D();
    HudEntity* hud = dynamic_cast<HudEntity*>(EntityFactory::instance()->findEntity(kLabelEntityName));
    if (!hud)
        return;
    hud->setActive(false);
    if (label_)
        label_->hide();
}
