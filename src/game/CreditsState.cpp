#include "game/CreditsState.h"

#include "EngineAccess.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "game/CampScreens.h"
#include "game/GameScreens.h"
#include "input/InputEngine.h"
#include "sky/Enviro.h"
#include "ui/hud/UI3DObject.h"

namespace {

const char* const kCreditsStateName = "CreditsState";
const char* const kCreditsScreen = "CreditsGameHUD";
constexpr int kTransitionMs = 1000;

} // namespace

CreditsState::CreditsState() : GameState(kCreditsStateName) {}

void CreditsState::onEnter(const std::string&)
{
    // 1. Up from the current eye, looking at the sun.
    Camera* camera = engine().getCamera();
    const Point3D eye = camera->getEyePosition() + Point3D(0.0f, kRise, 0.0f);
    const Point3D sun = engine().getEnviro().getSunPosition();
    camera->initCamera(CAM_POINT_TO2, eye.x, eye.y, eye.z, sun.x, sun.y, sun.z);
    camera->startTransition(CAM_POINT_TO2, kFlightMs);

    // 2. The clock of the visit. The warp is given back on leaving: stopping it for the view
    //    must not freeze the day for the rest of the session.
    engine().getInputEngine()->releaseInput();
    elapsed_ = 0;
    shown_ = false;
    enteredWarp_ = engine().getEnviro().getTimeWarp();
}

void CreditsState::onUpdate()
{
    elapsed_ += static_cast<int>(engine().getUpdateInterval());
    Enviro& sky = engine().getEnviro();
    if (stopsClock(sky.getTimeOfDay()))
        sky.setTimeWarp(0.0f);
    if (elapsed_ > kCreditsAtMs && !shown_) {
        shown_ = true;
        if (UI3DObject* ui = engine().getUI())
            ui->startTransition(kTransitionMs);
        callScreen(findCreditsScreen(), kCreditsScreen, [](CreditsScreen& c) { c.show(); });
    }
}

void CreditsState::onLeave(const std::string&)
{
    callScreen(findCreditsScreen(), kCreditsScreen, [](CreditsScreen& c) { c.hide(); });
    engine().getEnviro().setTimeWarp(enteredWarp_);
}
