// Translucent glass: a sphere map over the surface, drawn inner faces first, then outer ones.
// Slot 5: the sphere map. Skinned glass has no technique of its own and draws with the generic
// one.

#include "EffectHelpers.h"

#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

namespace glasseffect {

class Standard_Technique : public Technique {
  public:
    Standard_Technique() : Technique(10) {}
    const char* GetName() const override { return "glasseffect::Standard_Technique"; }
    bool IsSupported() override { return true; }
    bool Init() override { return true; }
    void Begin() override
    {
        glDisable(GL_LIGHTING);
        fxhelp::activeUnit(0);
        fxhelp::envMode(GL_REPLACE);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_2D);
        fxhelp::activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        fxhelp::activeUnit(0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    void Render(GeoChunk* chunk) override
    {
        glBindTexture(GL_TEXTURE_2D, params_->Value(EffectSlot::kSphereMap, 0u, "GlassEffect"));
        // The sphere map is generated from the normals: without them every vertex would look up
        // nearly the same texel.
        const int components = fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTex0;
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        DrawGeoChunk(*chunk, components);
        glCullFace(GL_BACK);
        DrawGeoChunk(*chunk, components);
    }
    void End() override
    {
        glDepthMask(GL_TRUE);
        fxhelp::activeUnit(0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
    }
};

} // namespace glasseffect

class GlassEffect : public Effect {
  public:
    GlassEffect() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new GlassEffect; }
    std::string GetName() const override { return "GlassEffect"; }
    void RegisterTechniques() override { AddTechnique(new glasseffect::Standard_Technique); }
    void Prepare() override {}
};

class SkinnedGlassEffect : public Effect {
  public:
    SkinnedGlassEffect() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new SkinnedGlassEffect; }
    std::string GetName() const override { return "SkinnedGlassEffect"; }
    void RegisterTechniques() override {}
};

QB_REGISTER_EFFECT(GlassEffect);
QB_REGISTER_EFFECT(SkinnedGlassEffect);
