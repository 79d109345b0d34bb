// Convex ice bodies drawn in their own frame: the program gets the inverse of each body's world
// matrix. Slot 5 (optional): a texture that replaces the ice texture.

#include "EffectHelpers.h"
#include "EffectSupport.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectSlots.h"
#include "gfx/GeoChunk.h"
#include "gfx/SkyBoxCubeMap.h"
#include "gfx/Texture.h"

#include <GL/glew.h>

namespace IceConvexeffect {

// Fixed here, unlike the tweakable factors of Ice, and applied to the daylight without the extra
// blue. Daylight 0.5 gives an ambient term of 0.45 and a reflection term of 0.4.
constexpr float kAmbientFactor = 0.9f;
constexpr float kReflFactor = 0.8f;

class Standard_Technique : public Technique {
  public:
    Standard_Technique() : Technique(20) {}
    const char* GetName() const override { return "IceConvexeffect::Standard_Technique"; }
    // The programs decide: without fragment programs they do not load and the generic technique
    // draws.
    bool IsSupported() override { return true; }
    // Any missing texture or program makes this return false, before the sky box is requested.
    bool Init() override
    {
        ice_ = fxsupport::loadTexture("IceConvex", "terrain/ice.png");
        iceNormal_ = fxsupport::loadTexture("IceConvex", "terrain/ice_normal.png");
        if (!ice_ || !iceNormal_)
            return false;
        vertexProgram_ = loadVertexProgramFile("crystal_convex.vp");
        fragmentProgram_ = loadFragmentProgramFile("crystal_convex.fp");
        if (!vertexProgram_ || !fragmentProgram_)
            return false;
        skyBox_ = loadSkyBoxCubeMap();
        return true;
    }
    void Begin() override
    {
        const SkyShaderState& sky = effectSky();
        const Point3D eye = effectEyePosition();
        // Light and eye are the same for the whole batch and are set once here; the values that
        // depend on the body follow in Render. Each program is bound before its parameters are
        // set.
        vertexProgram_->Bind();
        vertexProgram_->SetLocalParameter(0, eye.x, eye.y, eye.z, 1.0f);
        fragmentProgram_->Bind();
        const float* D = sky.daylightColor;
        fragmentProgram_->SetLocalParameter(1, kAmbientFactor * D[0], kAmbientFactor * D[1], kAmbientFactor * D[2],
                                            1.0f);
        fragmentProgram_->SetLocalParameter(0, kReflFactor * D[0], kReflFactor * D[1], kReflFactor * D[2], 1.0f);

        fxhelp::activeUnit(0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, iceNormal_->GetName());
        fxhelp::linearFilters(GL_TEXTURE_2D);
        fxhelp::activeUnit(1);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        // Get reports whether the slot is set and then fills in the texture name; otherwise the
        // ice texture is bound. The choice is made once per Begin, so bodies drawn before the next
        // one share it.
        unsigned int replacement = 0;
        glBindTexture(GL_TEXTURE_2D, params_->Get(EffectSlot::kBaseMap, replacement) ? replacement : ice_->GetName());
        fxhelp::linearFilters(GL_TEXTURE_2D);
        fxhelp::activeUnit(2);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_TEXTURE_CUBE_MAP);
        glBindTexture(GL_TEXTURE_CUBE_MAP, skyBox_->GetName());
        fxhelp::linearFilters(GL_TEXTURE_CUBE_MAP);
        fxhelp::activeUnit(0);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is written although the ice is blended, unlike in Ice: a body then hides what is
        // drawn behind it later.
        glDepthMask(GL_TRUE);
    }
    void Render(GeoChunk* chunk) override
    {
        // The draw call below asks for no vertex colours, so the current GL colour applies.
        // Without this line it would be whatever was drawn last.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        const Matrix4& m = chunk->InverseWorld();
        // Sends the 3x3 part of the matrix, one group of three per parameter. The translation,
        // elements 12 to 14, is left out, so the result suits directions and not positions. A body
        // that is moved but not turned or scaled sends (1, 0, 0), (0, 1, 0) and (0, 0, 1). The
        // vertex program must still be bound from Begin.
        vertexProgram_->SetLocalParameter(1, m[0], m[1], m[2], 1.0f);
        vertexProgram_->SetLocalParameter(2, m[4], m[5], m[6], 1.0f);
        vertexProgram_->SetLocalParameter(3, m[8], m[9], m[10], 1.0f);
        // Begin does not set culling, so it is turned on here, leaving the front of the body to be
        // blended once.
        glEnable(GL_CULL_FACE);
        DrawGeoChunk(*chunk, fxhelp::kPosition | fxhelp::kNormal | fxhelp::kTex0 | fxhelp::kTangent);
    }
    void End() override
    {
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        vertexProgram_->Unbind();
        fragmentProgram_->Unbind();
        // Unit 3 is cleared as well, though Begin does not use it. Unit 0 comes last and stays
        // active with 2D texturing on.
        fxhelp::activeUnit(3);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        fxhelp::activeUnit(1);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        fxhelp::activeUnit(2);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        fxhelp::activeUnit(0);
        fxhelp::envMode(GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
    }

  private:
    RefPtr<Texture2> ice_, iceNormal_;
    RefPtr<VertexProgram> vertexProgram_;
    RefPtr<FragmentProgram> fragmentProgram_;
    RefPtr<CubeMap> skyBox_;
};

} // namespace IceConvexeffect

class IceConvex : public Effect {
  public:
    IceConvex() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new IceConvex; }
    std::string GetName() const override { return "IceConvex"; }
    void RegisterTechniques() override { AddTechnique(new IceConvexeffect::Standard_Technique); }
};

QB_REGISTER_EFFECT(IceConvex);
