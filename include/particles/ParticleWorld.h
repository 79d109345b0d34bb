#pragma once
// What the particle updaters read of the world around them: the update interval, the weather's
// colours, wind and light, the ground under a point, the camera and the screen. The game's
// answers come from the hub, the weather, the scene's terrain, the physics engine and the camera
// manager; tests install their own world.

#include "utils/Math3D.h"

class ParticleWorld {
  public:
    virtual ~ParticleWorld() = default;

    // The hub's current update interval in ms.
    virtual int updateInterval() const = 0;
    // The first of the weather's three light colours (r, g, b).
    virtual Point3D lightColour() const = 0;
    // The daylight tint of the hour (r, g, b).
    virtual Point3D daylightColour() const = 0;
    virtual Point3D windVector() const = 0;
    // Unit length, pointing from the sun towards the origin.
    virtual Point3D lightDirection() const = 0;
    // The terrain's height at x, z: false with 0 when there is no terrain or the point is off it.
    virtual bool groundHeight(float x, float z, float& height) const = 0;
    // The terrain's normal at x, z: false with (0, 0, 0) when there is no terrain or it is off it.
    virtual bool groundNormal(float x, float z, Point3D& normal) const = 0;
    // Casts a ray from origin straight down and gives the first ground hit; false (hit untouched)
    // when it meets no ground.
    virtual bool groundRayHit(const Point3D& origin, Point3D& hit) const = 0;
    // The camera manager's current camera matrix (the identity without a camera).
    virtual Matrix4 cameraMatrix() const = 0;
    // The modelview matrix the billboards are aligned to (OpenGL's current one in the game).
    virtual Matrix4 viewMatrix() const = 0;
    virtual void screenSize(int& width, int& height) const = 0;
};

// The world the updaters read: the installed one, else the game's.
ParticleWorld& particleWorld();
// Installs a world (not owned); null restores the game's.
void setParticleWorld(ParticleWorld* world);
