// Cel-shaded character and object meshes, rigid and skinned. Where GLSL runs, the plastic
// technique draws them instead.

#include "CelShading.h"
#include "EffectHelpers.h"

#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"
#include "gfx/effects/PlasticTechnique.h"

#include <GL/glew.h>

namespace celeffect {

// Draws cel-shaded chunks with an ARB vertex program and fixed-function texture units. The unit
// set-up and chunk lighting come from celshading; this class adds the gradient, the bones and the
// additive blend.
class ARBvp1_Technique : public Technique {
  public:
    explicit ARBvp1_Technique(bool skinned) : Technique(20), skinned_(skinned) {}
    const char* GetName() const override { return "celeffect::ARBvp1_Technique"; }
    bool IsSupported() override { return fxhelp::arbVertexProgramPath(); }
    bool Init() override
    {
        program_ = loadVertexProgramFile(skinned_ ? "CelEffect_skinned.vp" : "CelEffect.vp");
        return program_.valid();
    }
    void Begin() override
    {
        celshading::beginUnits(*program_);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        // Other code may have bound textures since the last run, so the record starts out empty.
        for (unsigned int& c : bound_)
            c = kNone;
        // Depth writes are on, so fragments with zero alpha are dropped before they can hide what
        // lies behind them.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    void Render(GeoChunk* chunk) override
    {
        const char* name = skinned_ ? "SkinnedCelEffect" : "CelEffect";
        const unsigned int gradient = params_->Value(EffectSlot::kGradient, 0u, name);
        // glBindTexture works on the active unit, so this relies on unit 0, which beginUnits and
        // setColourTexture both leave active.
        if (bound_[0] != gradient) {
            glBindTexture(GL_TEXTURE_1D, gradient);
            bound_[0] = gradient;
        }
        // A textured chunk turns blending on, and an additive one does too, so a plain chunk after
        // them has to turn it off.
        if (!celshading::setColourTexture(*params_, &bound_[1]))
            glDisable(GL_BLEND);
        celshading::setChunkLocals(*program_, *chunk);

        int components = fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTex1 | fxhelp::kColour;
        if (skinned_) {
            components |= fxhelp::kBoneIndices | fxhelp::kBoneWeights;
            fxhelp::uploadBoneRows(*program_, *params_, name);
        }
        bool additive = false;
        // Comes after setColourTexture so that its blend function replaces the one set there; the
        // next chunk sets blending up afresh.
        if (params_->Get(EffectSlot::kAdditive, additive) && additive) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE);
        }
        DrawGeoChunk(*chunk, components);
    }
    void End() override
    {
        celshading::endUnits();
        program_->Unbind();
    }

  private:
    // Not 0, because 0 is the fallback when a chunk has no gradient and must still be bound over
    // the previous texture.
    static constexpr unsigned int kNone = ~0u;
    bool skinned_;
    RefPtr<VertexProgram> program_;
    // The texture last bound on units 0, 1 and 2 within this run.
    unsigned int bound_[3] = {kNone, kNone, kNone};
};

} // namespace celeffect

class CelEffect : public Effect {
  public:
    CelEffect() : Effect(VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit) {}
    Effect* Clone() const override { return new CelEffect; }
    std::string GetName() const override { return "CelEffect"; }
    void RegisterTechniques() override
    {
        AddTechnique(new celeffect::ARBvp1_Technique(false));
        AddTechnique(new PlasticTechnique(false));
    }
};

class SkinnedCelEffect : public Effect {
  public:
    SkinnedCelEffect()
        : Effect(VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit)
    {
    }
    Effect* Clone() const override { return new SkinnedCelEffect; }
    std::string GetName() const override { return "SkinnedCelEffect"; }
    void RegisterTechniques() override
    {
        // true selects the skinned program and makes Render ask for bone indices and weights.
        AddTechnique(new celeffect::ARBvp1_Technique(true));
        AddTechnique(new PlasticTechnique(true));
    }
};

QB_REGISTER_EFFECT(CelEffect);
QB_REGISTER_EFFECT(SkinnedCelEffect);
