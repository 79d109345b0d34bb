/*
 * Gives effects their sky, eye, camera and screen values from whichever source is set. An
 * explicitly set sky or view wins over the game's callbacks, and defaults stand in when neither
 * delivers one.
 */
#include "gfx/EffectEnvironment.h"

#include "gfx/SceneView.h"

namespace {
const SkyShaderState* g_sky = nullptr;
const SceneView* g_view = nullptr;
const GameEffectSources* g_game = nullptr;

const SceneView* view()
{
    if (g_view)
        return g_view;
    return g_game && g_game->view ? g_game->view() : nullptr;
}
} // namespace

const SkyShaderState& effectSky()
{
    // The defaults are static because a reference is returned.
    if (g_sky)
        return *g_sky;
    if (const SkyShaderState* sky = g_game && g_game->sky ? g_game->sky() : nullptr)
        return *sky;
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

bool effectScreenSize(int& width, int& height)
{
    return g_game && g_game->screenSize && g_game->screenSize(width, height);
}

// Only the pointer is kept, so the sky must outlive its use here; null returns to the game's
// source.
void setEffectSky(const SkyShaderState* sky)
{
    g_sky = sky;
}

void setEffectView(const SceneView* view)
{
    g_view = view;
}

void setGameEffectSources(const GameEffectSources* sources)
{
    g_game = sources;
}
