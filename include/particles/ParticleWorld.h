#pragma once
// What the particle updaters read of the world around them: the update interval, the weather's
// colours, wind and light, the ground under a point, the camera and the screen. The game's
// answers come from the weather, the scene's terrain, the physics engine and the camera manager,
// which the hub supplies while it runs; tests install their own world.

#include "utils/Math3D.h"

class PhysicEngine;
class SceneView;
class Terrain;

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

// The game's answers: the weather's colours, wind and light, GL's modelview matrix, and the
// terrain, physics, camera, update interval and screen the running game supplies through the hooks
// below (the hub overrides them; without a game there are none: 8 ms, 800 x 600).
class GameParticleWorld : public ParticleWorld {
  public:
    int updateInterval() const override;
    Point3D lightColour() const override;
    Point3D daylightColour() const override;
    Point3D windVector() const override;
    Point3D lightDirection() const override;
    bool groundHeight(float x, float z, float& height) const override;
    bool groundNormal(float x, float z, Point3D& normal) const override;
    bool groundRayHit(const Point3D& origin, Point3D& hit) const override;
    Matrix4 cameraMatrix() const override;
    Matrix4 viewMatrix() const override;
    void screenSize(int& width, int& height) const override;

  protected:
    virtual Terrain* terrain() const { return nullptr; }
    virtual PhysicEngine* physics() const { return nullptr; }
    virtual SceneView* sceneView() const { return nullptr; }
    // False: no running game, the defaults stand.
    virtual bool tickLength(int& milliseconds) const
    {
        (void)milliseconds;
        return false;
    }
    virtual bool screen(int& width, int& height) const
    {
        (void)width;
        (void)height;
        return false;
    }
};

// The world the updaters read: the installed one, else the default (the hub's while it runs, else
// a game world without a game).
ParticleWorld& particleWorld();
// Installs a world (not owned); null restores the default.
void setParticleWorld(ParticleWorld* world);
// Sets the default world (not owned; the hub's); null: a game world without a game.
void setDefaultParticleWorld(ParticleWorld* world);
