// Translucent, reflective ice: the terrain's ice patches and model meshes whose material asks
// for ice. Reflects the sky box, is tinted by the daylight and fades out with distance.

#include "EffectHelpers.h"
#include "EffectSupport.h"

#include "debug/Tweaker.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/GeoChunk.h"
#include "gfx/Gradient.h"
#include "gfx/SkyBoxCubeMap.h"
#include "gfx/Texture.h"

#include <GL/glew.h>

namespace iceeffect {

// Shared by both techniques; the standard one puts them on the tweaker panel.
struct Settings {
    // Scales the daylight sent as fragment local parameter 1; reflFactor does the same for
    // parameter 0.
    float ambientFactor = 0.4f;
    float reflFactor = 0.8f;
    float fadeStart = 75.0f;  // F: the ice starts to fade at this distance
    float fadeFactor = 65.0f; // G: over (d^2 - F^2) / G^2
};
// One instance for the whole program. The tweaker holds pointers to its fields, so it has to keep
// its address; both techniques read it again in each Begin, so a changed value shows from the next
// Begin on.
Settings& settings()
{
    static Settings s;
    return s;
}

// Local 0 = (eye, 1), local 1 = (F^2, 1 / G^2, 0, 1).
void setEyeAndFade(const VertexProgram& program)
{
    const Point3D eye = effectEyePosition();
    const Settings& s = settings();
    program.SetLocalParameter(0, eye.x, eye.y, eye.z, 1.0f);
    // With the defaults F^2 is 5625 and 1 / G^2 is 1 / 4225: the fade term is 0 at distance 75 and
    // reaches 1 at about 99.2, the square root of 5625 + 4225. fadeFactor must not be 0, as its
    // square is the divisor.
    program.SetLocalParameter(1, s.fadeStart * s.fadeStart, 1.0f / (s.fadeFactor * s.fadeFactor), 0.0f, 1.0f);
}

// The fade gradient: opaque in its upper half.
AlphaGradient* makeFadeGradient()
{
    AlphaGradient* gradient = new AlphaGradient;
    gradient->setRange(0.5f, 1.0f);
    glBindTexture(GL_TEXTURE_1D, 0);
    return gradient;
}

// Expects a current GL context. The cube map has to be bound while its filters are set, because
// glTexParameteri changes the texture bound to the active unit.
CubeMap* makeSkyBox()
{
    CubeMap* cube = loadSkyBoxCubeMap();
    cube->Bind();
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return cube;
}

// Works on the active texture unit, so callers select the unit first. The bind comes before the
// filters, which belong to the bound texture and not to the unit.
void bindLinear(unsigned int target, unsigned int texture)
{
    glBindTexture(target, texture);
    fxhelp::linearFilters(target);
}

// ARB vertex and fragment programs: normal-mapped reflection over the ice texture.
class Standard_Technique : public Technique {
  public:
    Standard_Technique() : Technique(20) {}
    const char* GetName() const override { return "iceeffect::Standard_Technique"; }
    // Needs both program types; a card with vertex programs only can still use LowLevel_Technique.
    bool IsSupported() override { return GLEW_ARB_vertex_program && GLEW_ARB_fragment_program; }
    // Returns false as soon as a texture or program is missing. The sky box and gradient are made
    // last, so a failed load does not create them.
    bool Init() override
    {
        Settings& s = settings();
        tweaks_.add("Ambient Factor", &s.ambientFactor, 0.0f, 1.0f, 0.1f, "General");
        tweaks_.add("Refl Factor", &s.reflFactor, 0.0f, 1.0f, 0.1f, "General");
        tweaks_.add("Ice: FadeStart", &s.fadeStart, 1.0f, 1000.0f, 5.0f, "General");
        // The lower limit of 1 keeps the panel from setting fadeFactor to 0, which setEyeAndFade
        // divides by.
        tweaks_.add("Ice: FadeFactor", &s.fadeFactor, 1.0f, 1000.0f, 5.0f, "General");

        ice_ = fxsupport::loadTexture("Ice", "terrain/ice.png");
        iceNormal_ = fxsupport::loadTexture("Ice", "terrain/ice_normal.png");
        if (!ice_ || !iceNormal_)
            return false;
        for (Texture2* t : {ice_.get(), iceNormal_.get()}) {
            t->SetMinFilter(Texture::LinearMipmapLinear);
            t->SetMagFilter(Texture::Linear);
        }
        vertexProgram_ = loadVertexProgramFile("crystal.vp");
        fragmentProgram_ = loadFragmentProgramFile("crystal.fp");
        if (!vertexProgram_ || !fragmentProgram_)
            return false;
        skyBox_ = makeSkyBox();
        gradient_ = makeFadeGradient();
        return true;
    }
    void Begin() override
    {
        // ARB local parameters go to the bound program, so each program is bound before its values
        // are set.
        vertexProgram_->Bind();
        setEyeAndFade(*vertexProgram_);

        fragmentProgram_->Bind();
        const SkyShaderState& sky = effectSky();
        const float* D = sky.daylightColor;
        // Daylight raised by a tenth, blue by a fifth, which gives the ice a cold tint. Daylight
        // (0.5, 0.5, 0.5) becomes (0.55, 0.55, 0.6); with the default factors the ambient term is
        // then (0.22, 0.22, 0.24) and the reflection (0.44, 0.44, 0.48).
        const float light[3] = {1.1f * D[0], 1.1f * D[1], 1.2f * D[2]};
        const Settings& s = settings();
        fragmentProgram_->SetLocalParameter(1, s.ambientFactor * light[0], s.ambientFactor * light[1],
                                            s.ambientFactor * light[2], 1.0f);
        fragmentProgram_->SetLocalParameter(0, s.reflFactor * light[0], s.reflFactor * light[1],
                                            s.reflFactor * light[2], 1.0f);

        // Units: 0 normal map, 1 ice texture, 2 sky box, 3 fade gradient. The fragment program
        // samples by unit number, so changing this order means changing the program too.
        fxhelp::activeUnit(0);
        glEnable(GL_TEXTURE_2D);
        bindLinear(GL_TEXTURE_2D, iceNormal_->GetName());
        fxhelp::activeUnit(1);
        glEnable(GL_TEXTURE_1D);
        glEnable(GL_TEXTURE_2D);
        bindLinear(GL_TEXTURE_2D, ice_->GetName());
        fxhelp::activeUnit(2);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_CUBE_MAP);
        bindLinear(GL_TEXTURE_CUBE_MAP, skyBox_->GetName());
        fxhelp::activeUnit(3);
        glEnable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        bindLinear(GL_TEXTURE_1D, gradient_->getTexture());
        fxhelp::activeUnit(0);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended ice must not write depth, or translucent surfaces drawn later behind it would be
        // rejected. Culling is off so that both sides of a patch show.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        // Drops fragments whose alpha is 0, those that have faded out completely, before they
        // reach blending.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    void Render(GeoChunk* chunk) override
    {
        // The tangents are needed for the normal mapping; LowLevel_Technique has no normal map and
        // does not ask for them.
        DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal | fxhelp::kColour | fxhelp::kTex0 | fxhelp::kTangent);
    }
    // Undoes Begin: depth writes and culling come back on, and units 1 to 3 are switched off. Unit
    // 0 is handled last so that it stays the active one, with 2D texturing enabled.
    void End() override
    {
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        vertexProgram_->Unbind();
        fragmentProgram_->Unbind();
        fxhelp::activeUnit(3);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        fxhelp::envMode(GL_REPLACE);
        fxhelp::activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        fxhelp::envMode(GL_REPLACE);
        fxhelp::activeUnit(2);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        fxhelp::envMode(GL_REPLACE);
        fxhelp::activeUnit(0);
        fxhelp::envMode(GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
    }

  private:
    TweakableOwner tweaks_;
    RefPtr<Texture2> ice_, iceNormal_;
    RefPtr<VertexProgram> vertexProgram_;
    RefPtr<FragmentProgram> fragmentProgram_;
    RefPtr<CubeMap> skyBox_;
    RefPtr<AlphaGradient> gradient_;
};

// Two texture units for cards without fragment programs: the sky box reflection, faded by the
// vertex alpha.
class LowLevel_Technique : public Technique {
  public:
    LowLevel_Technique() : Technique(10) {}
    const char* GetName() const override { return "iceeffect::LowLevel_Technique"; }
    bool IsSupported() override { return GLEW_ARB_vertex_program; }
    // Same order as in the standard technique: the program first, as only its load is checked,
    // then the sky box and gradient.
    bool Init() override
    {
        vertexProgram_ = loadVertexProgramFile("ice_vs1.vp");
        if (!vertexProgram_)
            return false;
        skyBox_ = makeSkyBox();
        gradient_ = makeFadeGradient();
        return true;
    }
    void Begin() override
    {
        fxhelp::activeUnit(0);
        glEnable(GL_TEXTURE_2D);
        // In fixed-function texturing an enabled cube map takes precedence over a 2D texture on
        // the same unit, so the sky box is used although GL_TEXTURE_2D is on.
        glEnable(GL_TEXTURE_CUBE_MAP);
        bindLinear(GL_TEXTURE_CUBE_MAP, skyBox_->GetName());
        fxhelp::combineRGB(GL_REPLACE, GL_TEXTURE, GL_TEXTURE);
        // Alpha is taken from the vertex program's colour output, not from the sky box. Unit 1
        // repeats this, so the blending below sees the vertex alpha unchanged.
        fxhelp::combineAlpha(GL_REPLACE, GL_PRIMARY_COLOR_ARB, GL_PRIMARY_COLOR_ARB);

        fxhelp::activeUnit(1);
        glEnable(GL_TEXTURE_1D);
        // 2D texturing would take precedence over 1D on this unit and hide the gradient, so it has
        // to be off.
        glDisable(GL_TEXTURE_2D);
        bindLinear(GL_TEXTURE_1D, gradient_->getTexture());
        fxhelp::combineRGB(GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE);
        fxhelp::combineAlpha(GL_REPLACE, GL_PRIMARY_COLOR_ARB, GL_PRIMARY_COLOR_ARB);
        fxhelp::activeUnit(0);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_CULL_FACE);

