#pragma once
// What the world entities (static models, camps, markers, rocks, forests, logs, the ice bridge,
// bonuses, buoys, adverts) need of the running game, behind one narrow seam: the physics engine,
// the terrain, the name of the current game state, the forest's tree store, the advertising
// spots, the camera, the clocks, the message queue and what a bonus does to the rider that takes
// it. The defaults are the answers the hub installs (installWorldEntityServices), or the
// entities' own without a hub; tests replace entries.
// Main thread only.

#include "utils/Math3D.h"
#include "worldentities/EntityGround.h"

#include <cstdint>
#include <functional>
#include <string>

class AbstractEntity;
class AdSpotManager;
class BonusCounters;
class ForestTreeStore;
class GSMessage;
class PhysicEngine;
class Terrain;

// The rider that took a bonus, as the bonus needs it.
struct BonusRider {
    std::string name;                  // the rider configuration's name
    BonusCounters* counters = nullptr; // its run's bonus counters (null: none)
    Point3D position;
    Point3D boardVelocity;
};

struct WorldEntityServices {
    // The physics engine the entities' models join; null without one.
    std::function<PhysicEngine*()> physics;
    // The scene's terrain ("Terrain"); null without one.
    std::function<Terrain*()> terrain;
    // The name of the game-state manager's current state ("" without one).
    std::function<std::string()> gameStateName;
    // The store that draws and collides the trees of a terrain; null while there is none (the
    // forest entity then keeps its trees to itself).
    std::function<ForestTreeStore*(Terrain* terrain)> forestStore;
    // The advertising spots; null without them.
    std::function<AdSpotManager*()> adverts;
    // The eye position of the scene's view; false without one.
    std::function<bool(Point3D& eye)> eyePosition;
    // The scene's camera placement (the view matrix is its inverse); false without a view.
    std::function<bool(Matrix4& camera)> cameraMatrix;
    // The engine's current update interval in whole milliseconds.
    std::function<int()> updateIntervalMs;
    // The window system's millisecond clock (the spins of the bonus assets).
    std::function<uint32_t()> milliseconds;
    // The window's size in pixels.
    std::function<void(int& width, int& height)> screenSize;
    // Queues the message for the next flush (the queue takes it; without a queue it is released).
    std::function<void(GSMessage* message)> postMessage;
    // The media directory, ending in "/".
    std::function<std::string()> mediaDir;
    // The rider behind an entity that took a bonus; false when it is no playing rider.
    std::function<bool(AbstractEntity* other, BonusRider& rider)> bonusRider;
    // One more global bonus in the rider configuration of that name (nothing without one).
    std::function<void(const std::string& riderName)> addGlobalBonus;
    // The buoy count of the local course of that name; -1 when there is none.
    std::function<int(const std::string& course)> courseBuoyCount;
    // The ground the label, drop-point and UFO entities ask (never null: without a terrain it is
    // hit nowhere and flat).
    std::function<const EntityGround*()> ground;
    // The camera of the last frame; false while there is no camera.
    std::function<bool(EntityCameraView& view)> cameraView;
    // Adds the entity to the running scene; false without one or when the name is taken.
    std::function<bool(AbstractEntity* entity)> addToScene;
    // The base camp of the rider configuration the setup record names (loaded through the
    // configuration manager); -1 when it names none or the configuration does not load.
    std::function<int()> riderBaseCamp;
    // The current game's playing area: the helicopter's ceiling and the radius around the
    // origin; false outside a game.
    std::function<bool(float& ceiling, float& radius)> playingArea;
    // The first buoy on the ray (any shape): its course and position; false without one.
    std::function<bool(const Point3D& origin, const Point3D& direction, std::string& course, Point3D& position)>
        pickBuoy;
    // The first helicopter shape on the ray: its point; false without one.
    std::function<bool(const Point3D& origin, const Point3D& direction, Point3D& point)> pickHelicopter;
    // Sets the exit-animation selector of the helicopter "heli0" back to 0 (nothing without one).
    std::function<void()> resetHeliExitAnimation;
    // The local course of that name: its best player, height difference and challenge category
    // (1 free race .. 4 free ride); false when there is none.
    std::function<bool(const std::string& course, std::string& bestPlayer, float& heightDifference, int& category)>
        courseChallenge;
};

// The services of the world entities (process-wide).
WorldEntityServices& worldEntityServices();
// Back to the installed answers (the hub's), or the entities' own without.
void resetWorldEntityServices();
// Makes the services resetWorldEntityServices goes back to (null: the entities' own) and goes back.
void installWorldEntityServices(WorldEntityServices (*make)());
// The answers without a running game: no physics, terrain, state, adverts, camera, messages,
// media, scene or picks; the wall clock, the riders' bonus records, the course library and the
// helicopter's door figure.
WorldEntityServices ownWorldEntityServices();
