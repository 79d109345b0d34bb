// The snow material of models: per-pixel snow where GLSL runs, the generic technique elsewhere.

#include "DynamicSnowTechnique.h"

#include "gfx/EffectFactory.h"
#include "gfx/VertexDescription.h"

class Snow : public Effect {
  public:
    Snow() : Effect(VertexComponent::PositionBit) {}
    Effect* Clone() const override { return new Snow; }
    std::string GetName() const override { return "Snow"; }
    void RegisterTechniques() override { AddTechnique(new DynamicSnowTechnique); }
};

QB_REGISTER_EFFECT(Snow);
