/*
 * Gives the race menus a single access point to the game's services. An object set for tests wins
 * over the installed game object, and a do-nothing fallback serves when neither is set, so callers
 * always get a valid reference.
 */
#include "ui/menus/RaceMenuServices.h"

#include "services/MessageQueue.h"
#include "utils/Assert.h"

namespace {

// A game without any engine: no network client, no highscore list, no terrain, no rider.
class NoRaceMenuServices : public RaceMenuServices {
  public:
    NetClient* netClient() override { return nullptr; }
    HighscoreListHUD* highscoreList() override { return nullptr; }
    bool hasTerrain() override { return false; }
    void setRiderCourseName(const std::string&) override {}
};

RaceMenuServices* g_raceTest = nullptr;
RaceMenuServices* g_raceGame = nullptr;

} // namespace

RaceMenuServices& raceMenuServices()
{
    static NoRaceMenuServices none;
    if (g_raceTest)
        return *g_raceTest;
    return g_raceGame ? *g_raceGame : none;
}

void setRaceMenuServices(RaceMenuServices* services)
{
    // Passing null removes the override again; the object is not owned here.
    g_raceTest = services;
}

void installGameRaceMenuServices(RaceMenuServices* services)
{
    g_raceGame = services;
}

MessageQueue& hubMessageQueue()
{
    MessageQueue* queue = MessageQueue::current();
    QB_ASSERT(queue);
    return *queue;
}
