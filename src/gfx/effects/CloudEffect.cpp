// The billboard clouds of the sky. The cloud renderer fills, per cloud: slot 6 the cloud atlas,
// slot 25 the lighting texture, slot 29 the particle size, slot 30 the pair of sky colours (low,
// high), slot 31 the shape's centre, slot 32 the vertical range (lowest y, highest y,
// 1 / (highest - lowest)), slot 33 the cloud's matrix and slot 34 the additive (impostor) flag.
// Vertices: the particle position in shape space, the corner offset (texture set 0) and the
// atlas coordinate (texture set 1).

#include "EffectHelpers.h"
#include "EffectSupport.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

#include <cmath>

namespace cloudeffect {

const int kComponents = fxhelp::kPosition | fxhelp::kTex0 | fxhelp::kTex1;

void readSkyColours(const EffectParams& params, RGB_float& low, RGB_float& high)
{
    // Without the pair in the parameters the clouds fall back to grey for low and a faintly blue
    // white for high.
    const RGB_float_pair pair =
        params.Value(EffectSlot::kCloudSkyColours,
                     RGB_float_pair{RGB_float{0.7f, 0.7f, 0.7f}, RGB_float{0.95f, 0.95f, 1.0f}}, "CloudEffect");
    low = pair.first;
    high = pair.second;
}

// An additive cloud keeps its blend function for the clouds after it until End.
void additiveIfAsked(const EffectParams& params)
{
    // A missing flag counts as false. The function set here adds to what is behind instead of
    // covering it; the next Begin puts the usual one back.
    bool additive = false;
    if (params.Get(EffectSlot::kCloudAdditive, additive) && additive)
        glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE);
}

// Draws the clouds with an ARB vertex program and two fixed-function texture units. Textures,
// particle size and sky colours are read once in Begin, while centre, range and matrix are read
// for each chunk, so a change to the first group shows only from the next Begin on.
class Standard_Technique : public Technique {
  public:
    Standard_Technique() : Technique(10) {}
    const char* GetName() const override { return "cloudeffect::Standard_Technique"; }
    // Claims support everywhere; a program that cannot be loaded shows as a failing Init instead.
    bool IsSupported() override { return true; }
    bool Init() override
    {
        program_ = loadVertexProgramFile("CloudEffect.vp");
        return program_.valid();
    }
    void Begin() override
    {
        glDisable(GL_LIGHTING);
        fxhelp::activeUnit(0);
        glEnable(GL_TEXTURE_2D);
        // Unit 0 multiplies the lighting texture by the vertex colour, and unit 1 multiplies that
        // by the atlas; unit 1 also takes alpha as atlas alpha times vertex alpha, which gives the
        // cloud its outline.
        fxhelp::combineRGB(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR_ARB);
        glBindTexture(GL_TEXTURE_2D, params_->Value(EffectSlot::kGradient, 0u, "CloudEffect"));

        fxhelp::activeUnit(1);
        glEnable(GL_TEXTURE_2D);
        fxhelp::combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS_ARB);
        fxhelp::combineAlpha(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR_ARB);
        glBindTexture(GL_TEXTURE_2D, params_->Value(EffectSlot::kCloudShape, 0u, "CloudEffect"));
        fxhelp::activeUnit(0);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent billboards must not write depth, or the near ones would cut holes in those
        // drawn after them.
        glDepthMask(GL_FALSE);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);

        program_->Bind();
        program_->SetLocalParameter(0, params_->Value(EffectSlot::kCloudScale, 1.0f, "CloudEffect"), 0.0f, 0.0f, 1.0f);
        RGB_float low, high;
        readSkyColours(*params_, low, high);
        program_->SetLocalParameter(6, low.r, low.g, low.b, 1.0f);
        program_->SetLocalParameter(7, high.r, high.g, high.b, 1.0f);
    }
    void Render(GeoChunk* chunk) override
    {
        const Point3D centre = params_->Value(EffectSlot::kCloudCentre, Point3D(), "CloudEffect");
        // The fallback keeps the three values consistent: from 0 to 1, with 1 / (1 - 0) = 1. A
        // cloud from 200 to 450 has 1 / 250 = 0.004 as the third.
        const Point3D range = params_->Value(EffectSlot::kCloudRange, Point3D(0.0f, 1.0f, 1.0f), "CloudEffect");
        const matrix_t transform = params_->Value(EffectSlot::kCloudTransform, matrix_t{}, "CloudEffect");
        program_->SetLocalParameter(1, centre.x, centre.y, centre.z, 1.0f);
        program_->SetLocalParameter(2, range.x, range.y, range.z, 1.0f);
        // The matrix is stored by columns, so row r is found at steps of 4: row 1 is m[1], m[5],
        // m[9], m[13]. The first three rows go to locals 3 to 5; the fourth is not sent.
        for (int r = 0; r < 3; ++r)
            program_->SetLocalParameter(3 + r, transform.m[r], transform.m[r + 4], transform.m[r + 8],
                                        transform.m[r + 12]);
        additiveIfAsked(*params_);
        DrawGeoChunk(*chunk, kComponents);
    }
    void End() override
    {
        program_->Unbind();
        glDisable(GL_BLEND);
        // A depth clear obeys the mask too, so leaving it off would spoil later clears as well as
        // later draws.
        glDepthMask(GL_TRUE);
        glDisable(GL_ALPHA_TEST);
        fxhelp::activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        fxhelp::envMode(GL_REPLACE);
        fxhelp::activeUnit(0);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    }

  private:
    RefPtr<VertexProgram> program_;
};

