#pragma once
// Shared by the effect tests: the catalogued effects by name (fresh instances, not initialised)
// and a scope that sets the extension flags and the GPU-quirk flag the techniques test.

#include "gfx/EffectFactory.h"
#include "gfx/GpuQuirks.h"

#include <GL/glew.h>

#include <string>

namespace fxfamily {

// A new instance of the registered effect of that name; null when there is none.
inline RefPtr<Effect> makeEffect(const std::string& name)
{
    EffectFactory& factory = EffectFactory::instance();
    for (int i = 0; i < factory.GetNumEffects(); ++i) {
        Effect* e = factory.GetByIndex(static_cast<unsigned int>(i));
        if (e && e->GetName() == name)
            return RefPtr<Effect>(e->Clone());
    }
    return RefPtr<Effect>();
}

// The machine a technique choice is made on; restored when the scope ends.
struct Machine {
    bool vertexProgram = true;
    bool fragmentProgram = true;
    bool glsl = true;
    bool multitexture = true;
    bool quirk = false;
};

class MachineScope {
  public:
    explicit MachineScope(const Machine& m)
        : vp_(__GLEW_ARB_vertex_program), fp_(__GLEW_ARB_fragment_program), sl_(__GLEW_ARB_shading_language_100),
          so_(__GLEW_ARB_shader_objects), mt_(__GLEW_ARB_multitexture), quirk_(isMobilityRadeon9000)
    {
        __GLEW_ARB_vertex_program = m.vertexProgram;
        __GLEW_ARB_fragment_program = m.fragmentProgram;
        __GLEW_ARB_shading_language_100 = m.glsl;
        __GLEW_ARB_shader_objects = m.glsl;
        __GLEW_ARB_multitexture = m.multitexture;
        isMobilityRadeon9000 = m.quirk;
    }
    ~MachineScope()
    {
        __GLEW_ARB_vertex_program = vp_;
        __GLEW_ARB_fragment_program = fp_;
        __GLEW_ARB_shading_language_100 = sl_;
        __GLEW_ARB_shader_objects = so_;
        __GLEW_ARB_multitexture = mt_;
        isMobilityRadeon9000 = quirk_;
    }
    MachineScope(const MachineScope&) = delete;
    MachineScope& operator=(const MachineScope&) = delete;

  private:
    GLboolean vp_, fp_, sl_, so_, mt_;
    bool quirk_;
};

// The technique an effect would choose on the current machine, without initialising it (no GL
// needed): the generic one first, then the effect's own, as Effect::Init offers them.
inline std::string chosenTechnique(const std::string& effectName)
{
    RefPtr<Effect> e = makeEffect(effectName);
    if (!e)
        return "(no effect " + effectName + ")";
    e->AddTechnique(new Standard_Technique);
    e->RegisterTechniques();
    return e->GetCurrentTechnique()->GetName();
}

} // namespace fxfamily
