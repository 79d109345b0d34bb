#pragma once
// A flat ground at height 0 with the normal straight up and no rock or ice: what the forest
// stands on in tests and benchmarks that need no terrain.

#include "gfx/EffectTools.h"
#include "utils/Math3D.h"

namespace qbtest {

class FlatGround : public EffectTerrain {
  public:
    float getHeight(float, float) const override { return 0.0f; }
    void getNormal(float, float, Point3D& out) const override { out.set(0.0f, 1.0f, 0.0f); }
    void getMaterialWeights(float, float, float out[2]) const override { out[0] = out[1] = 0.0f; }
    BoundingBox getHeightFieldBounds() const override { return BoundingBox(); }
};

} // namespace qbtest
