#pragma once
// Depth fog over the finished frame: the frame's depth and colour are copied into two textures
// and a GLSL program ("Fog_.glsl", "Fog_PS_.glsl") draws them back, mixing far pixels towards
// the fog colour. How far the fog may go follows the weather ("fog_clamp_min": 1 in clear
// weather, down to 0.2 in bad weather). Needs GLSL, framebuffer objects and depth textures, and
// stays off on the Radeon X800 series.

#include "gfx/Effect.h"
#include "gfx/PostEffect.h"
#include "gfx/Texture.h"

#include <GL/glew.h>

#include <memory>

class FogTechnique : public Technique {
  public:
    enum Uniform { BaseTex, NormTex, FogClampMin, NumUniforms };

    FogTechnique() : Technique(30) {}
    ~FogTechnique() override;
    bool Init() override;
    void Begin() override;
    void Render(GeoChunk*) override {}
    void End() override;
    bool IsSupported() override;
    const char* GetName() const override { return "FogTechnique"; }
    GLhandleARB GetProgram() const { return program_; }
    GLint GetUniformLocation(Uniform u) const { return uniforms_[u]; }

  private:
    GLhandleARB program_ = 0;
    GLint uniforms_[NumUniforms] = {};
};

class PostFXFog : public PostEffect {
  public:
    PostFXFog();
    bool Init() override;
    void Render() override;
    // Prints the renderer; false on the X800 series (" X8" in the renderer's name).
    bool IsSupported() override;
    // The same test on a renderer string.
    static bool rendererAllowsFog(const char* renderer);
    // It copies the scene's depth.
    bool ReadsDepth() const override { return true; }

    Texture2* GetColourTexture() const { return colour_.get(); }
    Texture2* GetDepthTexture() const { return depth_.get(); }
    FogTechnique* GetTechnique() const { return fog_.get(); }

  private:
    RefPtr<Texture2> colour_;
    RefPtr<Texture2> depth_;
    std::unique_ptr<FogTechnique> fog_;
};
