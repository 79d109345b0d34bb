#pragma once
// Plastic shading with an environment cube map for a metallic look ("PlasticMetall_.glsl",
// "PlasticMetall_PS_.glsl"; priority 30, supported with GLSL), optionally skinned on the GPU.
// Shared by the environment-mapped effects. Reads slot 6 (base texture, unsigned int), slot 21
// (CubeMap0, cube-map texture name) and, skinned, slot 2 (BoneMatrices*). The cube map is
// looked up in world space: "CamOrient" carries the camera's rotation. Skinning as in
// PlasticTechnique.

#include "gfx/Effect.h"

#include <GL/glew.h>

class PlasticMetallTechnique : public Technique {
  public:
    enum Uniform {
        LightPos,
        EyePos,
        CamOrient,
        BaseTex,
        EnvTex,
        LightColor,
        AmbientColor,
        TerrainShade,
        UseTexture,
        Bones,
        NumUniforms
    };

    explicit PlasticMetallTechnique(bool skinned);
    ~PlasticMetallTechnique() override;
    bool Init() override;
    void Begin() override;
    void Render(GeoChunk* chunk) override;
    void End() override;
    bool IsSupported() override;
    const char* GetName() const override
    {
        return skinned_ ? "PlasticMetallTechnique(skinned)" : "PlasticMetallTechnique";
    }

    GLhandleARB GetProgram() const { return program_; }
    GLint GetUniformLocation(Uniform u) const { return uniforms_[u]; }

  private:
    bool skinned_;
    GLhandleARB program_ = 0;
    GLint uniforms_[NumUniforms] = {};
    unsigned int lastTexture_ = 0;
};
