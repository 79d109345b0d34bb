// The rock bumpers on the slopes, shaded in object space with the terrain's one-dimensional
// gradients so that they sit in the cel look of the ground around them.

#include "EffectHelpers.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

namespace rockshader {

// Lights a chunk through three chained 1D texture units: unit 0 looks up the shade gradient, unit
// 1 multiplies the rock texture in, and unit 2 multiplies by the shade gradient again. Begin sets
// the state shared by the chunks, Render adds the textures and parameters of one chunk, and End
// takes the units down again.
class ARBvp1_Technique : public Technique {
  public:
    ARBvp1_Technique() : Technique(20) {}
    const char* GetName() const override { return "rockshader::ARBvp1_Technique"; }
    bool IsSupported() override { return fxhelp::arbVertexProgramPath(); }
    bool Init() override
    {
        program_ = loadVertexProgramFile("Rock.vp");
        return program_.valid();
    }
    void Begin() override
    {
        glDisable(GL_LIGHTING);
        fxhelp::activeUnit(0);
        // With both targets enabled, fixed-function texturing samples the 2D one, so 2D has to be
        // off for the gradient to show.
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_1D);
        fxhelp::envMode(GL_REPLACE);

        fxhelp::activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_1D);
        fxhelp::combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS_ARB);

        const SkyShaderState& sky = effectSky();
        const float* L = sky.lightDirection;
        program_->Bind();
        // The sky's vector is negated: a lightDirection of (0, -1, 0) reaches the program as (0,
        // 1, 0).
        program_->SetLocalParameter(0, -L[0], -L[1], -L[2], 1.0f);

        fxhelp::activeUnit(2);
        glEnable(GL_TEXTURE_1D);
        fxhelp::combineRGB(GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE);

        fxhelp::activeUnit(0);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    }
    void Render(GeoChunk* chunk) override
    {
        // The textures are read per chunk and not in Begin, so chunks drawn between one Begin and
        // End may differ in them.
        const unsigned int shade = params_->Value(EffectSlot::kRockShade, 0u, "Rock");
        fxhelp::activeUnit(1);
        glBindTexture(GL_TEXTURE_1D, params_->Value(EffectSlot::kRockTexture, 0u, "Rock"));
        fxhelp::activeUnit(2);
        glBindTexture(GL_TEXTURE_1D, shade);
        fxhelp::activeUnit(0);
        glBindTexture(GL_TEXTURE_1D, shade);

        // The columns of the inverse's 3x3: the program turns object normals into world ones.
        const Matrix4& m = chunk->InverseWorld();
        // Using the inverse's columns this way multiplies by its transpose, which keeps normals
        // perpendicular under uneven scaling. The translation in m[12] to m[14] is left out, since
        // normals are directions.
        program_->SetLocalParameter(1, m[0], m[1], m[2], 1.0f);
        program_->SetLocalParameter(2, m[4], m[5], m[6], 1.0f);
        program_->SetLocalParameter(3, m[8], m[9], m[10], 1.0f);

        // Both are optional: a rock away from the terrain is lit like flat snow-free ground.
        Point3D weights(0.0f, 0.0f, 0.0f), normal(0.0f, 1.0f, 0.0f);
        params_->Get(EffectSlot::kRockWeights, weights);
        params_->Get(EffectSlot::kRockNormal, normal);
        program_->SetLocalParameter(4, weights.x, weights.y, weights.z, 1.0f);
        program_->SetLocalParameter(5, normal.x, normal.y, normal.z, 1.0f);

        DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal);
    }
    void End() override
    {
        program_->Unbind();
        // Counting down and finishing with unit 0 leaves that unit active, with 2D texturing on
        // and 1D off.
        for (int unit = 2; unit >= 1; --unit) {
            fxhelp::activeUnit(unit);
            fxhelp::envMode(GL_REPLACE);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_1D);
        }
        fxhelp::activeUnit(0);
        fxhelp::envMode(GL_REPLACE);
        glDisable(GL_TEXTURE_1D);
        glEnable(GL_TEXTURE_2D);
    }

  private:
    // Filled by Init and used without a check afterwards, so Begin may only follow an Init that
    // returned true.
    RefPtr<VertexProgram> program_;
};

} // namespace rockshader

class Rock : public Effect {
  public:
    Rock() : Effect(VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit) {}
    // The clone is newly constructed: no parameters are carried over from this effect.
    Effect* Clone() const override { return new Rock; }
    std::string GetName() const override { return "Rock"; }
    void RegisterTechniques() override { AddTechnique(new rockshader::ARBvp1_Technique); }
};

QB_REGISTER_EFFECT(Rock);
