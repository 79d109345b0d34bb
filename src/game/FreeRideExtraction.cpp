/*
 * Shows the pick-up as a camera transition that looks at heli0 while the rider stands paused.
 * Entering starts the transition; the first update that finds it over leaves the run for the
 * selection.
 */
#include "game/FreeRideExtraction.h"

#include "FreeRideCommon.h"
#include "camera/Camera.h"
#include "input/InputEngine.h"
#include "utils/Log.h"

using namespace freeride;

FreeRide_Extraction::FreeRide_Extraction() : FreeRideSubState(kName) {}

void FreeRide_Extraction::onEnter(const std::string&)
{
    if (RiderEntity* rider0 = rider0Of(world_))
        rider0->setState("paused");
    Camera* camera = engine().getCamera();
    camera->initCamera(CAM_PICKUP_HELI, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->startTransition(CAM_PICKUP_HELI, kFlightMs);
    camera->targetObjectName_ = "heli0";
    hideRideScreens();
    engine().resetGameTickLength();
    elapsed_ = 0;
    done_ = false;
}

void FreeRide_Extraction::onUpdate()
{
    const int before = elapsed_;
    elapsed_ += static_cast<int>(engine().getUpdateInterval());
    // True only in the update whose interval crosses the half, so the line is logged once.
    if (before < kFlightMs / 2 && elapsed_ >= kFlightMs / 2)
        logMessage(LOG_PROGRESS, "FreeRide_Extraction: the pick-up flight is half way");
    if (HUDManager* screens = engine().getHUDManager())
        screens->update();
    // Taken off the queue unanswered, so escape opens no pause.
    engine().getInputEngine()->isAction("App.Exit");
    // The camera decides when the flight is over, not elapsed_; done_ keeps later updates from
    // leaving again.
    if (!done_ && !engine().getCamera()->isTransitionRunning()) {
        done_ = true;
        logMessage(LOG_PROGRESS, "PopState() FreeRide_Extraction..");
        leaveRunForSelection();
    }
}
