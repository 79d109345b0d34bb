// Per-pixel normal mapping; the terrain's snow-trail manager draws the rider's trails with it.
// Per chunk: slot 17 the normal map, slot 5 the base map, slot 13 the height map.

#include "EffectHelpers.h"
#include "EffectSupport.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

namespace bumpeffect {

// Begin binds the program and sets what holds for the whole run, Render adds each chunk's textures
// and matrix, and End returns to fixed function. The light and the eye are read in Begin, so a
// change shows from the next Begin on.
class GLSL_Technique : public Technique {
  public:
    GLSL_Technique() : Technique(30) {}
    ~GLSL_Technique() override
    {
        if (program_)
            glDeleteObjectARB(program_);
    }
    const char* GetName() const override { return "bumpeffect::GLSL_Technique"; }
    bool IsSupported() override { return GLEW_ARB_shading_language_100; }
    bool Init() override
    {
        // The shader's VertexTangent input is tied to generic attribute 6, so the tangents have to
        // be supplied in that array.
        program_ = fxsupport::buildFromSectionedFile(GetName(), "bumpmap.glsl", {{"VertexTangent", 6}});
        if (!program_)
            return false;
        // Filled in the order of the names in the call, so a name moved there must be moved in the
        // assignments below as well.
        GLint locations[6];
        fxsupport::lookupUniforms(
            program_, {"object_mtx", "normal_map", "base_map", "height_map", "light_dir", "view_pos"}, locations);
        objectMatrix_ = locations[0];
        normalMap_ = locations[1];
        baseMap_ = locations[2];
        heightMap_ = locations[3];
        lightDir_ = locations[4];
        viewPos_ = locations[5];
        return true;
    }
    void Begin() override
    {
        const SkyShaderState& sky = effectSky();
        const Point3D eye = effectEyePosition();
        const float* L = sky.lightDirection;
        // glUniform calls act on the program in use, so it is bound before them.
        glUseProgramObjectARB(program_);
        glUniform3fARB(lightDir_, L[0], L[1], L[2]);
        glUniform3fARB(viewPos_, eye.x, eye.y, eye.z);
        // The samplers take unit numbers, not texture names: 0, 1 and 2 match the units on which
        // Render binds the maps.
        glUniform1iARB(normalMap_, 0);
        glUniform1iARB(baseMap_, 1);
        glUniform1iARB(heightMap_, 2);
        // Counting down leaves unit 0 active.
        for (int unit = 2; unit >= 0; --unit) {
            fxhelp::activeUnit(unit);
            glEnable(GL_TEXTURE_2D);
        }
    }
    void Render(GeoChunk* chunk) override
    {
        // Reads the chunk's own parameters rather than the block the effect was given.
        const EffectParams& params = chunk->params_;
        fxhelp::activeUnit(0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, params.Value(EffectSlot::kNormalMap, 0u, "BumpEffect"));
        fxhelp::activeUnit(1);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glBindTexture(GL_TEXTURE_2D, params.Value(EffectSlot::kBaseMap, 0u, "BumpEffect"));
        fxhelp::activeUnit(2);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glBindTexture(GL_TEXTURE_2D, params.Value(EffectSlot::kHeightMap, 0u, "BumpEffect"));
        fxhelp::activeUnit(0);
        // No transpose, so m goes up in the column order GL uses.
        glUniformMatrix4fvARB(objectMatrix_, 1, GL_FALSE, chunk->worldMatrix_.m);
        DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTangent | fxhelp::kTex0);
    }
    void End() override
    {
        glUseProgramObjectARB(0);
        for (int unit = 2; unit >= 0; --unit) {
            fxhelp::activeUnit(unit);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_1D);
        }
    }

  private:
    GLhandleARB program_ = 0;
    // GL ignores values set at location -1, so these defaults have no effect until Init fills
    // them.
    GLint objectMatrix_ = -1, normalMap_ = -1, baseMap_ = -1, heightMap_ = -1, lightDir_ = -1, viewPos_ = -1;
};

} // namespace bumpeffect

class BumpEffect : public Effect {
  public:
    // Attrib1Bit shifted by 5 and 6 counts on from attribute 1 to attributes 6 and 7; 6 is the one
    // Init gives to VertexTangent.
    BumpEffect()
        : Effect(VertexComponent::PositionBit | (VertexComponent::Attrib1Bit << 5) |
                 (VertexComponent::Attrib1Bit << 6) | VertexComponent::TexCoord0Bit | VertexComponent::TexCoord1Bit)
    {
    }
    Effect* Clone() const override { return new BumpEffect; }
    std::string GetName() const override { return "BumpEffect"; }
    void RegisterTechniques() override { AddTechnique(new bumpeffect::GLSL_Technique); }
};

QB_REGISTER_EFFECT(BumpEffect);