        vertexProgram_->Bind();
        setEyeAndFade(*vertexProgram_);
    }
    void Render(GeoChunk* chunk) override
    {
        DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal | fxhelp::kColour | fxhelp::kTex0);
    }
    void End() override
    {
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        vertexProgram_->Unbind();
        fxhelp::activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        // Replaces the combine mode set in Begin, so that the combiners do not affect later
        // fixed-function drawing.
        fxhelp::envMode(GL_REPLACE);
        fxhelp::activeUnit(0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        fxhelp::envMode(GL_REPLACE);
        glDisable(GL_BLEND);
    }

  private:
    RefPtr<VertexProgram> vertexProgram_;
    RefPtr<CubeMap> skyBox_;
    RefPtr<AlphaGradient> gradient_;
};

} // namespace iceeffect

class Ice : public Effect {
  public:
    Ice() : Effect(VertexComponent::PositionBit) {}
    // Returns a new effect and copies no state from this one.
    Effect* Clone() const override { return new Ice; }
    std::string GetName() const override { return "Ice"; }
    // The two techniques cover different hardware: the first needs vertex and fragment programs,
    // the second only vertex programs.
    void RegisterTechniques() override
    {
        AddTechnique(new iceeffect::Standard_Technique);
        AddTechnique(new iceeffect::LowLevel_Technique);
    }
};

QB_REGISTER_EFFECT(Ice);
