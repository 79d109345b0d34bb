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

RaceMenuServices* g_test = nullptr;
RaceMenuServices* g_game = nullptr;

} // namespace

RaceMenuServices& raceMenuServices()
{
    static NoRaceMenuServices none;
    if (g_test)
        return *g_test;
    return g_game ? *g_game : none;
}

void setRaceMenuServices(RaceMenuServices* services)
{
    g_test = services;
}

void installGameRaceMenuServices(RaceMenuServices* services)
{
    g_game = services;
}

MessageQueue& hubMessageQueue()
{
    MessageQueue* queue = MessageQueue::current();
    QB_ASSERT(queue);
    return *queue;
}
