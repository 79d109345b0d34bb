#include "gfx/EffectEnvironment.h"

#include "gfx/GraphicsEngine.h"
#include "world/SceneView.h"

namespace {
const SkyShaderState* g_sky = nullptr;
const SceneView* g_view = nullptr;

GraphicsEngine* gameGraphics()
{
    return GraphicsEngine::game();
}

const SceneView* view()
{
    if (g_view)
        return g_view;
    GraphicsEngine* gfx = gameGraphics();
    return gfx ? gfx->getScene().getView() : nullptr;
}
} // namespace

const SkyShaderState& effectSky()
{
    if (g_sky)
        return *g_sky;
    if (GraphicsEngine* gfx = gameGraphics())
        return gfx->getSkyShaderState();
    static const SkyShaderState defaults;
    return defaults;
}

Point3D effectEyePosition()
{
    const SceneView* v = view();
    return v ? v->getEyePosition() : Point3D();
}

Point3D effectEyeMovement()
{
    const SceneView* v = view();
    return v ? v->getEyeMovement() : Point3D();
}

Matrix4 effectCameraMatrix()
{
    const SceneView* v = view();
    return v ? v->getCameraMatrix() : Matrix4();
}

void setEffectSky(const SkyShaderState* sky)
{
    g_sky = sky;
}

void setEffectView(const SceneView* view)
{
    g_view = view;
}
