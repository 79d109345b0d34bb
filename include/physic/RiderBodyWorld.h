#pragma once
// The questions the rider's body models ask of the world around them: is an entity of that name
// in the scene, where is the ground under a point, and where does a ray meet static ground. The
// models take the running game's answers (RiderBodyWorld::game, installed by the hub); tests hand
// in their own.

#include "utils/Math3D.h"

#include <functional>
#include <string>

class PhysicEngine;

struct RiderBodyWorld {
    // Whether a scene object of that name exists (names compare without case).
    std::function<bool(const std::string& name)> hasObject;
    // The terrain's height and normal under (x, z); false off the terrain or without one.
    std::function<bool(float x, float z, float& height, Point3D& normal)> groundHeightAndNormal;
    // The first static ground a ray from origin along direction meets: its point and distance.
    std::function<bool(const Point3D& origin, const Point3D& direction, Point3D& point, float& distance)> groundRay;

    // Empty answers count as "not in the scene", "no ground" and "no hit".
    bool isInScene(const std::string& name) const { return hasObject && hasObject(name); }
    bool groundAt(float x, float z, float& height, Point3D& normal) const
    {
        return groundHeightAndNormal && groundHeightAndNormal(x, z, height, normal);
    }
    bool castGroundRay(const Point3D& origin, const Point3D& direction, Point3D& point, float& distance) const
    {
        return groundRay && groundRay(origin, direction, point, distance);
    }

    // A ground ray through the engine's ray cast (the engine must outlive the world).
    static void useEngineRays(RiderBodyWorld& world, PhysicEngine& engine);
    // A ray cast on the engine (null: no hit).
    static bool castOnEngine(PhysicEngine* engine, const Point3D& origin, const Point3D& direction, Point3D& point,
                             float& distance);
    // The running game's scene and terrain (the answers the hub installed); empty answers without.
    static RiderBodyWorld game();
    // Makes the answers game() gives (null: empty ones).
    static void install(RiderBodyWorld (*make)());
};
