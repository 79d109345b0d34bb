#pragma once
// What the effect GL tests draw: a lit sphere as a rigid chunk and as a skinned chunk (29
// bones), a small cloud of billboard particles, the textures the effects read, a camera and a
// time of day; and the checks: no GL error, and how many pixels the drawing changed.

#include "../GfxGLTest.h"

#include "gfx/CubeMap.h"
#include "gfx/Effect.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/GeoChunk.h"
#include "gfx/Gradient.h"
#include "gfx/SceneView.h"
#include "gfx/Texture.h"
#include "services/ResourceEngine.h"

#include <string>

namespace fxfamily {

struct Textures {
    RefPtr<Texture2> colour;    // opaque checker
    RefPtr<Texture2> normalMap; // flat
    RefPtr<Texture2> heightMap;
    RefPtr<Texture2> lighting; // cloud lighting, 32 x 32
    RefPtr<Texture2> clouds;   // the cloud atlas of the media tree
    RefPtr<CelGradient> gradient;
    RefPtr<CubeMap> sky;
};

// The rigid sphere (radius 1 at the origin): position, normal, colour, two texture sets,
// tangent and binormal.
RefPtr<GeoChunk> makeRigidSphere();
// The same sphere skinned: weights in attribute 1, bone indices in attribute 6; the vertices use
// bones up to index 28. bones must outlive the chunk (slot 2 points at it).
RefPtr<GeoChunk> makeSkinnedSphere(BoneMatrices& bones);
// Twelve camera-facing particles in the cloud format (position, corner offset, atlas
// coordinate) with the cloud renderer's parameters.
RefPtr<GeoChunk> makeCloud();

Textures makeTextures(ResourceEngine& resources);
// Every slot the effects of the family read, on the chunk.
void setMaterialParams(GeoChunk& chunk, const Textures& t);

// An afternoon sun from behind the camera's right shoulder, with plausible scattering terms.
SkyShaderState testSky();

// The camera the effects see: an eye at (0, 0, 4) looking at the origin.
class TestCamera : public SceneView {
  public:
    TestCamera();
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return matrix_; }
    int classifyBox(BoundingBox&) override { return 1; }
    Point3D getEyePosition() const override { return eye_; }

  private:
    Point3D eye_;
    Matrix4 matrix_;
};

// Clears to mid grey and sets the camera at (0, 0, 4) looking at the origin, and a plain GL state.
void beginFrame(int width, int height);
// Begin, SetParams, Render (with the chunk's world matrix on the modelview), End.
void drawWith(Effect& effect, GeoChunk& chunk);
// Pixels of the central square (side 160) that differ from the clear colour.
int changedPixels(int width, int height);
// Writes the middle of the frame as <output folder>/effects/<name>.png for a person to look at.
void saveCentre(int width, int height, const std::string& name);

} // namespace fxfamily
