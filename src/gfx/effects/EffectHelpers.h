#pragma once
// Pieces the effects of this folder share: support tests, the component bits they draw with,
// fixed-function texture-unit set-up, object-space vectors, the bone upload of skinned chunks and
// the pictures they load.

#include "gfx/EffectParams.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/VertexDescription.h"
#include "utils/Math3D.h"

#include <string>

class GeoChunk;
class Texture2;

namespace fxhelp {

// Component bits by the names the techniques use.
enum : int {
    kPosition = VertexComponent::PositionBit,
    kNormal = VertexComponent::NormalBit,
    kColour = VertexComponent::ColourBit,
    kTex0 = VertexComponent::TexCoord0Bit,
    kTex1 = VertexComponent::TexCoord1Bit,
    kBoneWeights = VertexComponent::Attrib1Bit,      // Tangent4Attrib1: four weights
    kBoneIndices = VertexComponent::Attrib1Bit << 5, // Tangent4 (attribute 6): four indices
    kTangent = VertexComponent::Attrib1Bit << 5,     // Tangent (attribute 6): three floats
    kBinormal = VertexComponent::Attrib1Bit << 6,    // Binormal (attribute 7)
};

// The largest bone list a skinned chunk may bring: the models split their meshes into chunks of
// at most this many bones, and the skinning programs hold exactly this many.
constexpr int kMaxBones = 29;
// First local parameter of the bone rows in ARB skinning programs (three per bone).
constexpr int kFirstBoneLocal = 10;

// ARB vertex programs with multitexturing, and not on the chip whose drivers mis-run them.
bool arbVertexProgramPath();
bool glslAvailable();

// The translation of the chunk's world matrix.
Point3D chunkPosition(const GeoChunk& chunk);
// The upper 3x3 of the chunk's inverse world matrix applied to v (recomputing the inverse when
// the matrix changed).
Point3D toObjectSpace(GeoChunk& chunk, const Point3D& v);

// The bones of a skinned chunk from slot 2; a chunk without them is a programming error. More
// than kMaxBones are clipped (logged once).
const BoneMatrices& chunkBones(const EffectParams& params, const char* effect);
// Rows 0..2 of each bone's matrix into local parameters 10 + 3i, 11 + 3i, 12 + 3i.
void uploadBoneRows(const ArbProgram& program, const BoneMatrices& bones);
// All bones in one untransposed matrix upload to a GLSL "Bones" array.
void uploadBoneMatrices(int location, const BoneMatrices& bones);

// Fixed-function helpers on the active texture unit.
void activeUnit(int unit);
// GL_COMBINE with an RGB function of (source0, source1) as colours.
void combineRGB(unsigned int function, unsigned int source0, unsigned int source1);
void combineAlpha(unsigned int function, unsigned int source0, unsigned int source1);
void envMode(unsigned int mode);
void linearFilters(unsigned int target);

// A picture of the media tree through the resource engine (the image loader's arguments 0, 1:
// upper-left origin, mipmapped), or null (logged) when there is no resource engine or no such
// picture.
Texture2* loadPicture(const std::string& name, const char* effect);
} // namespace fxhelp
