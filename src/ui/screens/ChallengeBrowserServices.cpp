// What the challenge browser uses of the running game.
#include "ui/screens/ChallengeBrowser.h"

namespace {

// A game without any engine: no courses, offline, no launcher count, no states, no terrain.
class NoServices : public ChallengeBrowserServices {
  public:
    CourseIO* courses() override { return nullptr; }
    NetClient* netClient() override { return nullptr; }
    int launcherCourseCount() override { return -1; }
    void saveSetupRecord() override {}
    bool hasPendingStateCommands() override { return false; }
    void popState() override {}
    bool terrainSlopeFrame(const Point3D&, Matrix4&) override { return false; }
};

ChallengeBrowserServices* g_game = nullptr;

} // namespace

ChallengeBrowserServices& challengeBrowserServices()
{
    static NoServices none;
    return g_game ? *g_game : none;
}

void installGameChallengeBrowserServices(ChallengeBrowserServices* services)
{
    g_game = services;
}
