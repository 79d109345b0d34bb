// Program entry: starts the window system, reports the joysticks, runs the launcher (unless a
// start state is named), saves the setup record, then creates the engine hub, runs the main loop
// and shuts down.
#include "app/StartStates.h"
#include "core/GameEngine.h"
#include "editor/EditorMeshConfig.h"
#include "editor/EditorTerrain.h"
#include "editor/RaceEditor.h"
#include "editor/WorldEditor.h"
#include "editor/windows/EditorWindowsInstall.h"
#include "frostgui/core/WindowManager.h"
#include "game/GameScreenHooks.h"
#include "game/ReplaySession.h"
#include "net/NetLibrary.h"
#include "services/SetupData.h"
#include "states/GameStateManager.h"
#include "ui/launcher/SetupClient.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void reportJoysticks()
{
    const int count = SDL_NumJoysticks();
    logOutput(LOG_PROGRESS, "Found joysticks: %d\n", count);
    std::fflush(stdout);
    if (count < 1)
        return;
    logOutput(LOG_PROGRESS, "Found joysticks name: %s\n", SDL_JoystickName(0));
    std::fflush(stdout);
    // The joystick stays open for the whole run.
    if (SDL_Joystick* stick = SDL_JoystickOpen(0))
        logOutput(LOG_PROGRESS, "Joystick num buttons: %d\n", SDL_JoystickNumButtons(stick));
    else
        logOutput(LOG_ERROR, "Cannot open joystick \n");
    std::fflush(stdout);
}

// The launcher's loop runs near 60 frames a second (a free-running loop would take a whole core).
constexpr uint32_t kLauncherFrameMs = 16;

// The launcher until the player starts the game or leaves; then its windows go, and with them
// everything the toolkit kept on the launcher's GL context, before the game's video mode
// replaces that context. A frame delay (--frame-delay) makes each of its frames that much longer,
// as it does the game's.
void runLauncher(SetupClient& launcher, int frameDelayMs)
{
    while (!launcher.isDone()) {
        const uint32_t start = SDL_GetTicks();
        launcher.frame();
        launcher.updateCaption();
        SDL_GL_SwapBuffers();
        const uint32_t spent = SDL_GetTicks() - start;
        if (spent < kLauncherFrameMs)
            SDL_Delay(kLauncherFrameMs - spent);
        if (frameDelayMs > 0)
            SDL_Delay(static_cast<uint32_t>(frameDelayMs));
    }
    launcher.destroyWindows();
    Frost::WindowManager::instance()->releaseContextResources();
}

// Exit status for a start that the command line made impossible.
constexpr int kBadCommandLine = 2;

// How long quitting waits for the online client's workers. A worker stuck on an unresponsive
// service (each call may take a minute) is left: the program ends without running the
// destructors it would still be using, and its result is dropped.
constexpr int kNetQuitWaitMs = 3000;

int leaveWith(bool workersLeft, int status)
{
    if (!workersLeft)
        return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts; released when main returns, after every network thread ended.
    const NetLibraryScope netLibrary;
    StartOptions options;
    if (!parseStartOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::fprintf(stderr, "%s\n", kStartUsage);
        return kBadCommandLine;
    }
    // The game states' screens join before the states are made.
    installGameScreenHooks(&makeDeferredOutfitEditor);
    installEditorWindows();
    installTerrainSetEditor();
    installWorldEditor();
    installRaceEditor();
    // Replays live beside the rider files in the working directory's user folder.
    ReplaySession::instance().configure(options.recordReplay, options.playReplay, "userdata");

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        logMessage(&LOG_ERROR, "Unable to initialize SDL: %s", SDL_GetError());
        return 1;
    }
    reportJoysticks();

    SetupClient* launcher = SetupClient::instance();
    if (options.skipLauncher)
        launcher->initRecord();
    else
        launcher->initialize();
    launcher->loadSetupData("setupdatab", true);
    const int32_t version = launcher->readVersionFile("qbvf");
    if (version == -1) {
        // A file that is there but unusable has already been reported, with what is wrong.
        if (fileKind("qbvf") == FileKind::Missing)
            logOutput(LOG_ERROR, "Quelby Rider Version File could not be found -> reset game version to 0\n");
        launcher->writeVersionFile(0, "qbvf");
        launcher->setServerInfo(-1, -1, -1, 0);
    } else {
        logOutput(LOG_PROGRESS, "Quelby Rider BETA Version 1.%d\n", version);
        launcher->setServerInfo(0, 0, -1, version);
    }
    std::fflush(stdout);
    if (!options.skipLauncher)
        runLauncher(*launcher, options.frameDelayMs);
    const setupdata local = launcher->getSetupData();
    launcher->saveSetupData("setupdatab", true);
    launcher->loadKeyMapping();
    if (local.launchAction == SetupClient::kLeaveAction) {
        const bool left = !launcher->stopNetWorkers(kNetQuitWaitMs);
        SDL_Quit();
        return leaveWith(left, 0);
    }
    if (local.launchAction == SetupClient::kEditorAction)
        options.state = "Editor";

    VideoConfig video;
    video.screenWidth = local.screenWidth;
    video.screenHeight = local.screenHeight;
    video.fullscreen = local.fullscreen;
    video.shaderEnabled = local.shaderEnabled;
    video.shadowsEnabled = local.shadowsEnabled;
    video.motionBlurEnabled = local.motionBlurEnabled;
    video.volumeFogEnabled = local.volumeFogEnabled;

    GameEngine* engine = GameEngine::instance();
    GameStateManager* states = engine->getGameStateManager();
    const std::vector<std::string> registered = registerStartStates(*states);
    if (!states->getState(options.state)) {
        logMessage(&LOG_ERROR, "%s", unknownStartStateText(options.state, registered).c_str());
        const bool left = !launcher->stopNetWorkers(kNetQuitWaitMs);
        GameEngine::destroy();
        SDL_Quit();
        return leaveWith(left, kBadCommandLine);
    }
    states->setStartState(options.state);
    engine->startup(video);
    logMessage(&LOG_PROGRESS, "Main loop started");
    engine->runMainLoop(options.frameDelayMs);
    logMessage(&LOG_PROGRESS, "Main loop ended");
    // Before the engine goes: from here on no worker posts into its queue.
    const bool left = !launcher->stopNetWorkers(kNetQuitWaitMs);
    GameEngine::destroy();
    SDL_Quit();
    return leaveWith(left, 0);
}
