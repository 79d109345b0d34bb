#pragma once
// What the fixed-function and ARB-program techniques of this folder share (the GLSL steps are in
// EffectSupport.h): the support test of the vertex-program path, the component bits they draw
// with, texture-unit set-up, object-space vectors and the bone upload of ARB skinning programs.

#include "gfx/EffectParams.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/VertexDescription.h"
#include "utils/Math3D.h"

class GeoChunk;

namespace fxhelp {

// Component bits by the names the techniques use.
enum : int {
    kPosition = VertexComponent::PositionBit,
    kNormal = VertexComponent::NormalBit,
    kColour = VertexComponent::ColourBit,
    kTex0 = VertexComponent::TexCoord0Bit,
    kTex1 = VertexComponent::TexCoord1Bit,
    kBoneWeights = VertexComponent::Attrib1Bit,      // BoneWeights4: four weights
    kBoneIndices = VertexComponent::Attrib1Bit << 5, // BoneIndices4 (attribute 6): four indices
    kTangent = VertexComponent::Attrib1Bit << 5,     // Tangent (attribute 6): three floats
    kBinormal = VertexComponent::Attrib1Bit << 6,    // Binormal (attribute 7)
};

// First local parameter of the bone rows in ARB skinning programs (three per bone).
constexpr int kFirstBoneLocal = 10;

// ARB vertex programs with multitexturing, and not on the chip whose drivers mis-run them.
bool arbVertexProgramPath();

// The translation of the chunk's world matrix.
Point3D chunkPosition(const GeoChunk& chunk);
// The upper 3x3 of the chunk's inverse world matrix applied to v (recomputing the inverse when
// the matrix changed).
Point3D toObjectSpace(GeoChunk& chunk, const Point3D& v);

// The bones of a skinned chunk (slot 2, BoneMatrices*; a chunk without them is a programming
// error of the model code, fatal): rows 0..2 of bone i's matrix into local parameters 10 + 3i,
// 11 + 3i and 12 + 3i. Bones past fxsupport::kMaxBones are cut (logged once per effect).
void uploadBoneRows(const ArbProgram& program, const EffectParams& params, const char* effect);

// Fixed-function helpers on the active texture unit.
void activeUnit(int unit);
// GL_COMBINE with an RGB function of (source0, source1) as colours.
void combineRGB(unsigned int function, unsigned int source0, unsigned int source1);
void combineAlpha(unsigned int function, unsigned int source0, unsigned int source1);
void envMode(unsigned int mode);
void linearFilters(unsigned int target);
} // namespace fxhelp
