#pragma once
// The hub's answers to what the folders below it ask of the running game. Each folder owns its
// services interface with a default that needs no hub; the hub's side installs these before main,
// and each of their answers asks whether a hub runs.

class CameraServices;
class GameEngine;
class InputServices;

namespace hub {

// The hub while one runs; null before and after (every answer below asks this first).
GameEngine* running();
// The running hub's update interval in whole milliseconds; 8 without a hub.
int updateIntervalMs();
// The character models' clock while a hub runs: the sum of the lengths of the updates that moved
// the world (paused ones do not). The hub adds each such update before the scene's.
void addModelTime(int ms);

// Installs every adapter below (done once before main) and takes them out again.
void installServices();
void uninstallServices();

// One per folder, each in its own file beside the hub.
void installForestServices(bool on);
void installHeliServices(bool on);
void installMeshServices(bool on);
void installParticleWorlds(bool on);
void installRiderBodyWorld(bool on);
void installRiderServices(bool on);
void installTerrainServices(bool on);
void installUIServices(bool on);
void installWorldEntityServices(bool on);
// The running game's states for the interface (installUIServices installs it too).
void installGameStates(bool on);

} // namespace hub

// The cameras' services in the running game: the hub's clock, screen, scene, terrain, input and
// physics (the hub hands them to its camera manager).
CameraServices& hubCameraServices();
// The input engine's services in the running game (the hub hands them to its input engine);
// valid while the hub exists.
InputServices& gameInputServices();
