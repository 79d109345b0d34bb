#pragma once
// The effect-parameter slots (EffectParams) by name. A slot's meaning belongs to the effect that
// reads it, so one number may have a name for each effect family that uses it; the objects that
// fill an effect's slots use the same names.

#include "gfx/EffectParams.h"

namespace EffectSlot {

constexpr int kBones = 2; // BoneMatrices* of a skinned chunk

// Textures (GL names, unsigned int).
constexpr int kBaseMap = 5;        // bump base map; powder texture; ice-convex replacement
constexpr int kSphereMap = 5;      // glass
constexpr int kColourMap = 6;      // EMBM and plastic-metal colour texture
constexpr int kHorizonMap = 6;     // terrain
constexpr int kCloudShape = 6;     // cloud
constexpr int kHeightMap = 13;     // bump
constexpr int kColourTexture = 14; // cel, plastic and dynamic-snow colour texture
constexpr int kNormalMap = 17;     // bump, terrain
// Terrain: the surface maps for the sun on the -x and on the +x side (normal x and z, the
// horizon towards that side, rock factor).
constexpr int kTerrainSurfaceMinusX = 18;
constexpr int kTerrainSurfacePlusX = 19;
constexpr int kTerrainPowderGrain = 5; // terrain: the powder's grain texture (the base effect's)
constexpr int kCubeMap0 = EffectParams::CubeMap0;
constexpr int kGradient = 25;            // cel-shading and flag 1-D gradient, cloud colour gradient
constexpr int kRockShade = 25;           // rock
constexpr int kRockTexture = 26;         // rock
constexpr int kEnvironmentGradient = 27; // EMBM's 1-D gradient

// Values.
constexpr int kFlagParameter = 29;   // float, flag effect (1 when empty)
constexpr int kCloudScale = 29;      // float
constexpr int kDaylightColour = 29;  // RGBA_float, terrain
constexpr int kRockWeights = 29;     // rock
constexpr int kCloudSkyColours = 30; // RGB_float_pair
constexpr int kTerrainMorph = 30;    // float: level-of-detail morph factor (0 when empty)
constexpr int kRockNormal = 30;      // Point3D
constexpr int kCloudCentre = 31;     // Point3D
constexpr int kTerrainSnowOnly = 31; // bool: the terrain patch shows no rock (false when empty)
constexpr int kCloudRange = 32;      // Point3D: minimum and maximum
constexpr int kTerrainPowder = 32;   // bool: the terrain patch lies in the powder's reach (false when empty)
constexpr int kCloudTransform = 33;  // matrix_t
constexpr int kCloudAdditive = 34;   // bool
constexpr int kAdditive = 35;        // bool, cel and plastic: additive blending

} // namespace EffectSlot
