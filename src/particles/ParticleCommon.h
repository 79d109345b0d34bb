#pragma once
// What the updaters share beyond the base class: the checked layouts, the common start of init,
// the media loads, the two kinds of billboard and the render-state helpers.

#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "particles/ParticleSystem.h"

#include <string>

const VertexDescription* particleQuadLayout();
const VertexDescription* screenQuadLayout();
const VertexDescription* colouredPointLayout();

namespace particles {

// The update step in seconds, as every updater computes it.
inline float stepSeconds(int interval)
{
    return 1.0f / (1000.0f / static_cast<float>(interval));
}

// A texture of the media tree through the resource engine (arguments 0, 1, ""); null, logged,
// when there is no resource engine or the file does not load.
RefPtr<Texture> loadTexture(const std::string& name);
// A vertex program of the shader folder; null (logged by the loader) when it does not load.
RefPtr<VertexProgram> loadProgram(const std::string& file);

// The vertex-program quad: four vertices at the particle's position with the corner offsets
// (-s, -s), (s, -s), (s, s), (-s, s) as texture coordinates and the particle's colour.
void writeProgramQuad(VertexBuffer* vb, int index, const Particle& p);

// Right and up of a view matrix: its first two rows, normalised.
void viewAxes(const Matrix4& view, Point3D& right, Point3D& up);

// The view-aligned quad: position -r -u (0,0), -r +u (1,0), +r +u (1,1), +r -u (0,1), with r and
// u the axes scaled by halfExtent, each with the colour (r, g, b, a).
void writeViewQuad(VertexBuffer* vb, int index, const Point3D& position, const Point3D& right, const Point3D& up,
                   float halfExtent, const float colour[4]);

// Texture environment combine: colour = texture x rgbSource (a GL source such as the primary or
// the constant colour), alpha = primary alpha x texture alpha.
void combineModulate(int rgbSource);

// Binds a texture to unit 0 when there is one.
void bindTexture(const Texture* texture);
// Texture unit 1 off (1-D and 2-D, environment replace), unit 0 left active.
void disableUnit1();

} // namespace particles
