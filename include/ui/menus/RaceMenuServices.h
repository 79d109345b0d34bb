#pragma once
// What the course menus need of the running game, behind one narrow interface so that they are
// built and tested without the hub: the network client, the highscore list of the HUD manager,
// whether the world has its terrain, and the player's rider configuration. The hub installs the
// game's services; a test may install its own over them. Main thread only.

#include <string>

class HighscoreListHUD;
class MessageQueue;
class NetClient;

class RaceMenuServices {
  public:
    virtual ~RaceMenuServices() = default;

    // The launcher's network client, or null when there is none.
    virtual NetClient* netClient() = 0;
    // The HUD manager's highscore list, or null while there is none.
    virtual HighscoreListHUD* highscoreList() = 0;
    // True when the world holds its terrain object "terrain".
    virtual bool hasTerrain() = 0;
    // Stores the course name in the rider configuration that the setup record names (nothing
    // when there is none).
    virtual void setRiderCourseName(const std::string& courseName) = 0;
};

// A test's services, else the game's, else answers of a game without any engine.
RaceMenuServices& raceMenuServices();
// Installs a test's services (null: the game's again). The caller keeps ownership.
void setRaceMenuServices(RaceMenuServices* services);
// Installs the game's services (the hub's; null: none). The caller keeps ownership.
void installGameRaceMenuServices(RaceMenuServices* services);
// The running game's message queue, which the course menus listen on; fatal when there is none.
MessageQueue& hubMessageQueue();
