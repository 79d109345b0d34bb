#pragma once
// What the techniques and post effects read of the world while they draw: the sun, scattering
// and weather of the time of day (the graphics engine's sky state) and the camera (the scene's
// view: eye position, eye movement, camera matrix). In the running game both come from the
// game's graphics engine (GraphicsEngine::game); programs without one (tests, tools) hand in their
// own. Without either the techniques see
// the default sky and an eye at rest at the origin.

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

// Sources used instead of the game's (null restores the game's). Not owned; they must outlive
// their use.
void setEffectSky(const SkyShaderState* sky);
void setEffectView(const SceneView* view);
