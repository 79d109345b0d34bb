#pragma once
// What the rider, its gameplay parameters and its drivers need of the running game, behind one
// narrow seam: the physics engine, the scene's entities, the ground, the clock, the setup
// record's rider name, the HUD lines, the rider configurations, the message queue and the model
// loader. The defaults are the answers the hub installs (installRiderServices), or the rider's own
// without a hub; tests replace entries. Main thread only.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <functional>
#include <string>

class AbstractEntity;
class Cal3DObject;
class GSMessage;
class JukeboxEngine;
class PhysicEngine;
class RiderAnimPlayer;
class RiderConfiguration;
class RiderSnowMarks;
class SnowTrailManager;

// The HUD lines the rider's rules write. Until the HUD manager implements this, the default
// logs "HUD: " and the text.
class RiderHud {
  public:
    virtual ~RiderHud() = default;
    // The message line ("Bailed - No Score", "landing OK - ...").
    virtual void setMessageText(const std::string& text);
    // The one-line trick text, shown for the given milliseconds.
    virtual void showTrickText(const std::string& text, int milliseconds);
    // Hides the two-line message box.
    virtual void hideInfo2Liner();
};

struct RiderServices {
    // The physics engine the rider's models join; null without one (no board is built).
    std::function<PhysicEngine*()> physics;
    // The scene's entity of that instance name, or null.
    std::function<AbstractEntity*(const std::string& name)> findEntity;
    // Whether the scene has a terrain ("Terrain").
    std::function<bool()> hasTerrain;
    // Terrain height at (x, z); false off the terrain or without one (height then 0).
    std::function<bool(float x, float z, float& height)> groundHeight;
    // Terrain normal at (x, z); false (normal untouched) off the terrain or without one.
    std::function<bool(float x, float z, Point3D& normal)> groundNormal;
    // Surface kind (0 snow, 1 rock, 2 ice) and its share 0..1 at (x, z); false (both untouched)
    // off the terrain or without one.
    std::function<bool(float x, float z, int& kind, float& share)> surfaceType;
    // The engine's current update interval in whole milliseconds (8 at the normal tick).
    std::function<int()> updateInterval;
    // Game ticks of 8 ms since start.
    std::function<int()> gameTicks;
    // The terrain's snow-trail store; null without a terrain.
    std::function<SnowTrailManager*()> snowTrails;
    // The name of the player's rider configuration in the setup record.
    std::function<std::string()> setupConfigName;
    // The player's rider configuration of that name, or null.
    std::function<RiderConfiguration*(const std::string& name)> findConfiguration;
    // Posts the message for the next flush of the queue (the queue takes its reference).
    std::function<void(GSMessage* message)> postMessage;
    // The skinned model of that configuration name, loaded and shown in the shared model
    // configuration's mesh sets; null when it cannot be made (no GL, tests).
    std::function<RefPtr<Cal3DObject>(const std::string& name)> loadModel;
    // The animation player of a model; null plays nothing.
    std::function<RiderAnimPlayer*(Cal3DObject* model)> makeAnimPlayer;
    // The jukebox of the audio engine; null without sound.
    std::function<JukeboxEngine*()> jukebox;
    // Whether the physics debug view is on.
    std::function<bool()> physicsDebugView;
    // The HUD lines (never null).
    RiderHud* hud = nullptr;
    // Sprays and snow tracks of the board; null marks nothing.
    RiderSnowMarks* snowMarks = nullptr;
};

// The rider's skinned model: the shared model configuration of that name shows its first twelve
// mesh slots, then the model loads with that outfit (needs a GL context; loading errors are
// fatal, as for every model).
RefPtr<Cal3DObject> loadRiderModel(const std::string& name);

// The services of the rider (process-wide).
RiderServices& riderServices();
// Back to the installed answers (the hub's), or the rider's own without.
void resetRiderServices();
// Makes the services resetRiderServices goes back to (null: the rider's own) and goes back.
void installRiderServices(RiderServices (*make)());
// The answers without a running game: no physics, entities, ground, clock, configurations,
// messages or models; the setup record's rider name, the model animation player, HUD lines to the
// log and snow sprays to the world's spray entity.
RiderServices ownRiderServices();
