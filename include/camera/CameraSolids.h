#pragma once
// The solid things a camera keeps its eye out of, in the few simple shapes the cameras test
// against: the parts of the followed rider's body (capsules), world objects (boxes) and trees (a
// trunk and a cone of branches round one vertical axis).

#include "utils/Math3D.h"

struct CameraSolid {
    enum Kind { kCapsule, kBox, kTree };
    Kind kind = kCapsule;
    // kCapsule: the segment a..b and the radius round it (a == b gives a sphere).
    // kBox: the corners a (smallest) and b (largest).
    // kTree: a is the foot of the trunk; radius is the crown's radius at its base.
    Point3D a, b;
    float radius = 0.0f;
    // kTree: the trunk's radius and the world heights of the crown's base and of the top.
    float trunkRadius = 0.0f, crownBase = 0.0f, top = 0.0f;

    static CameraSolid capsule(const Point3D& a, const Point3D& b, float radius);
    static CameraSolid box(const Point3D& lo, const Point3D& hi);
    static CameraSolid tree(const Point3D& foot, float trunkRadius, float crownBase, float crownRadius, float top);

    // Whether p lies inside the solid grown by margin on every side.
    bool contains(const Point3D& p, float margin) const;
    // The horizontal centre and radius of a vertical cylinder that holds the solid (for a quick
    // rejection before contains).
    void horizontalBounds(float& x, float& z, float& r) const;
};
