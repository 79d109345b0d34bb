#pragma once
// Keeps a camera's eye out of solid things: the followed rider's own body, tree trunks and
// crowns, and the solid world objects. The cameras compute their eye as usual, then hand it here
// with an anchor, a point on the followed rider the camera looks at or from: an eye inside the
// body moves out along the line from the anchor, an eye behind or inside an obstacle moves in
// along that line to just before it, and when the body and an obstacle leave no room on the line
// the eye climbs until it is free. The margin keeps solids beyond the near clipping plane, so no
// model is cut open in the view.

#include "camera/CameraSolids.h"

#include <functional>
#include <vector>

class CameraServices;
struct CameraTarget;

struct CameraClearance {
    // Room kept between the eye and any solid: a little more than the near plane's corner
    // distance (0.5 ahead, 60 degrees of view), so that nothing near is clipped open.
    static constexpr float kMargin = 0.6f;
    // Finest step along the line; long lines use 1/kMaxSteps of their length.
    static constexpr float kStep = 0.05f;
    static constexpr int kMaxSteps = 400;
    // How far out of the body an eye may be pushed, and how high it may climb.
    static constexpr float kMaxPushOut = 3.0f;
    static constexpr float kMaxLift = 4.0f;
    static constexpr float kLiftStep = 0.1f;

    // The followed rider's body: the eye stays outside it; the line from the anchor crosses it.
    std::vector<CameraSolid> body;
    // Everything else solid near the view.
    std::vector<CameraSolid> obstacles;
    // Solids known only to a ray test (the physics' world objects): the distance along the unit
    // direction to the first one within length. Optional.
    std::function<bool(const Point3D& origin, const Point3D& direction, float length, float& distance)> rayBlock;
    float margin = kMargin;

    // Collects the target's body and the solids the services know within reach of the anchor.
    void gather(CameraServices& services, const CameraTarget& target, const Point3D& anchor, float reach);
    bool empty() const { return body.empty() && obstacles.empty() && !rayBlock; }
    // Whether p is clear of the body and the obstacles (the ray test is not asked).
    bool isFree(const Point3D& p) const;

    // The eye moved out of every solid along the line from the anchor (see above); the eye itself
    // when it is clear and nothing stands between it and the body.
    Point3D clearEye(const Point3D& anchor, const Point3D& eye) const;
    // As clearEye; when the line is blocked well short of the eye, other lines round the
    // vertical through the anchor (30 degree steps, nearest first) are tried and the first that
    // keeps nine tenths of the distance is taken, else the one that keeps the most; the eye
    // climbs only when no line has room beside the body. Where no place is free, the trees'
    // crowns are left out and only their trunks kept clear.
    Point3D clearEyeAround(const Point3D& anchor, const Point3D& eye) const;

    // Whether the sight line from one point to another passes no obstacle (the body is not asked:
    // the line to the rider may end in it).
    bool lineFree(const Point3D& from, const Point3D& to) const;
    // The point an eye should look at so that no obstacle fills the view: look itself when its
    // sight line is free, else the first point from look towards the anchor with a free line,
    // else the anchor.
    Point3D clearLook(const Point3D& eye, const Point3D& anchor, const Point3D& look) const;

  private:
    bool hasCrowns() const;
    // The same with the trees' crowns left out (their trunks stay): the last resort when no
    // place near the body is free of branches.
    CameraClearance withoutCrowns() const;
    // clearEye, also telling how far along the line the eye stayed and whether it had to climb.
    Point3D walk(const Point3D& anchor, const Point3D& eye, float& kept, bool& climbed) const;
};
