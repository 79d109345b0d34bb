#include "gfx/EffectEnvironment.h"

#include "GameEngine.h"
#include "SceneView.h"

#include <memory>

namespace {

std::unique_ptr<EffectEnvironment>& installed()
{
    static std::unique_ptr<EffectEnvironment> environment;
    return environment;
}

} // namespace

EffectEnvironment currentEffectEnvironment()
{
    if (installed())
        return *installed();
    EffectEnvironment e;
    // Asking for the hub when there is none would build one: only look when it exists.
    if (!GameEngine::exists())
        return e;
    GraphicsEngine* graphics = GameEngine::instance()->getGraphicsEngine();
    if (!graphics)
        return e;
    e.sky = graphics->getSkyShaderState();
    if (SceneView* view = graphics->getScene().getView()) {
        e.eye = view->getEyePosition();
        e.cameraMatrix = view->getCameraMatrix();
    }
    return e;
}

void setEffectEnvironment(const EffectEnvironment* environment)
{
    if (environment)
        installed() = std::make_unique<EffectEnvironment>(*environment);
    else
        installed().reset();
}
