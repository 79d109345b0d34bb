#pragma once
// What the techniques and post effects read of the world while they draw: the sun, scattering
// and weather of the time of day (the graphics engine's sky state) and the camera (the scene's
// view: eye position, eye movement, camera matrix), and the screen's size. In the running game they
// come from the game's graphics engine, which installs them (setGameEffectSources); programs
// without one (tests, tools) hand in their own. Without either the techniques see the default sky
// and an eye at rest at the origin.

#include "gfx/SkyShaderState.h"
#include "utils/Math3D.h"

class SceneView;

// The sky state of this frame.
const SkyShaderState& effectSky();
// The camera's eye (world space), its movement between the camera's last two updates, and the
// current camera matrix (identity without a camera).
Point3D effectEyePosition();
Point3D effectEyeMovement();
Matrix4 effectCameraMatrix();

// The game's screen size in pixels; false when no game's graphics engine tells it.
bool effectScreenSize(int& width, int& height);

// Sources used instead of the game's (null restores the game's). Not owned; they must outlive
// their use.
void setEffectSky(const SkyShaderState* sky);
void setEffectView(const SceneView* view);

// The running game's sky state, camera and screen size (each may be null, and answer null or
// false while there is none). Not owned; null takes them out.
struct GameEffectSources {
    const SkyShaderState* (*sky)() = nullptr;
    const SceneView* (*view)() = nullptr;
    bool (*screenSize)(int& width, int& height) = nullptr;
};
void setGameEffectSources(const GameEffectSources* sources);
