#pragma once
// A world entity that stands for one placed detail noise: it carries one detail-noise record and
// otherwise does nothing (draws nothing, no per-tick work). Not registered with the entity
// factory; the holder of placed detail noises reads and writes its record through getNoise.
// Main thread only.

#include "data/DetailNoiseStruct.h"
#include "entity/AbstractEntity.h"

class DetailNoiseObject : public AbstractEntity {
  public:
    DetailNoiseObject() = default;
    explicit DetailNoiseObject(const std::string& name) : AbstractEntity(name) {}
    QB_ENTITY_TYPE(DetailNoiseObject, "DetailNoiseObject")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
    void FrameMove() override {}

    // The record, read and written in place by its holder.
    DetailNoiseStruct* getNoise() { return &noise_; }
    // Called by the holder before it reads the record; nothing to bring up to date.
    void sync() {}

  private:
    DetailNoiseStruct noise_;
};
