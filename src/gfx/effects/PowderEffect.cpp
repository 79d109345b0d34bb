// Loose powder snow over the terrain. The terrain draws the powder geometry of its chunks with
// this effect after the ground; the result multiplies what is on screen, so the ground needs no
// second pass.

#include "EffectHelpers.h"
#include "PowderFade.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

namespace powdereffect {

constexpr float kFadeStart = powderfade::kStart;
constexpr float kFadeLength = powderfade::kLength;

class ARBvp1_Technique : public Technique {
  public:
    ARBvp1_Technique() : Technique(20) {}
    const char* GetName() const override { return "powdereffect::ARBvp1_Technique"; }
    bool IsSupported() override { return fxhelp::arbVertexProgramPath(); }
    bool Init() override
    {
        program_ = loadVertexProgramFile("Powder.vp");
        return program_.valid();
    }
    void Begin() override
    {
        glDisable(GL_LIGHTING);
        fxhelp::activeUnit(1);
        glDisable(GL_TEXTURE_2D);

        // The texture where the vertex colour is white, white (no change under the blend) where
        // it is black.
        fxhelp::activeUnit(0);
        glEnable(GL_TEXTURE_2D);
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
        glBindTexture(GL_TEXTURE_2D, params_->Value(EffectSlot::kBaseMap, 0u, "PowderEffect"));
        fxhelp::combineRGB(GL_INTERPOLATE_ARB, GL_TEXTURE, GL_CONSTANT_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, GL_PRIMARY_COLOR_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_COLOR);

        glDepthMask(GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glDisable(GL_CULL_FACE);

        const Point3D eye = effectEyePosition();
        program_->Bind();
        program_->SetLocalParameter(0, eye.x, eye.y, eye.z, 1.0f);
        program_->SetLocalParameter(1, kFadeStart * kFadeStart, 1.0f / (kFadeLength * kFadeLength), 0.0f, 1.0f);
    }
    void Render(GeoChunk* chunk) override
    {
        DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTex0 | fxhelp::kColour);
    }
    void End() override
    {
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        fxhelp::activeUnit(0);
        fxhelp::envMode(GL_REPLACE);
        glDisable(GL_TEXTURE_1D);
        glEnable(GL_TEXTURE_2D);
        program_->Unbind();
        glDepthMask(GL_TRUE);
    }

  private:
    RefPtr<VertexProgram> program_;
};

} // namespace powdereffect

class PowderEffect : public Effect {
  public:
    PowderEffect()
        : Effect(VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit |
                 VertexComponent::ColourBit)
    {
    }
    Effect* Clone() const override { return new PowderEffect; }
    std::string GetName() const override { return "PowderEffect"; }
    void RegisterTechniques() override { AddTechnique(new powdereffect::ARBvp1_Technique); }
};

QB_REGISTER_EFFECT(PowderEffect);
