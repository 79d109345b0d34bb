#pragma once
// What the cel and flag techniques share: the three texture units (cel gradient, colour texture,
// terrain cel texture) and the per-chunk lighting locals of their vertex programs.
//   unit 0: the chunk's 1-D cel gradient (slot 25), modulating the vertex colour;
//   unit 1: the chunk's colour texture (slot 14), modulating, or passing through without one;
//   unit 2: the terrain's cel texture, modulating (the light of the ground under the object).
// Locals: 3 the direction to the sun in object space, 4 the terrain's material weights under the
// object, 5 the terrain normal there, 6 the daylight (r, g, r, 0.2).

#include "gfx/ShaderPrograms.h"

class GeoChunk;
class EffectParams;

namespace celshading {

// Steps every cel-style Begin takes before its own: lighting off, the three units set up, the
// program bound with the daylight in local 6.
void beginUnits(const VertexProgram& program);
// Unit 1 for the chunk: with a colour texture (slot 14) it modulates and blending is on; without
// one it passes the colour through. bound caches the unit's texture (null: bind always).
// Returns whether the chunk has a colour texture.
bool setColourTexture(const EffectParams& params, unsigned int* bound);
// Locals 3, 4 and 5 for the chunk.
void setChunkLocals(const VertexProgram& program, GeoChunk& chunk);
// Every unit back to its plain state (unit 0 with 2-D texturing on), blending and alpha test off.
void endUnits();

} // namespace celshading
