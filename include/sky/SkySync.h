#pragma once
// Hands the time of day and weather to the renderer: the light direction, the sun's angles and
// position, the scattering block, the daylight tint, the bad weather and the fog clamp. The shadow
// colour is left as it is (the terrain projection sets it each frame).

class Enviro;
struct SkyShaderState;

void fillSkyShaderState(const Enviro& enviro, SkyShaderState& state);
