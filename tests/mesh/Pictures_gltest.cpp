// Pictures of the generated models drawn by the game's own model classes and effects: the rider
// in its default outfit standing, leaning, in the air and lying, with the ragdoll pose raising
// both hands, in the skeleton view, and a helicopter. Saved as model_pictures.png in the test output
// folder for people to look at; the test checks loosely that every cell shows a model.
#include "ModelPreview.h"
#include "support/GLContext.h"
#include "support/SavePicture.h"
#include "support/TestSupport.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCellW = 320, kCellH = 240, kColumns = 4;

// Pixels that differ clearly from the sky colour of the preview.
int modelPixels(const std::vector<uint8_t>& rgb)
{
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (std::abs(rgb[i] - 204) + std::abs(rgb[i + 1] - 222) + std::abs(rgb[i + 2] - 242) > 40)
            ++n;
    return n;
}

TEST(ModelPictures, RiderPosesSkeletonAndHelicopter)
{
    ASSERT_TRUE(qbtest::ensureGLContext().ok);
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    preview::ModelPreview pictures(qbtest::mediaDir(), kCellW, kCellH);
    const std::vector<int> outfit = preview::riderDefaultOutfit();
    std::vector<preview::Shot> shots;
    for (int clip : {1, 3, 35, 34})
        shots.push_back({"jorry", outfit, clip, 0.5f, 0, false, 30.0f});
    shots.push_back({"jorry", outfit, 1, 0.5f, 0, true, 20.0f});
    shots.push_back({"jorry", outfit, 1, 0.5f, 2, false, 30.0f});
    shots.push_back({"jorry", outfit, 3, 0.5f, 3, false, 160.0f});
    shots.push_back({"heli", {0, 1}, 0, 0.5f, 0, false, 40.0f});
    for (const preview::Shot& s : shots) {
        const std::vector<uint8_t> cell = pictures.render(s);
        ASSERT_FALSE(cell.empty()) << s.model;
        EXPECT_GT(modelPixels(cell), kCellW * kCellH / 100) << s.model << " clip " << s.clip << " mode " << s.mode;
    }
    int w = 0, h = 0;
    const std::vector<uint8_t> sheet = pictures.sheet(shots, kColumns, w, h);
    // The test pictures are stored bottom row first, as GL reads them.
    std::vector<unsigned char> bottomFirst(sheet.size());
    const size_t row = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::copy_n(&sheet[static_cast<size_t>(h - 1 - y) * row], row, &bottomFirst[static_cast<size_t>(y) * row]);
    EXPECT_FALSE(qbtest::savePicture(bottomFirst, w, h, "model_pictures.png").empty());
    EXPECT_TRUE(pictures.render({"nosuchmodel", {}, 0, 0.0f, 0, false, 0.0f}).empty());
}

} // namespace
