#pragma once
// The physical and gameplay figures of one snowboard model, chosen by the board type (the rider
// configuration's unlocked board, 1..11). The rider builds its board's physics description from
// it when it is activated; the outfit screens show its handling and speed ratings.

struct BoardPhysicParams;
struct Point3D;

struct BoardSpecs {
    static constexpr int kFirstType = 1;
    static constexpr int kLastType = 11;
    static constexpr float kMass = 80.0f;
    static constexpr float kFactor = 1.0f;

    float length = 0.0f;    // m
    float thickness = 0.0f; // m
    float width = 0.0f;     // m
    float mass = kMass;
    float factors[4] = {kFactor, kFactor, kFactor, kFactor};
    float linearDampingBase = 0.0f;  // the board model scales it by 10 and the requested value
    float angularDampingBase = 0.0f; // scaled by the requested value
    float handling = 0.0f;           // 0..1 rating
    float speed = 0.0f;              // 0..1 rating

    // Fills every field from the board table; a type outside 1..11 gets the default row.
    void setBoardType(unsigned type);

    // The board physic model's description: mass, half extents (width/2, thickness/2, length/2),
    // the damping bases, the centre ball raised 0.5, the given start position and no rotation.
    void fillPhysicParams(BoardPhysicParams& out, const Point3D& position) const;
};
