#pragma once
// What the effects need to know of the graphics chip behind the current GL context.

// Set once by detectGpuQuirks (from the graphics engine's initialisation).
extern bool isMobilityRadeon9000;
extern int maxTextureUnits;

// Reads the renderer string and the number of fixed-function texture units of the current GL
// context. Effects avoid one rendering path on the quirky chip and test for two texture units.
void detectGpuQuirks();
// Whether a renderer string names that chip: it begins with "MOBILITY RADEON 9000" in any case.
bool isMobilityRadeon9000Renderer(const char* renderer);
