// Environment-mapped meshes: the sky box reflected on the surface, times the vertex colour, the
// colour texture (slot 6, optional) and a 1-D gradient lit by the sun (slot 27). Slot 21 holds the
// cube map (the model code always sets it). Where GLSL runs, the metallic plastic technique draws
// them instead.

#include "EffectHelpers.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"
#include "gfx/effects/PlasticMetallTechnique.h"
#include "utils/Assert.h"

#include <GL/glew.h>

namespace embmeffect {

// Multiplies the colour up over three texture units behind an ARB vertex program: unit 0 takes the
// cube map times the vertex colour, unit 1 the colour texture or a plain pass-through, unit 2 the
// gradient. Begin sets unit 0 and the world-space locals once per pass, Render the textures and
// object-space values of each chunk. One class serves rigid and skinned meshes.
class Standard_Technique : public Technique {
  public:
    explicit Standard_Technique(bool skinned) : Technique(10), skinned_(skinned) {}
    const char* GetName() const override { return "embmeffect::Standard_Technique"; }
    bool IsSupported() override { return true; }
    bool Init() override
    {
        program_ = loadVertexProgramFile(skinned_ ? "EMBM_skinned.vp" : "EMBM.vp");
        return program_.valid();
    }
    void Begin() override
    {
        glDisable(GL_LIGHTING);
        fxhelp::activeUnit(0);
        // Unit 0 starts the chain from the vertex colour; the later units read GL_PREVIOUS_ARB,
        // the result of the unit before.
        fxhelp::combineRGB(GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR_ARB);
        glEnable(GL_TEXTURE_CUBE_MAP);
        QB_ASSERT(params_->IsSet(EffectParams::CubeMap0) && "params_->IsSet( CubeMap0 )");

        const SkyShaderState& sky = effectSky();
        const Point3D eye = effectEyePosition();
        const float* L = sky.lightDirection;
        // Kept in world space because each chunk has its own rotation; Render turns it into object
        // space.
        light_ = Point3D(L[0], L[1], L[2]);
        program_->Bind();
        // Locals 0 and 1 hold for the whole pass. Local 2 depends on the chunk and is set in
        // Render.
        program_->SetLocalParameter(0, L[0], L[1], L[2], 1.0f);
        program_->SetLocalParameter(1, eye.x, eye.y, eye.z, 1.0f);
    }
    void Render(GeoChunk* chunk) override
    {
        const char* name = skinned_ ? "SkinnedEMBM" : "EMBM";
        fxhelp::activeUnit(0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, params_->Value(EffectParams::CubeMap0, 0u, name));
        fxhelp::linearFilters(GL_TEXTURE_CUBE_MAP);

        fxhelp::activeUnit(1);
        unsigned int colour = 0;
        if (params_->Get(EffectSlot::kColourMap, colour)) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, colour);
            fxhelp::combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS_ARB);
        } else {
            // An untextured chunk has to undo what a textured one left on unit 1, or it would be
            // tinted with that chunk's texture.
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_1D);
            fxhelp::combineRGB(GL_REPLACE, GL_PREVIOUS_ARB, GL_PREVIOUS_ARB);
        }

        fxhelp::activeUnit(2);
        glEnable(GL_TEXTURE_1D);
        // Has to be off: with both targets enabled on a unit, GL samples the 2-D texture and
        // ignores the 1-D gradient.
        glDisable(GL_TEXTURE_2D);
        fxhelp::combineRGB(GL_MODULATE, GL_TEXTURE, GL_PREVIOUS_ARB);
        glBindTexture(GL_TEXTURE_1D, params_->Value(EffectSlot::kEnvironmentGradient, 0u, name));
        fxhelp::activeUnit(0);

        // The stored direction runs from the sun to the scene, hence the minus sign: (0, -1, 0) on
        // an unrotated chunk becomes (0, 1, 0).
        const Point3D toSun = -fxhelp::toObjectSpace(*chunk, light_);
        program_->SetLocalParameter(2, toSun.x, toSun.y, toSun.z, 1.0f);

        int components = fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTex1 | fxhelp::kColour;
        // The skinned program also reads four bone indices and weights per vertex. The bone rows
        // start at local 10, so they leave locals 0 to 2 alone.
        if (skinned_) {
            components |= fxhelp::kBoneIndices | fxhelp::kBoneWeights;
            fxhelp::uploadBoneRows(*program_, *params_, name);
        }
        DrawGeoChunk(*chunk, components);
    }
    void End() override
    {
        program_->Unbind();
        for (int unit = 2; unit >= 1; --unit) {
            fxhelp::activeUnit(unit);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_1D);
        }
        fxhelp::activeUnit(1);
        fxhelp::envMode(GL_REPLACE);
        fxhelp::activeUnit(0);
        fxhelp::envMode(GL_REPLACE);
        // An enabled cube map takes precedence over 2-D and 1-D textures on its unit, so left on
        // it would hide the textures of later draws on unit 0.
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_2D);
    }

  private:
    // Fixed at construction, because Init picks the program file by it and Render has to send the
    // matching vertex components.
    bool skinned_;
    // Set by Init; Begin, Render and End use it without a test, so they may run only after Init
    // has returned true.
    RefPtr<VertexProgram> program_;
    Point3D light_;
};

} // namespace embmeffect

class EMBM : public Effect {
  public:
    EMBM() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new EMBM; }
    std::string GetName() const override { return "EMBM"; }
    void RegisterTechniques() override
    {
        // Both techniques get the same flag, so whichever is chosen treats the mesh as rigid;
        // SkinnedEMBM passes true to both.
        AddTechnique(new embmeffect::Standard_Technique(false));
        AddTechnique(new PlasticMetallTechnique(false));
    }
};

class SkinnedEMBM : public Effect {
  public:
    SkinnedEMBM() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new SkinnedEMBM; }
    std::string GetName() const override { return "SkinnedEMBM"; }
    void RegisterTechniques() override
    {
        AddTechnique(new embmeffect::Standard_Technique(true));
        AddTechnique(new PlasticMetallTechnique(true));
    }
};

QB_REGISTER_EFFECT(EMBM);
QB_REGISTER_EFFECT(SkinnedEMBM);
