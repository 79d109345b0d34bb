#pragma once
// "TerrainBase": the effect the landscape is drawn with: snow, rock and ice, lit by the sun and
// the sky of the time of day, shadowed from the horizon map, fogged by height and weather.
// Techniques, best first: per-pixel GLSL ("terrain_base.glsl", 40), texture combiners with an
// ARB vertex program ("terrain_base.vp", 20; not on the Mobility Radeon 9000), a minimal vertex
// program ("terrain_simple.vp", 10), then the generic one. A technique whose program or textures
// cannot be loaded drops out for the next.
//
// Slots: 6 horizon-map texture and 17 normal-map texture, 18 and 19 the surface maps for the sun
// on the -x and the +x side (unsigned int; the terrain sets them before Begin; the per-pixel
// technique reads the surface map of the sun's side, the others the two maps), 29 terrain tint
// (RGBA_float, default white), 30 a chunk's morph factor (float, default 0). The cel and cel-type
// textures come from EffectTools, the sky from the time of day, the eye from the camera.

#include "debug/Tweaker.h"
#include "gfx/Effect.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"

#include <GL/glew.h>

class TerrainBase : public Effect {
  public:
    TerrainBase();
    Effect* Clone() const override { return new TerrainBase; }
    std::string GetName() const override { return "TerrainBase"; }
    void RegisterTechniques() override;
};

namespace terrainshader {

class Standard_Technique : public Technique {
  public:
    Standard_Technique() : Technique(10) {}
    bool Init() override;
    void Begin() override;
    void Render(GeoChunk* chunk) override;
    void End() override;
    bool IsSupported() override;
    const char* GetName() const override { return "terrainshader::Standard_Technique"; }
    const VertexProgram* GetProgram() const { return program_.get(); }

  private:
    RefPtr<VertexProgram> program_;
};

class ARBvp1_Technique : public Technique {
  public:
    ARBvp1_Technique() : Technique(20) {}
    bool Init() override;
    void Begin() override;
    void Render(GeoChunk* chunk) override;
    void End() override;
    bool IsSupported() override;
    const char* GetName() const override { return "terrainshader::ARBvp1_Technique"; }
    const VertexProgram* GetProgram() const { return program_.get(); }

    // Tweakables of group "Terrain Low": fog type 0 linear, 1 exponential, 2 squared exponential.
    int fogType_ = 1;
    float fogStart_ = 0.01f;
    float fogEnd_ = 0.05f;

  private:
    RefPtr<VertexProgram> program_;
    RefPtr<Texture2> bump_;
    RefPtr<Texture2> bumpDetail_;
    TweakableOwner tweakables_;
};

class PerPixel_GLSL_Technique : public Technique {
  public:
    enum Uniform {
        LightDir,
        EyePos,
        SunColorIntensity,
        BetaRayleigh,
        BetaDashRayleigh,
        BetaMie,
        BetaDashMie,
        BetaRayleighMie,
        OneOverBetaRayMie,
        HenyeyGreenstein,
        CelTex,
        CelTypeTex,
        ThetaSun,
        GouraudColor,
        VolFog,
        SurfaceMap,
        RockMap,
        SnowColorParams,
        HorizonParams,
        MorphFactor,
        RockShade,
        PowderGrain,
        PowderFade,
        LightFold,
        LambertFold,
        NumUniforms
    };

    PerPixel_GLSL_Technique() : Technique(40) {}
    ~PerPixel_GLSL_Technique() override;
    bool Init() override;
    void Begin() override;
    void Render(GeoChunk* chunk) override;
    void End() override;
    bool IsSupported() override;
    const char* GetName() const override { return "terrainshader::PerPixel_GLSL_Technique"; }
    GLhandleARB GetProgram() const { return program_; }
    GLint GetUniformLocation(Uniform u) const { return uniforms_[u]; }

    // Tweakables of group "TerrainBase": height-fog decay and ground density, the softness of
    // the snow's light edge, the softness and scale of the horizon shadow.
    float densDecay_ = 0.0048f;
    float densGround_ = 0.0395f;
    float snowSoftness_ = 0.2f;
    float hrzSoft_ = 0.1f;
    float hrzFactor_ = 1.5f;

    // The same program built with SNOW_ONLY: drawn for patches marked EffectSlot::kTerrainSnowOnly.
    GLhandleARB GetSnowOnlyProgram() const { return variants_[kSnowOnly].program; }
    // Whether the ground lays the powder itself (its programs with POWDER built): then patches
    // marked EffectSlot::kTerrainPowder are drawn with the grain of EffectSlot::kTerrainPowderGrain
    // (the base effect's) multiplied in, and need no powder pass.
    bool DrawsPowder() const { return variants_[kPowder].program && variants_[kSnowOnly | kPowder].program; }

  private:
    struct Program {
        GLhandleARB program = 0;
        GLint uniforms[NumUniforms] = {};
    };
    // The variants by their flags; the full program without powder is program_ and uniforms_.
    enum Variant { kFull = 0, kSnowOnly = 1, kPowder = 2, kVariants = 4 };
    GLhandleARB program_ = 0;
    GLint uniforms_[NumUniforms] = {};
    Program variants_[kVariants];
    GLhandleARB current_ = 0;
    RefPtr<Texture2> rock_;
    TweakableOwner tweakables_;
    bool cullWasOn_ = false; // face culling before Begin, restored by End
};

} // namespace terrainshader
