#pragma once
// What the AI controller needs of the running game: the riders by instance name ("rider0",
// "alien0"), the terrain height, the clock and the message queue. The defaults ask the rider's
// services (riderServices()), so tests that replace those drive the AI as well.

#include <string>

class GSMessage;
class RiderGamePlayParams;

class AIWorld {
  public:
    virtual ~AIWorld() = default;
    // The gameplay parameters of the rider of that instance name, or null.
    virtual RiderGamePlayParams* riderParams(const std::string& name);
    // Terrain height at (x, z); false (height 0) off the terrain or without one.
    virtual bool terrainHeight(float x, float z, float& height);
    // Game ticks since start.
    virtual int gameTicks();
    // The engine's update interval in whole milliseconds.
    virtual int updateInterval();
    // Posts for the next flush of the queue (the queue takes its reference).
    virtual void postMessage(GSMessage* message);
};