// The clouds tinted by the same sun and scattering terms as the terrain.
class GLSL_Scatter_Technique : public Technique {
  public:
    // Unlike the standard technique this one reads the cloud's parameters in Render, and Begin
    // sets just the sun, the scattering, the eye, the sampler units and the render state.
    GLSL_Scatter_Technique() : Technique(20) {}
    ~GLSL_Scatter_Technique() override
    {
        if (program_)
            glDeleteObjectARB(program_);
    }
    const char* GetName() const override { return "cloudeffect::GLSL_Scatter_Technique"; }
    bool IsSupported() override { return GLEW_ARB_shading_language_100; }
    bool Init() override
    {
        program_ = fxsupport::buildFromSectionedFile(GetName(), "cloud.glsl");
        if (!program_)
            return false;
        // location_ is filled in the order of these names, and the Uniform enum indexes it, so a
        // name added here needs its enumerator at the same place.
        fxsupport::lookupUniforms(program_,
                                  {"lightDir", "eyePos", "sunColorIntensity", "betaRayleigh", "betaDashRayleigh",
                                   "betaMie", "betaDashMie", "betaRayleighMie", "oneOverBetaRayMie", "henyeyGreenstein",
                                   "thetaSun", "cloudTransform", "cloudMinMax", "cloudBarycenter", "cloudScale",
                                   "skyColor1st", "skyColor2nd", "gradientMap", "cloudMap"},
                                  location_);
        return true;
    }
    void Begin() override
    {
        const SkyShaderState& sky = effectSky();
        const Point3D eye = effectEyePosition();
        const SkyShaderState& s = sky;
        glUseProgramObjectARB(program_);

        // Falls from 1 at a sun angle of 0 to 0 at kHalfPi on either side. The sign picks the
        // component: half of kHalfPi sends (0.5, -1, -1), minus half sends (-1, 0.5, -1), and 0
        // itself goes the second way as (-1, 1, -1).
        const float sn = 1.0f - std::fabs(s.sunTheta) / fxsupport::kHalfPi;
        if (s.sunTheta > 0.0f)
            glUniform3fARB(at(ThetaSun), sn, -1.0f, -1.0f);
        else
            glUniform3fARB(at(ThetaSun), -1.0f, sn, -1.0f);
        const float* L = s.lightDirection;
        glUniform3fARB(at(LightDir), -L[0], -L[1], -L[2]);
        glUniform4fARB(at(EyePos), eye.x, eye.y, eye.z, 0.0f);

        // uploadScattering is given the address of the first location alone, so the eight from
        // SunColorIntensity to HenyeyGreenstein, indices 2 to 9, must stay adjacent. The check
        // covers their distance, not their order.
        static_assert(HenyeyGreenstein - SunColorIntensity == 7, "the scattering uniforms stand together");
        fxsupport::uploadScattering(s, &location_[SunColorIntensity]);
        // Sampler values are unit numbers and match the units on which Render binds the two
        // textures.
        glUniform1iARB(at(GradientMap), 0);
        glUniform1iARB(at(CloudMap), 1);

        for (int unit = 0; unit < 2; ++unit) {
            fxhelp::activeUnit(unit);
            glEnable(GL_TEXTURE_2D);
        }
        fxhelp::activeUnit(0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    void Render(GeoChunk* chunk) override
    {
        fxhelp::activeUnit(0);
        glBindTexture(GL_TEXTURE_2D, params_->Value(EffectSlot::kGradient, 0u, "CloudEffect"));
        fxhelp::activeUnit(1);
        glBindTexture(GL_TEXTURE_2D, params_->Value(EffectSlot::kCloudShape, 0u, "CloudEffect"));
        fxhelp::activeUnit(0);

        glUniform1fARB(at(CloudScale), params_->Value(EffectSlot::kCloudScale, 1.0f, "CloudEffect"));
        RGB_float low, high;
        readSkyColours(*params_, low, high);
        glUniform3fARB(at(SkyColor1st), low.r, low.g, low.b);
        glUniform3fARB(at(SkyColor2nd), high.r, high.g, high.b);
        const Point3D centre = params_->Value(EffectSlot::kCloudCentre, Point3D(), "CloudEffect");
        const Point3D range = params_->Value(EffectSlot::kCloudRange, Point3D(0.0f, 1.0f, 1.0f), "CloudEffect");
        const matrix_t transform = params_->Value(EffectSlot::kCloudTransform, matrix_t{}, "CloudEffect");
        glUniform3fARB(at(CloudBarycenter), centre.x, centre.y, centre.z);
        glUniform3fARB(at(CloudMinMax), range.x, range.y, range.z);
        // Sent whole and untransposed, since the matrix already has GL's column order.
        glUniformMatrix4fvARB(at(CloudTransform), 1, GL_FALSE, transform.m);
        additiveIfAsked(*params_);
        DrawGeoChunk(*chunk, kComponents);
    }
    void End() override
    {
        glUseProgramObjectARB(0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_ALPHA_TEST);
        for (int unit = 1; unit >= 0; --unit) {
            fxhelp::activeUnit(unit);
            glDisable(GL_TEXTURE_2D);
        }
    }

  private:
    // In the order of the look-up in Init.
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
        ThetaSun,
        CloudTransform,
        CloudMinMax,
        CloudBarycenter,
        CloudScale,
        SkyColor1st,
        SkyColor2nd,
        GradientMap,
        CloudMap,
        // Counts the uniforms, 19, and so sizes location_.
        kUniforms
    };
    GLint at(Uniform u) const { return location_[u]; }

    GLhandleARB program_ = 0;
    GLint location_[kUniforms] = {};
};

} // namespace cloudeffect

class CloudEffect : public Effect {
  public:
    CloudEffect() : Effect(VertexComponent::PositionBit | VertexComponent::TexCoord0Bit) {}
    Effect* Clone() const override { return new CloudEffect; }
    std::string GetName() const override { return "CloudEffect"; }
    void RegisterTechniques() override
    {
        // Both techniques read the same parameter slots, so the cloud renderer can fill them
        // without knowing which one draws.
        AddTechnique(new cloudeffect::Standard_Technique);
        AddTechnique(new cloudeffect::GLSL_Scatter_Technique);
    }
};

QB_REGISTER_EFFECT(CloudEffect);
