#pragma once
// What the race editor does to the running game besides the course library and its own dialogs:
// it switches the buoy and bonus tools through the drop guard, posts the end of buoy editing, and
// moves buoy entities. Behind one interface so that the editor is tested against recording fakes;
// the running game's services work on the drop guard, the hub's message queue and the world's
// buoys. Main thread only.

#include <memory>
#include <string>

class AbstractEntity;
class GSMessage;

class RaceEditorServices {
  public:
    virtual ~RaceEditorServices() = default;

    // ---- the drop guard's tools (nothing while there is no drop guard) ----
    virtual void setBuoyDropMode(bool on) = 0;
    virtual void setBuoySelectMode(bool on) = 0;
    virtual void setBuoyOpenRaceMode(bool on) = 0;
    virtual void setBonusDropMode(bool on) = 0;

    // ---- messages ----
    // For the next flush of the message queue (the queue takes a reference; without a queue the
    // message is released).
    virtual void post(GSMessage* message) = 0;

    // ---- buoy entities ----
    // The live buoy of that entity name (an entity that is also a BuoyEntityControl), or null.
    virtual AbstractEntity* findBuoy(const std::string& entityName) = 0;
    // Moves the buoy along one axis (0 X, 2 Z) to value, keeping the other coordinates, sets it
    // on the terrain and resets its rotation.
    virtual void placeOnTerrain(AbstractEntity& buoy, int axis, float value) = 0;
};

// The running game's services.
std::unique_ptr<RaceEditorServices> makeHubRaceEditorServices();
