// A strip of the generated rider posed by the animation manager: riding (type 3) with the side
// value from full heel side to full toe side, and in the air (type 12) turning. Saved as
// anim_manager_pictures.png in the test output folder for people to look at; the test checks
// loosely that every cell shows the rider and that the poses differ from each other.
#include "ModelPreview.h"
#include "mesh/AnimManager.h"
#include "mesh/MeshServices.h"
#include "support/GLContext.h"
#include "support/SavePicture.h"
#include "support/TestSupport.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <cal3d/cal3d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kAnimCellW = 320, kAnimCellH = 240;

int animModelPixels(const std::vector<uint8_t>& rgb)
{
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (std::abs(rgb[i] - 204) + std::abs(rgb[i + 1] - 222) + std::abs(rgb[i + 2] - 242) > 40)
            ++n;
    return n;
}

int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 40)
            ++n;
    return n;
}

struct Pose {
    int type;
    float W;
};

TEST(AnimManagerPictures, RiderLeaningFromHeelToToeAndTurningInTheAir)
{
    ASSERT_TRUE(qbtest::ensureGLContext().ok);
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    const Pose poses[] = {{AnimManager::AT_RIDE, -1.0f}, {AnimManager::AT_RIDE, -0.3f}, {AnimManager::AT_RIDE, 0.0f},
                          {AnimManager::AT_RIDE, 0.3f},  {AnimManager::AT_RIDE, 1.0f},  {AnimManager::AT_AIR, 0.5f}};
    preview::ModelPreview pictures(qbtest::mediaDir(), kAnimCellW, kAnimCellH);
    // The shot's clip field carries the pose's number. The pose is played as the game plays it,
    // once per 8-ms tick, for 2.4 s: each call re-aims the blends, so weights settle gradually.
    // Then the mixer's cycles are counted and weighed. The manager lives on while the picture is
    // taken (its end stops the model).
    std::unique_ptr<AnimManager> manager;
    std::vector<size_t> cycles;
    std::vector<std::map<int, float>> weights;
    pictures.animate = [&](Cal3DObject& model, const preview::Shot& shot) {
        const Pose& p = poses[shot.clip - 1];
        float t = 0.0f;
        const auto savedClock = meshServices().now;
        meshServices().now = [&t] { return t; };
        manager.reset();
        manager = std::make_unique<AnimManager>(&model);
        const float controls[AnimManager::kControlCount] = {1, p.W, 1, 0, 0, 0, 0, 0, 0, 0};
        manager->SetControls(controls);
        manager->type_ = p.type;
        const Matrix4 identity;
        for (int tick = 0; tick < 300; ++tick) {
            manager->PlayAnimation();
            t += 0.008f;
            model.Update(identity.m);
        }
        meshServices().now = savedClock;
        cycles.push_back(model.GetCalModel()->getMixer()->getAnimationCycle().size());
        weights.push_back({});
        for (int clip : {1, 2, 3, 37})
            weights.back()[clip] = model.GetCycleWeight(clip);
    };
    std::vector<preview::Shot> shots;
    std::vector<std::vector<uint8_t>> cells;
    for (int k = 1; k <= 6; ++k) {
        shots.push_back({"jorry", preview::riderDefaultOutfit(), k, 0.6f, 0, false, 90.0f});
        cells.push_back(pictures.render(shots.back()));
        ASSERT_FALSE(cells.back().empty());
        EXPECT_GT(animModelPixels(cells.back()), kAnimCellW * kAnimCellH / 100) << "pose " << k;
    }
    // A held pose settles: the faded clips are gone and the blended ones have their weights
    // (a clip faded and blended again on every tick would restart from weight 0 each time).
    ASSERT_EQ(weights.size(), 6u);
    for (size_t k = 0; k < cycles.size(); ++k)
        EXPECT_LE(cycles[k], 3u) << "pose " << k + 1;
    EXPECT_NEAR(weights[0][2], 1.0f, 0.02f);
    EXPECT_NEAR(weights[1][2], 0.3f, 0.02f);
    EXPECT_NEAR(weights[1][1], 0.7f, 0.02f);
    EXPECT_NEAR(weights[2][1], 1.0f, 0.02f);
    EXPECT_NEAR(weights[3][3], 0.6f, 0.02f);
    EXPECT_NEAR(weights[3][1], 0.4f, 0.02f);
    EXPECT_NEAR(weights[4][3], 1.0f, 0.02f);
    EXPECT_NEAR(weights[5][37], 1.0f, 0.02f);

    // Full heel side, straight and full toe side are three different poses.
    EXPECT_GT(differingPixels(cells[0], cells[2]), 200);
    EXPECT_GT(differingPixels(cells[4], cells[2]), 200);
    EXPECT_GT(differingPixels(cells[5], cells[2]), 200);

    int w = 0, h = 0;
    const std::vector<uint8_t> sheet = pictures.sheet(shots, 6, w, h);
    std::vector<unsigned char> bottomFirst(sheet.size());
    const size_t row = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::copy_n(&sheet[static_cast<size_t>(h - 1 - y) * row], row, &bottomFirst[static_cast<size_t>(y) * row]);
    EXPECT_FALSE(qbtest::savePicture(bottomFirst, w, h, "anim_manager_pictures.png").empty());
}

} // namespace
