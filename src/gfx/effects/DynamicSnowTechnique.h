#pragma once
// Per-pixel snow: lit by the sun's scattered colour and the daylight, with the shading of the
// terrain under the mesh as bounce light. The "Snow" effect's technique (GLSL, priority 30).
// Slot 14: the chunk's colour texture (GL name), empty for an untextured chunk.

#include "gfx/Effect.h"

class DynamicSnowTechnique : public Technique {
  public:
    DynamicSnowTechnique();
    ~DynamicSnowTechnique() override;
    const char* GetName() const override { return "DynamicSnowTechnique"; }
    bool IsSupported() override;
    bool Init() override;
    void Begin() override;
    void Render(GeoChunk* chunk) override;
    void End() override;

  private:
    unsigned int program_ = 0;
    int lightPos_ = -1, eyePos_ = -1, baseTex_ = -1, lightColor_ = -1, ambientColor_ = -1, terrainShade_ = -1,
        useTexture_ = -1;
    unsigned int boundTexture_ = 0;
    unsigned int cached_ = 0;
};
