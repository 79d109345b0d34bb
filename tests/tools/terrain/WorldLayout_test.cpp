// Where the media generator's layout finds pads for the bases: only inside the square it is given.
#include "WorldLayout.h"

#include "terrain/HeightField.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qb::survey;

namespace {

constexpr unsigned kSide = 513; // 4 m cells: the field spans -1024..1024 on both axes

bool within(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}

// Steep ground with two flat patches: a dead flat one near the corner (600..760 on both axes)
// and a gently tilted one about (-200, -200).
void patchedField(HeightField& field)
{
    for (unsigned r = 0; r < kSide; ++r)
        for (unsigned c = 0; c < kSide; ++c) {
            float x, z;
            field.gridToWorld(int(c), int(r), x, z);
            float h = 0.4f * (x + 1024.0f) + 0.3f * (z + 1024.0f);
            if (within(x, 600.0f, 760.0f) && within(z, 600.0f, 760.0f))
                h = 900.0f;
            else if (within(x, -280.0f, -120.0f) && within(z, -280.0f, -120.0f))
                h = 300.0f + 0.01f * x;
            field.setHeight(c, r, h, false);
        }
    field.computeNormals();
}

} // namespace

TEST(WorldLayout, FlattestPadKeepsInsideTheSquare)
{
    HeightField field(kSide, kSide);
    patchedField(field);
    struct Case {
        float square, inset;
        float wantX, wantZ; // the patch's centre
    };
    const Case cases[] = {
        {0.0f, 0.0f, 680.0f, 680.0f},       // the whole field: the dead flat corner
        {500.0f, 100.0f, -200.0f, -200.0f}, // the corner lies outside: the tilted patch inside
        {800.0f, 0.0f, 680.0f, 680.0f},     // the corner lies inside
        {800.0f, 250.0f, -200.0f, -200.0f}, // but not 250 m inside
    };
    for (const Case& k : cases) {
        const mediagen::WorldLayout layout(field, k.square);
        float x = 0, z = 0;
        ASSERT_TRUE(layout.flattestPad(kHeliBase, -1e6f, 1e6f, {}, 0.0f, k.inset, x, z)) << k.square;
        EXPECT_LE(std::hypot(x - k.wantX, z - k.wantZ), 80.0f) << k.square << " " << k.inset << ": " << x << " " << z;
        if (k.square > 0.0f) {
            EXPECT_LE(std::fabs(x), k.square - k.inset);
            EXPECT_LE(std::fabs(z), k.square - k.inset);
        }
    }
}
