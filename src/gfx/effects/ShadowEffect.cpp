// Flat silhouettes in the shadow colour of the time of day: unlit, untextured. The buoys and the
// character models draw their shadows with these; skinned chunks with the skinned one.

#include "EffectHelpers.h"
#include "EffectSupport.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

namespace shadoweffect {

// The state both techniques draw in: no light, fog or texture, the shadow colour, opaque, back
// faces culled.
void beginSilhouette()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    // Unit 0 comes last so that it is the active unit when the function returns.
    for (int unit = 1; unit >= 0; --unit) {
        fxhelp::activeUnit(unit);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
    }
    const SkyShaderState& sky = effectSky();
    const float* c = sky.shadowColor;
    // With lighting and textures off, this current colour is what reaches the screen. The alpha is
    // fixed at 1, whatever the sky's colour holds.
    glColor4f(c[0], c[1], c[2], 1.0f);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

// The vertex arrays a chunk is drawn with. Colour is left out on purpose: a colour array would
// replace the current colour set by beginSilhouette.
int components(bool skinned)
{
    return fxhelp::kPosition | (skinned ? fxhelp::kBoneIndices | fxhelp::kBoneWeights : 0);
}

// Fixed function for rigid chunks; the skinning vertex program for skinned ones.
class Standard_Technique : public Technique {
  public:
    explicit Standard_Technique(bool skinned) : Technique(20), skinned_(skinned) {}
    const char* GetName() const override { return "shadoweffect::Standard_Technique"; }
    // No extension is checked here: rigid chunks need only fixed function, and the skinned variant
    // finds out in Init whether its program loads.
    bool IsSupported() override { return true; }
    bool Init() override
    {
        // The rigid variant leaves program_ empty, which is why each later use of it stands behind
        // a test of skinned_.
        if (!skinned_)
            return true;
        program_ = loadVertexProgramFile("fixed_skinned.vp");
        return program_.valid();
    }
    void Begin() override
    {
        beginSilhouette();
        if (skinned_)
            program_->Bind();
    }
    void Render(GeoChunk* chunk) override
    {
        // Each chunk has its own pose, so the bones go up before every draw, into the program that
        // Begin has bound.
        if (skinned_)
            fxhelp::uploadBoneRows(*program_, *params_, "SkinnedShadowEffect");
        DrawGeoChunk(*chunk, components(skinned_));
    }
    void End() override
    {
        if (skinned_)
            program_->Unbind();
        // Ends with unit 0 active and 2D texturing off on both units; a drawer that wants textures
        // next has to enable them itself.
        for (int unit = 1; unit >= 0; --unit) {
            fxhelp::activeUnit(unit);
            glDisable(GL_TEXTURE_2D);
        }
    }

  private:
    bool skinned_;
    RefPtr<VertexProgram> program_;
};

// A vertex shader only: the fixed-function stage keeps the current colour.
class GLSL_Technique : public Technique {
  public:
    explicit GLSL_Technique(bool skinned) : Technique(40), skinned_(skinned) {}
    ~GLSL_Technique() override
    {
        // The handle stays 0 until Init has built the program. Deleting it is a GL call, so the
        // context must still be current when the technique is destroyed.
        if (program_)
            glDeleteObjectARB(program_);
    }
    const char* GetName() const override { return "shadoweffect::GLSL_Technique"; }
    bool IsSupported() override { return GLEW_ARB_shading_language_100; }
    bool Init() override
    {
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
        fxsupport::AttributeBindings attributes;
        // Attribute locations take effect when a program is linked, so they are handed to the
        // build and not set afterwards.
        if (skinned_)
            attributes = {{"VertexWeight", 1}, {"VertexBoneIdx", 6}};
        // Both variants are built from the same source file; the skinned one gets the skinning
        // prefix in addition. The null stands for the fragment shader, which this technique does
        // without.
        program_ = fxsupport::buildFromFiles(GetName(), "fixed_skinned.glsl", nullptr,
                                             skinned_ ? fxsupport::kSkinningPrefix : "", attributes);
        if (!program_)
            return false;
        // Only the skinned variant looks up the bones. For the rigid one bones_ stays -1, and
        // Render does not touch it.
        if (skinned_)
            fxsupport::lookupUniforms(program_, {"Bones"}, &bones_);
        return true;
    }
    void Begin() override
    {
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
        // Uniforms are written to the program in use, so this has to come before the bone upload
        // in Render.
        glUseProgramObjectARB(program_);
        beginSilhouette();
    }
    void Render(GeoChunk* chunk) override
    {
        if (skinned_)
            fxsupport::uploadBones(bones_, *params_);
        DrawGeoChunk(*chunk, components(skinned_));
    }
    void End() override
    {
        // Back to fixed function, or the next drawer's vertices would still go through this
        // program.
        glUseProgramObjectARB(0);
        for (int unit = 1; unit >= 0; --unit) {
            fxhelp::activeUnit(unit);
            glDisable(GL_TEXTURE_1D);
            glDisable(GL_TEXTURE_2D);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

  private:
    bool skinned_;
    GLhandleARB program_ = 0;
    GLint bones_ = -1;
};

} // namespace shadoweffect

// The rigid shadow, offered both as plain fixed function and as a GLSL vertex shader. Both
// techniques share beginSilhouette, so they draw in the same colour and state.
class ShadowEffect : public Effect {
  public:
    ShadowEffect() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new ShadowEffect; }
    std::string GetName() const override { return "ShadowEffect"; }
    void RegisterTechniques() override
    {
        AddTechnique(new shadoweffect::Standard_Technique(false));
        AddTechnique(new shadoweffect::GLSL_Technique(false));
    }
};

// The shadow for skinned chunks, which are posed by the vertex program of Standard_Technique.
class SkinnedShadowEffect : public Effect {
  public:
    SkinnedShadowEffect() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new SkinnedShadowEffect; }
    std::string GetName() const override { return "SkinnedShadowEffect"; }
    void RegisterTechniques() override { AddTechnique(new shadoweffect::Standard_Technique(true)); }
};

QB_REGISTER_EFFECT(ShadowEffect);
QB_REGISTER_EFFECT(SkinnedShadowEffect);
