/*
 * Starts the game engine once per process and drives it from an idle state into a riding run for
 * the benchmarks. ensureGameHub does the checks and the start-up; enterRidingRun works on that
 * same engine, so it needs a successful ensureGameHub first. State changes are requested from the
 * state manager and followed by a FrameMove, and the last stretch is driven by a posted message
 * and repeated updates.
 */
#include "support/BenchHub.h"

#include "app/StartStates.h"
#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "game/FreeRideRun.h"
#include "game/Game.h"
#include "services/SetupData.h"
#include "states/GameStateManager.h"
#include "ui/launcher/SetupClient.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Log.h"
#include "world/WorldManager.h"

#include "support/IdleState.h"
#include "support/QuietStdout.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qbbench {

bool ensureGameHub()
{
    static int state = 0; // 0 untried, 1 ready, 2 failed
    if (state)
        return state == 1;
    // Marked failed in advance, so every early return below is remembered and a later call does
    // not try again.
    state = 2;
    const std::string bin = std::string(QB_MEDIA_DIR) + "../bin";
    if (!std::getenv("DISPLAY") || !std::filesystem::exists(std::string(QB_MEDIA_DIR) + "worlddata/test7.qbt"))
        return false;
    std::filesystem::create_directories(bin);
    if (chdir(bin.c_str()) != 0)
        return false;
    // The last argument 0 keeps a value the user has already set. Both are set before SDL and the
    // engine start.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    QuietStdout quiet;
    Logger::instance().setMask(LOG_ERROR);
    GameEngine* hub = GameEngine::instance();
    VideoConfig video;
    video.fullscreen = false;
    video.motionBlurEnabled = false;
    hub->startup(video);
    GameStateManager& states = *hub->getGameStateManager();
    registerStartStates(states);
    states.addState(new qbtest::IdleState(kBenchIdle));
    states.setStartState(kBenchIdle);
    hub->FrameMove();
    setupdata& setup = theSetupData();
    setup.worldName = SetupClient::kWorldName;
    setup.packageNames.assign(SetupClient::kPackageNames.begin(), SetupClient::kPackageNames.end());
    state = 1;
    return true;
}

WorldManager* enterRidingRun(const Point3D& drop)
{
    GameEngine* hub = GameEngine::instance();
    GameStateManager& states = *hub->getGameStateManager();
    states.changeState("Game");
    hub->FrameMove();
    auto* game = dynamic_cast<Game*>(states.getState("Game"));
    game->getCurrentGameInfo()->dropPosition_ = drop;
    WorldManager* world = game->getWorldManager();
    // A helicopter left from an earlier run is used again, so "heli0" is not created twice.
    if (!EntityFactory::instance()->findEntity("heli0")) {
        Matrix4 identity;
        world->setHeli0(
            EntityFactory::instance()->createEntity("Helicopter", "heli0", "heli", drop, &identity, nullptr));
    }
    states.changeState("FreeRide");
    hub->FrameMove();
    hub->getMessageQueue()->post(new MsgSDP_AcceptDropPt, false);
    // The engine's interval follows the measured time: the drop's 2000 ms take as many updates as
    // fit into them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    // The deadline is real time, so a run that never reaches riding ends the loop instead of
    // hanging.
    while (states.getCurrentState()->getName() != FreeRide_Run::kName && std::chrono::steady_clock::now() < until)
        hub->FrameMove();
    // Null covers both a missed deadline and a world without a rider.
    return states.getCurrentState()->getName() == FreeRide_Run::kName && world->getRider0() ? world : nullptr;
}

} // namespace qbbench
