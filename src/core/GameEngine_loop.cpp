#include "core/GameEngine.h"

#include "input/InputBackend.h"
#include "physic/PhysicEngine.h"
#include "states/GameStateManager.h"
#include "utils/Profiler.h"

#include <SDL.h>

namespace {

// The hub's engines as the main loop drives them.
class HubLoopWork : public MainLoopWork {
  public:
    HubLoopWork(GameEngine& hub, int frameDelayMs)
        : hub_(hub), physics_(*hub.getPhysicEngine()), frameDelayMs_(frameDelayMs)
    {
    }
    bool physicsRunning() override { return physics_.isSimulating(); }
    void fetchPhysics() override { physics_.FetchResults(); }
    void update() override { hub_.FrameMove(); }
    void simulatePhysics() override { physics_.Simulate(); }
    // The next scene's off-screen passes are drawn; the scene drawn last pass gets its post
    // effects and interface and goes on the screen; then the next scene is drawn and left to the
    // renderer's threads while the updates due run.
    void frame() override
    {
        hub_.drawOffscreen();
        if (sceneDrawn_ && hub_.finishFrame()) {
            physics_.DrawDebug();
            SDL_GL_SwapBuffers();
        }
        sceneDrawn_ = hub_.drawScene();
        if (frameDelayMs_ > 0)
            SDL_Delay(static_cast<Uint32>(frameDelayMs_));
    }

  private:
    GameEngine& hub_;
    PhysicEngine& physics_;
    const int frameDelayMs_;
    bool sceneDrawn_ = false;
};

} // namespace

// Each update is wrapped around a physics step: the step started after one update runs while
// frames are drawn and is fetched (its reports handed out) just before the next update.
void GameEngine::runMainLoop(int frameDelayMs)
{
    HubLoopWork work(*this, frameDelayMs);
    advanceClock();
    physicEngine_->Simulate();
    FrameMove();
    while (!gameStateManager_->isQuitRequested()) {
        QB_PROFILE("GameLoop");
        // Asked on every pass, not only in updates: window close and SIGTERM end the game even
        // while no update polls the queue.
        if (sdlQuitPending())
            gameStateManager_->requestQuit();
        runMainLoopPass(clock_, work);
    }
    if (physicEngine_->isSimulating())
        physicEngine_->FetchResults();
}
