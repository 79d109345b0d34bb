#pragma once
// Textured, sun-lit plastic shading of models, optionally skinned on the GPU ("Plastic_.glsl",
// "Plastic_PS_.glsl"; priority 30, supported with GLSL). Shared by the cel effects. Reads slot 14
// (base texture, unsigned int), slot 35 (bool: additive) and, skinned, slot 2 (BoneMatrices*).
// Objects less than 10 units above the terrain are darkened where the ground under them faces
// away from the sun. Skinned variants prefix the vertex source with "#define USE_SKINNING 1" and an empty line and
// bind "VertexWeight" to attribute 1 and "VertexBoneIdx" to attribute 6; a skinned chunk
// without a bone list is a programming error (fatal).

#include "gfx/Effect.h"

#include <GL/glew.h>

class PlasticTechnique : public Technique {
  public:
    enum Uniform {
        LightPos,
        EyePos,
        BaseTex,
        NormTex,
        LightColor,
        AmbientColor,
        TerrainShade,
        UseTexture,
        Bones,
        NumUniforms
    };

    explicit PlasticTechnique(bool skinned);
    ~PlasticTechnique() override;
    bool Init() override;
    void Begin() override;
    void Render(GeoChunk* chunk) override;
    void End() override;
    bool IsSupported() override;
    const char* GetName() const override { return skinned_ ? "PlasticTechnique(skinned)" : "PlasticTechnique"; }

    // The vertex source the technique compiles (with the skinning prefix when skinned); false
    // when the file cannot be read.
    static bool vertexSource(bool skinned, std::string& out);
    GLhandleARB GetProgram() const { return program_; }
    GLint GetUniformLocation(Uniform u) const { return uniforms_[u]; }
    // The GL name last bound on unit 1 (0 after Begin and after an object without texture).
    unsigned int GetCachedTexture() const { return lastTexture_; }

  private:
    bool skinned_;
    GLhandleARB program_ = 0;
    GLint uniforms_[NumUniforms] = {};
    unsigned int lastTexture_ = 0;
};
