/*
 * Turns a board type number into dimensions, damping and ratings from a fixed table, then hands
 * the physical part to the board's physics parameters. setBoardType selects the row, and
 * fillPhysicParams copies whatever values are set at that moment, so the type has to be chosen
 * first.
 */
#include "rider/BoardSpecs.h"

#include "physic/BoardPhysicModel.h"

namespace {

struct BoardRow {
    float length, thickness, width, linearDamping, angularDamping, handling, speed;
};

// Longer, lighter-damped boards rate higher on speed; the angular damping base (how stiffly the
// board resists turning) is highest on types 1 and 11.
constexpr BoardRow kBoards[BoardSpecs::kLastType + 1] = {
    {1.425f, 0.015f, 0.27f, 0.1f, 1.0f, 1.0f, 1.0f}, // default (any type outside 1..11)
    {1.24f, 0.015f, 0.259f, 0.165f, 1.5f, 0.5f, 0.5f},  {1.15f, 0.015f, 0.251f, 0.165f, 1.2f, 0.6f, 0.5f},
    {1.09f, 0.015f, 0.244f, 0.15f, 1.2f, 0.6f, 0.6f},   {1.17f, 0.015f, 0.251f, 0.12f, 1.0f, 0.6f, 0.7f},
    {1.22f, 0.015f, 0.249f, 0.12f, 1.0f, 0.7f, 0.7f},   {1.26f, 0.015f, 0.26f, 0.1f, 1.2f, 0.6f, 0.8f},
    {1.175f, 0.015f, 0.259f, 0.12f, 0.75f, 0.8f, 0.6f}, {1.295f, 0.015f, 0.269f, 0.12f, 1.0f, 0.7f, 0.7f},
    {1.185f, 0.015f, 0.245f, 0.12f, 0.8f, 1.0f, 0.7f},  {1.295f, 0.016f, 0.266f, 0.08f, 1.0f, 0.9f, 0.9f},
    {1.39f, 0.017f, 0.262f, 0.075f, 1.5f, 0.8f, 1.0f},
};

// Offset along the second axis only, the same for each board type.
constexpr float kCentreBallHeight = 0.5f;

} // namespace

void BoardSpecs::setBoardType(unsigned type)
{
    // The range test keeps the index inside the table; type 0 or 12 gets the default row.
    const BoardRow& row = (type >= kFirstType && type <= kLastType) ? kBoards[type] : kBoards[0];
    length = row.length;
    thickness = row.thickness;
    width = row.width;
    // Mass and factors are the same for all types; only the row values differ.
    mass = kMass;
    for (float& f : factors)
        f = kFactor;
    linearDampingBase = row.linearDamping;
    angularDampingBase = row.angularDamping;
    handling = row.handling;
    speed = row.speed;
}

void BoardSpecs::fillPhysicParams(BoardPhysicParams& out, const Point3D& position) const
{
    out.mass = mass;
    out.startPosition = position;
    Matrix4::setIdentity(out.startOrientation);
    // The physics side takes half extents: the default width of 0.27 becomes 0.135. Handling and
    // speed are not passed on.
    out.halfWidth = width / 2.0f;
    out.halfThickness = thickness / 2.0f;
    out.halfLength = length / 2.0f;
    out.centreBallOffset = Point3D(0.0f, kCentreBallHeight, 0.0f);
    out.linearDampingBase = linearDampingBase;
    out.angularDampingBase = angularDampingBase;
}
