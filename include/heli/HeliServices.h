#pragma once
// What the helicopter needs of the running game, behind one narrow seam: the physics engine, the
// scene's entities, the ground (height, normal, steepest descent, the downward ray), the update
// interval, its models, its downwash effect and the camera. The defaults are the answers the hub
// installs (installHeliServices), or empty ones without a hub; tests replace entries. Main thread
// only.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <functional>
#include <string>

class AbstractEntity;
class Cal3DObject;
class PhysicEngine;
class Texture;

// The snow blown up under the rotor: a ground whirl and a powder cloud, started and stopped
// together.
class HeliDownwash {
  public:
    virtual ~HeliDownwash() = default;
    // Both whirls emit around the ground point below the helicopter, height above it given.
    virtual void start(const Point3D& ground, float height) = 0;
    virtual void stop() = 0;
    // One engine update of both particle systems.
    virtual void update() = 0;
    // Draws the cloud, then the ground whirl; the caller has loaded the world-space matrix.
    virtual void render() = 0;
};

// How a helicopter part's model is loaded.
enum class HeliModelKind {
    Configured, // mesh sets from the model configuration of the same name
    DoorFigure, // as Configured, but its meshes 1 and 2 hidden and the outfit selection used
    Bare,       // every mesh set 0 (no model configuration)
    Board       // as Configured, then its materials rebuilt
};

struct HeliServices {
    // The physics engine the helicopter's actor joins; null without one (no actor).
    std::function<PhysicEngine*()> physics;
    // The scene's entity of that instance name, or null.
    std::function<AbstractEntity*(const std::string& name)> findEntity;
    // Whether the scene has a terrain ("Terrain").
    std::function<bool()> hasTerrain;
    // Terrain height at (x, z); false off the terrain or without one.
    std::function<bool(float x, float z, float& height)> groundHeight;
    // Terrain normal at (x, z); false (normal untouched) off the terrain or without one.
    std::function<bool(float x, float z, Point3D& normal)> groundNormal;
    // The horizontal downhill direction at p, sampled spacing apart.
    std::function<Point3D(const Point3D& p, float spacing)> steepestDescent;
    // The physics ray straight down from origin: the first terrain hit (object type 1) and its
    // distance; false without one.
    std::function<bool(const Point3D& origin, Point3D& hit, float& distance)> groundBelow;
    // The engine's current update interval in whole milliseconds (8 at the normal tick).
    std::function<int()> updateInterval;
    // The skinned model of that name loaded the given way; null when it cannot be made (no GL,
    // tests, a missing optional part).
    std::function<RefPtr<Cal3DObject>(const std::string& name, HeliModelKind kind)> loadModel;
    // The downwash effect (owned by the caller); null without particles (no GL, tests).
    std::function<HeliDownwash*()> makeDownwash;
    // The rotor-disc stand-in image i (0..8) shown while the blur pass leaves the slots empty;
    // null when there is none.
    std::function<Texture*(int i)> rotorImage;
    // Whether the physics debug view is on.
    std::function<bool()> physicsDebugView;
    // The current camera matrix (the view), for drawing in world space.
    std::function<Matrix4()> cameraMatrix;
};

// The services of the helicopter (process-wide).
HeliServices& heliServices();
// Back to the installed answers (the hub's), or the empty ones without.
void resetHeliServices();
// Makes the services resetHeliServices goes back to (null: the empty answers) and goes back.
void installHeliServices(HeliServices (*make)());
// The rotor-disc stand-in image i (0..8), loaded once through the mesh services; null when there is
// none.
Texture* heliRotorStandIn(int i);

// The helicopter part's skinned model (needs a GL context; loading errors are fatal, as for every
// model).
RefPtr<Cal3DObject> loadHeliModel(const std::string& name, HeliModelKind kind);
// The particle downwash (needs a GL context).
HeliDownwash* makeParticleDownwash();
