#pragma once
// What the cameras need of the running game, behind one narrow interface so that the manager and
// its cameras are built and tested without the hub: the update interval, the screen, the entities
// they follow (read as one small view), the ground, the input engine (free camera, zoom actions,
// the mouse of the editor cameras) and physics (the camera sphere, ray casts). The hub installs
// the real one; tests script their own.

#include "camera/CameraSolids.h"
#include "utils/Math3D.h"

#include <string>
#include <vector>

class AbstractController;
class InputEngine;
class PhysicEngine;

// What the chase cameras read of a rider each tick.
struct RiderMotion {
    Point3D ragdollUp{0.0f, 1.0f, 0.0f}; // normalised up vector of the ragdoll
    Point3D velocity;                    // m/s
    float driftFactor = 0.0f;            // 0 board along the travel .. 1 fully sideways
    int speedRange = 0;                  // 0..6
    float steer = 0.0f;                  // -1..1
    float fakeyFactor = 1.0f;            // +1 regular, -1 fakey
    Point3D boardVelocity;               // linear velocity of the board's body (m/s)
    // The body's parts where they are now (empty while it has none): no eye goes inside.
    std::vector<CameraSolid> body;
};

// One look at the followed entity: its place, its axes (after its axes were refreshed), when it
// is a rider its motion, and when it is the helicopter its hover sway.
struct CameraTarget {
    Point3D position;
    Point3D forward{0.0f, 0.0f, 1.0f};
    Point3D up{0.0f, 1.0f, 0.0f};
    Point3D right{1.0f, 0.0f, 0.0f};
    bool isRider = false;
    RiderMotion rider;
    // The offset the helicopter's hover sway adds to it where it is drawn (zero for others).
    Point3D sway;
};

// An entity that the cameras can follow as a rider. The rider entity (through its gameplay
// parameters) and test doubles implement it; the hub's services look for it on the scene entity.
class RiderMotionSource {
  public:
    virtual ~RiderMotionSource() = default;
    virtual void getRiderMotion(RiderMotion& out) const = 0;
};

// An entity that sways while it hovers (the helicopter); the cameras that look out of it add the
// sway to their eye.
class HoverSwaySource {
  public:
    virtual ~HoverSwaySource() = default;
    virtual Point3D getSwayOffset() const = 0;
};

// The ground under the cameras ("Terrain").
class CameraGround {
  public:
    virtual ~CameraGround() = default;
    // The ground height at (x, z); false where there is none (off the field).
    virtual bool height(float x, float z, float& h) const = 0;
    // The first ground hit of the ray from origin along the unit direction; false without one.
    virtual bool pickRay(const Point3D& origin, const Point3D& direction, Point3D& hit) const = 0;
    // The ground normal averaged over 5 x 5 points spacing apart around p (points off the field
    // left out), unit length; (0, 1, 0) where none is on the field. This default derives the
    // normals from height differences.
    virtual Point3D averagedNormal(const Point3D& p, float spacing) const;
};

class CameraServices {
  public:
    virtual ~CameraServices() = default;
    // The hub's update interval in milliseconds (8 at the normal tick).
    virtual int updateInterval() const = 0;
    // The game tick count.
    virtual int gameTicks() const { return 0; }
    // The screen size in pixels (0 x 0 without a window).
    virtual void screenSize(int& width, int& height) const = 0;
    // Fills out for the scene entity of that name; false when there is none.
    virtual bool findTarget(const std::string& name, CameraTarget& out) = 0;
    // The scene's terrain, or null without one.
    virtual const CameraGround* ground() = 0;
    // The input engine (free camera) and physics (the camera sphere); null when not there.
    virtual InputEngine* input() { return nullptr; }
    virtual PhysicEngine* physics() { return nullptr; }
    // Takes the front queued input action when it is name (the input engine's isAction); false
    // without an input engine.
    virtual bool isAction(const std::string& name);
    // The camera control handler's controller (mouse motion and buttons); null without one.
    virtual AbstractController* cameraController();
    // The first hit of the endless ray from origin along direction on an actor of that object
    // type; false without physics or such a hit.
    virtual bool raycastHit(const Point3D& origin, const Point3D& direction, int objectType, Point3D& hit);
    // The physics' terrain ray: when ground lies on the ray within distance, position moves to
    // where that operation puts it (set back along the ray from the hit) and true is returned.
    // Without physics nothing moves (false).
    virtual bool raycastTerrain(Point3D& position, const Point3D& direction, float distance);
    // Appends the solid things whose place lies within reach of p (horizontally): tree trunks and
    // crowns. None by default.
    virtual void solidsNear(const Point3D& p, float reach, std::vector<CameraSolid>& out)
    {
        (void)p;
        (void)reach;
        (void)out;
    }
    // The distance along the unit direction from origin to the first solid world object within
    // length (the physics' rocks, buildings, logs, ice blocks and the helicopter); false without
    // one or without physics.
    virtual bool solidOnRay(const Point3D& origin, const Point3D& direction, float length, float& distance);
    // True while a GL context is current, so that the projection is also loaded into GL.
    virtual bool hasGL() const { return false; }
};
