#pragma once
// Draws clouds with the effect "CloudEffect": the cloud atlas, a lighting texture that follows the
// time of day, the particle size and sky colours for every cloud, then per cloud its centre,
// vertical range, matrix and impostor flag. The vertex buffer is the cloud manager's shared
// particle buffer; each cloud brings its own index buffer. Needs a GL context.

#include "gfx/EffectParams.h"
#include "gfx/GeoChunk.h"
#include "utils/Referenced.h"

#include <cstdint>
#include <vector>

class Cloud;
class Effect;
class Texture;
class Texture2;
class VertexBuffer;

class CloudRenderer : public Referenced {
  public:
    static constexpr int kLightingSize = 32;
    // The lighting texture is refreshed once the clock moved this far (hours).
    static constexpr float kRefreshHours = 0.125f;

    CloudRenderer();
    ~CloudRenderer() override;
    CloudRenderer(const CloudRenderer&) = delete;
    CloudRenderer& operator=(const CloudRenderer&) = delete;

    void setParticleBuffer(VertexBuffer* buffer);
    // Refreshes the lighting texture when the time of day moved at least kRefreshHours since the
    // last refresh: row i is ((1 - e) + e * 0.8 * daylight) with e = (1 - i/31)^2, so row 0 is
    // the tint and row 31 white.
    void update(float timeOfDay, const Point3D& daylight);
    void begin();
    // impostor: the vertical range is the box's own (no particle margin), and depth testing and
    // every colour channel are switched on afterwards.
    void renderCloud(Cloud& cloud, bool impostor);
    void end();

    float particleSize = 1.0f;
    const EffectParams& params() const { return params_; }
    // The last uploaded lighting image, 32 x 32 RGB rows (tests).
    const std::vector<uint8_t>& lightingImage() const { return image_; }
    float lastRefreshHour() const { return lastRefresh_; }

  private:
    Effect* effect_ = nullptr;
    RefPtr<GeoChunk> chunk_;
    RefPtr<Texture> atlas_;
    RefPtr<Texture> ambient_;
    RefPtr<Texture2> lighting_;
    std::vector<uint8_t> image_;
    float lastRefresh_ = 0.0f;
    EffectParams params_;
};
