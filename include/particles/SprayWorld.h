#pragma once
// What the snow sprays ask of the world beyond the particle world (particles/ParticleWorld.h):
// the lit colour and the surface kind of the ground, and the camera's near plane with the
// screen projection of the splash hook. The game's answers come from the terrain, the effect
// tools and the camera manager, which the hub supplies while it runs; tests install their own.

#include "utils/Math3D.h"

class Terrain;

#include <cmath>

class SprayWorld {
  public:
    virtual ~SprayWorld() = default;

    // Whether the running world has a terrain.
    virtual bool hasTerrain() const = 0;
    // The surface kind (0 snow, 1 rock, 2 ice) at x, z and the share of that kind around it;
    // kind 0 and share 0 off the terrain or without one.
    virtual void surfaceType(float x, float z, int& kind, float& share) const = 0;
    // The colour of the sunlit ground at x, z (the effect tools' light colour).
    virtual Point3D groundLightColour(float x, float z) const = 0;
    // The camera's view direction and its point on the near plane; false without a camera.
    virtual bool cameraPlane(Point3D& point, Point3D& direction) const = 0;
    // The point in window pixels (origin top left).
    virtual void projectToScreen(const Point3D& p, float& x, float& y) const = 0;
    // The camera's splash hook, given a position in window pixels from the bottom right.
    virtual void splash(float x, float y) = 0;
};

// |v| exactly: Point3D::mag is an estimate (0.2 % off), and the sprays compare speeds with
// thresholds.
inline float sprayLength(const Point3D& v)
{
    return std::sqrt(v.magsquared());
}

// v / |v|, exactly; zero for a zero vector (Point3D::unit gives NaN there).
inline Point3D sprayUnit(const Point3D& v)
{
    const float length = sprayLength(v);
    return length > 0.0f ? v / length : Point3D();
}

// The horizontal perpendicular (-v.z, 0, v.x) of v, normalised; zero when v is vertical or zero.
inline Point3D sprayHorizontalSide(const Point3D& v)
{
    return sprayUnit(Point3D(-v.z, 0.0f, v.x));
}

// The game's answers: the terrain's surface through the terrain() hook, the effect tools' light,
// the GL projection; no camera. The hub overrides the hook and the camera's plane and splash.
class GameSprayWorld : public SprayWorld {
  public:
    bool hasTerrain() const override { return terrain() != nullptr; }
    void surfaceType(float x, float z, int& kind, float& share) const override;
    Point3D groundLightColour(float x, float z) const override;
    bool cameraPlane(Point3D& point, Point3D& direction) const override
    {
        (void)point;
        (void)direction;
        return false;
    }
    void projectToScreen(const Point3D& p, float& x, float& y) const override;
    void splash(float x, float y) override
    {
        (void)x;
        (void)y;
    }

  protected:
    virtual Terrain* terrain() const { return nullptr; }
};

// The installed world, else the default (the hub's while it runs, else a game world without a
// game).
SprayWorld& sprayWorld();
// Installs a world (not owned); null restores the default.
void setSprayWorld(SprayWorld* world);
// Sets the default world (not owned; the hub's); null: a game world without a game.
void setDefaultSprayWorld(SprayWorld* world);
