#pragma once
// What the world entities (static models, camps, markers, rocks, forests, logs, the ice bridge)
// need of the running game, behind one narrow seam: the physics engine, the terrain, the name of
// the current game state and the forest's tree store. The
// defaults ask the hub (resetWorldEntityServices installs them); tests replace entries.
// Main thread only.

#include <functional>
#include <string>

class ForestTreeStore;
class PhysicEngine;
class Terrain;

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
};

// The services of the world entities (process-wide).
WorldEntityServices& worldEntityServices();
// Back to the hub's answers.
void resetWorldEntityServices();
