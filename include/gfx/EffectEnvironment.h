#pragma once
// What the effects read of the time of day and the camera when they begin a run of objects: the
// sun, scattering and tints (the graphics engine's sky state) and the eye and camera matrix (the
// scene's view). Without a hub or a camera the defaults stand: the default sky state, the eye at
// the origin, the identity camera matrix. Tests (and tools drawing without a hub) install their
// own environment, which then wins.

#include "gfx/SkyShaderState.h"
#include "utils/Math3D.h"

struct EffectEnvironment {
    SkyShaderState sky;
    Point3D eye;
    Matrix4 cameraMatrix;
};

// The current environment (a copy; cheap enough once per Begin).
EffectEnvironment currentEffectEnvironment();
// Installs an environment that replaces the hub's; null goes back to the hub's.
void setEffectEnvironment(const EffectEnvironment* environment);
