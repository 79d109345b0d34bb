#pragma once
// An entity type "CloudObject" that holds nothing and does nothing on initialisation, per tick
// or per frame. The world's clouds are live clouds of the sky, not entities; this type only
// keeps the name registered.

#include "entity/AbstractEntity.h"

class CloudObject : public AbstractEntity {
  public:
    QB_ENTITY_TYPE(CloudObject, "CloudObject")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
    void FrameMove() override {}
};
