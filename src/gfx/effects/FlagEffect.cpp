// Flags and banners: cel-shaded cloth that waves over time, drawn from both sides.

#include "CelShading.h"
#include "EffectHelpers.h"

#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

#include <chrono>
#include <string>

namespace flag_effect {

// The wave: speed a * s, spatial frequency c, amplitude a * b, cloth amplitude w.
constexpr float kA = 1.0f, kS = 1.0f, kB = 1.0f, kC = 1.0f, kW = 0.2f;

// Seconds since the first flag was drawn: small values keep the float phase exact.
float secondsRunning()
{
    // Set on the first call and shared by all flags, so they run on one clock. A steady clock does
    // not follow changes of the system time, which would make the cloth jump.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

// Local 7 of the flag programs at the time t (seconds).
void waveLocal(float t, float out[4])
{
    // With the constants above, t = 2.5 gives (2.5, 1, 1, 0.2); only the first value changes over
    // time.
    out[0] = kA * kS * t;
    out[1] = kC;
    out[2] = kA * kB;
    out[3] = kW;
}

// Serves both flag effects, which differ only in the vertex program file. The texture units and
// the common chunk values come from the celshading functions; this class adds the wave in local 7,
// the flag parameter in local 8, the alpha test and two-sided drawing. The wave is set once per
// pass, the parameter for each chunk.
class ARBvp1_Technique : public Technique {
  public:
    explicit ARBvp1_Technique(std::string file) : Technique(20), file_(std::move(file)) {}
    const char* GetName() const override { return "flag_effect::ARBvp1_Technique"; }
    bool IsSupported() override { return fxhelp::arbVertexProgramPath(); }
    bool Init() override
    {
        program_ = loadVertexProgramFile(file_);
        return program_.valid();
    }
    void Begin() override
    {
        celshading::beginUnits(*program_);
        float wave[4];
        // The time is read once per pass, so the chunks drawn in it share one phase and the cloth
        // does not tear where they meet.
        waveLocal(secondsRunning(), wave);
        program_->SetLocalParameter(7, wave[0], wave[1], wave[2], wave[3]);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_ALPHA_TEST);
        // Drops fragments whose alpha is 0. They write no depth either, so holes in the cloth do
        // not hide what is drawn behind them later.
        glAlphaFunc(GL_GREATER, 0.0f);
        glDisable(GL_CULL_FACE);
    }
    void Render(GeoChunk* chunk) override
    {
        // Binds on whichever unit is active, and none is chosen here. It relies on beginUnits, and
        // from the second chunk on also on setColourTexture, to leave the gradient's unit active.
        glBindTexture(GL_TEXTURE_1D, params_->Value(EffectSlot::kGradient, 0u, "FlagEffect"));
        celshading::setColourTexture(*params_, nullptr);
        celshading::setChunkLocals(*program_, *chunk);
        // An empty slot leaves the 1, so local 8 becomes (1, 1, 0, 1); a slot value of 0.5 gives
        // (0.5, 0.5, 0, 1).
        float f = 1.0f;
        params_->Get(EffectSlot::kFlagParameter, f);
        program_->SetLocalParameter(8, f, f, 0.0f, 1.0f);
        DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTex1 | fxhelp::kColour);
    }
    void End() override
    {
        // Culling is switched on outright, not put back to an earlier state, so drawing that
        // follows starts with it on.
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        celshading::endUnits();
        program_->Unbind();
    }

  private:
    // Kept from construction because the program is not loaded until Init.
    std::string file_;
    RefPtr<VertexProgram> program_;
};

} // namespace flag_effect

class FlagEffect : public Effect {
  public:
    FlagEffect() : Effect(VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit) {}
    Effect* Clone() const override { return new FlagEffect; }
    std::string GetName() const override { return "FlagEffect"; }
    // This is the effect's one technique, so flags are drawn only where arbVertexProgramPath holds
    // and the program loads.
    void RegisterTechniques() override { AddTechnique(new flag_effect::ARBvp1_Technique("cel_flag.vp")); }
};

class FlagBannerEffect : public Effect {
  public:
    FlagBannerEffect()
        : Effect(VertexComponent::PositionBit | VertexComponent::NormalBit | VertexComponent::TexCoord0Bit)
    {
    }
    Effect* Clone() const override { return new FlagBannerEffect; }
    std::string GetName() const override { return "FlagBannerEffect"; }
    // Differs from FlagEffect in the program file alone; time, wave constants and render state are
    // the same.
    void RegisterTechniques() override { AddTechnique(new flag_effect::ARBvp1_Technique("cel_banner_flag.vp")); }
};

QB_REGISTER_EFFECT(FlagEffect);
QB_REGISTER_EFFECT(FlagBannerEffect);
