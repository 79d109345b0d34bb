#include "services/GameClock.h"

#include "utils/Profiler.h"

// An update and a frame never share a pass: while the world is behind, the passes run updates one
// after another (each reading the clock again, so the time the updates themselves take is covered
// too) and the frame waits until the world has caught up.
bool runMainLoopPass(GameClock& clock, MainLoopWork& work)
{
    clock.advanceClock();
    if (clock.updateDue()) {
        QB_PROFILE("GameLoop_Tick");
        if (work.physicsRunning())
            work.fetchPhysics();
        work.update();
        // Read after the update: a state that paused or resumed the game in it decides.
        if (!clock.paused())
            work.simulatePhysics();
        return true;
    }
    QB_PROFILE("GameLoop_Render");
    work.frame();
    return false;
}
