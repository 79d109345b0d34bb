// A debugging view: any geometry as green lines, over everything.

#include "EffectHelpers.h"

#include "gfx/EffectFactory.h"
#include "gfx/GeoChunk.h"

#include <GL/glew.h>

namespace wireframe {

class Standard_Technique : public Technique {
  public:
    Standard_Technique() : Technique(10) {}
    const char* GetName() const override { return "wireframe::Standard_Technique"; }
    bool IsSupported() override { return true; }
    bool Init() override { return true; }
    void Begin() override
    {
        glDisable(GL_LIGHTING);
        fxhelp::activeUnit(0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_1D);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }
    void Render(GeoChunk* chunk) override { DrawGeoChunk(*chunk, fxhelp::kPosition); }
    // Leaves the depth test off and culling on, as the view is drawn last.
    void End() override { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }
};

} // namespace wireframe

class Wireframe : public Effect {
  public:
    Wireframe() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new Wireframe; }
    std::string GetName() const override { return "Wireframe"; }
    void RegisterTechniques() override { AddTechnique(new wireframe::Standard_Technique); }
};

QB_REGISTER_EFFECT(Wireframe);
