// The forest's impostor cache with a fake tree model: slot counts per level, the level limits
// and fall-backs, new slots that are not shown before their render, the per-update budget of
// stale renders, pending slots whose cell left the view, the billboard buffer's capacity, and the
// smaller tiles' mip levels.
#include "ForestTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace foresttest;

namespace {

constexpr int kGrid = 24; // cells per side of the planted square

struct ImpostorGLTest : terraintest::TerrainGLTest {
    FakeTree fake;
    FlatGround ground;
    qbtest::FakeCamera camera;
    std::vector<std::unique_ptr<ForestTree>> trees;
    RefPtr<ForestManager> m;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        if (HasFatalFailure())
            return;
        fake.build();
        resetToggles();
        m = new ForestManager(fakeServices(fake, ground, true, true));
        m->init(Point3D(0, 0, 0), 2048.0f, 2048.0f);
        ASSERT_NE(m->getAtlas(0), nullptr);
        // One tree three times the fake's size (12 m wide, 24 m tall) in the middle of each of
        // 24 x 24 cells around the origin: a cell covers more of the screen than the error limit.
        for (int r = 0; r < kGrid; ++r)
            for (int c = 0; c < kGrid; ++c) {
                const float x = 16.0f * static_cast<float>(c - kGrid / 2) + 8.0f;
                const float z = 16.0f * static_cast<float>(r - kGrid / 2) + 8.0f;
                trees.push_back(treeAt(Point3D(x, 0, z), 3.0f));
                m->addTree(trees.back().get());
            }
        lookDown();
    }
    void TearDown() override
    {
        m = nullptr;
        resetToggles();
    }
    // 200 m above the middle, looking down with a wide lens: every cell is far and in view.
    void lookDown()
    {
        camera.fovDegrees = 100.0f;
        camera.aspect = 1.0f;
        camera.lookAt(Point3D(0, 200, 0), Point3D(0, 0, -1));
    }
    void update()
    {
        glViewport(0, 0, 640, 480);
        m->Update(&camera);
    }
    int drawable(int level) const
    {
        const auto& list = m->getInUse(level);
        return static_cast<int>(std::count_if(list.begin(), list.end(), [](auto* s) { return s->drawable; }));
    }
    int pending() const
    {
        int n = 0;
        for (int L = 0; L < ForestManager::kLevels; ++L)
            n += static_cast<int>(m->getPending(L).size());
        return n;
    }
    int vertices() const
    {
        int n = 0;
        for (int L = 0; L < ForestManager::kLevels; ++L) {
            int first = 0, end = 0;
            m->getVertexRange(L, first, end);
            n += end - first;
        }
        return n;
    }
};

} // namespace

TEST_F(ImpostorGLTest, LevelZeroKeepsOneSlotFreeAndHasNoFinerLevel)
{
    EXPECT_EQ(m->getSlots(0).size(), 64u);
    EXPECT_EQ(m->getSlots(1).size(), 256u);
    EXPECT_EQ(m->getSlots(2).size(), 256u);
    m->lod0Dist = 10000.0f; // every far cell wants level 0
    update();
    ASSERT_TRUE(m->isDistantView());
    EXPECT_EQ(m->getFarList().size(), static_cast<size_t>(kGrid * kGrid));
    EXPECT_EQ(m->getInUse(0).size(), 63u);
    EXPECT_TRUE(m->getInUse(1).empty());
    EXPECT_EQ(m->getStats(0).newSlots, 63);
    // New slots render at once, whatever the budget.
    EXPECT_EQ(m->getImpostorRenders(), 63);
    EXPECT_EQ(drawable(0), 63);
    EXPECT_EQ(vertices(), 63 * 4);
}

TEST_F(ImpostorGLTest, LevelTwoFallsBackToOneThenZeroAndTheBufferHoldsAtMost375)
{
    m->lod0Dist = m->lod1Dist = 0.0f; // every far cell wants level 2
    update();
    EXPECT_EQ(m->getInUse(2).size(), 255u);
    EXPECT_EQ(m->getInUse(1).size(), 255u);
    EXPECT_EQ(m->getInUse(0).size(), 63u);
    EXPECT_EQ(drawable(0) + drawable(1) + drawable(2), 573);
    EXPECT_EQ(vertices(), 1500);
    int first = -1, end = -1;
    m->getVertexRange(2, first, end);
    EXPECT_EQ(end, 1500); // the level drawn last is cut short
}

TEST_F(ImpostorGLTest, NewSlotsShowNothingUntilRenderedAndStaleRendersKeepToTheBudget)
{
    m->maxUpdatesPerFrame = 0;
    update();
    const size_t shown = m->getInUse(0).size() + m->getInUse(1).size() + m->getInUse(2).size();
    ASSERT_GT(shown, 30u);
    EXPECT_EQ(m->getImpostorRenders(), 0);
    EXPECT_EQ(drawable(0) + drawable(1) + drawable(2), 0);
    EXPECT_EQ(vertices(), 0);

    // Found again with zero corners, they fail the error metric and wait in the pending lists.
    m->maxUpdatesPerFrame = 10;
    update();
    EXPECT_EQ(m->getImpostorRenders(), 10);
    EXPECT_EQ(drawable(0) + drawable(1) + drawable(2), 10);
    EXPECT_EQ(vertices(), 40);
    update();
    EXPECT_EQ(m->getImpostorRenders(), 10);
    EXPECT_EQ(drawable(0) + drawable(1) + drawable(2), 20);

    // Without the budget every stale picture renders in one update.
    ForestManager::toggleLoadBalance = 0;
    update();
    EXPECT_EQ(m->getImpostorRenders(), static_cast<int>(shown) - 20);
    EXPECT_EQ(drawable(0) + drawable(1) + drawable(2), static_cast<int>(shown));
    EXPECT_EQ(pending(), 0);
    // Unchanged view: every picture is still good.
    update();
    EXPECT_EQ(m->getImpostorRenders(), 0);
}

TEST_F(ImpostorGLTest, PendingSlotsOfCellsThatLeftTheViewAreDroppedAndNoBillboardIsDrawn)
{
    m->maxUpdatesPerFrame = 0;
    update();
    update();
    ASSERT_GT(pending(), 30);
    // Looking up at the sky: no far cell, and the pending ones are out of view.
    m->maxUpdatesPerFrame = 10;
    camera.lookAt(Point3D(0, 200, 0), Point3D(0, 400, -1));
    update();
    EXPECT_TRUE(m->getFarList().empty());
    EXPECT_EQ(m->getImpostorRenders(), 0);
    EXPECT_EQ(pending(), 0);
    for (int L = 0; L < ForestManager::kLevels; ++L)
        EXPECT_TRUE(m->getInUse(L).empty());

    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.getViewMatrix().m);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m->render();
    const std::vector<unsigned char> rgb = qbtest::readFramebufferRGB(640, 480);
    EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), static_cast<long>(rgb.size()));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(ImpostorGLTest, ImpostorRendersInsideTheTickLeaveTheCallersFramebufferAndViewport)
{
    RenderTarget target(256, 256, true);
    target.SetTexture(new Texture2(256, 256, gfx::TF_RGBA8));
    target.Begin();
    GLint before = 0, after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &before);
    glViewport(3, 4, 200, 100);
    glMatrixMode(GL_MODELVIEW);
    m->Update(&camera);
    ASSERT_GT(m->getImpostorRenders(), 0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &after);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    target.End();
    EXPECT_EQ(after, before);
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[1], 4);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 100);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(ImpostorGLTest, TheSmallTilesMipLevelsAreWhatTheGLBuildsFromTheirPictures)
{
    ForestManager::toggleLoadBalance = 0;
    update();
    ASSERT_GT(drawable(1) + drawable(2), 0);
    constexpr int kSize = ForestManager::kAtlasSize;
    for (int L = 1; L < ForestManager::kLevels; ++L) {
        const int tile = ForestManager::kTileSizes[L];
        glBindTexture(GL_TEXTURE_2D, m->getAtlas(L)->GetName());
        std::vector<unsigned char> base(static_cast<size_t>(kSize) * kSize * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
        // The GL's own levels of the same pictures.
        GLuint reference = 0;
        glGenTextures(1, &reference);
        glBindTexture(GL_TEXTURE_2D, reference);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
        glGenerateMipmapEXT(GL_TEXTURE_2D);
        int worst = 0, compared = 0;
        for (int level = 1; (tile >> level) >= 1; ++level) {
            const int size = kSize >> level;
            std::vector<unsigned char> ours(static_cast<size_t>(size) * size * 4), theirs(ours.size());
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, theirs.data());
            glBindTexture(GL_TEXTURE_2D, m->getAtlas(L)->GetName());
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, ours.data());
            glBindTexture(GL_TEXTURE_2D, reference);
            for (auto* slot : m->getInUse(L)) {
                if (!slot->drawable)
                    continue;
                const int x0 = static_cast<int>(slot->rect[0] * kSize) >> level;
                const int y0 = static_cast<int>(slot->rect[1] * kSize) >> level;
                for (int y = y0; y < y0 + (tile >> level); ++y)
                    for (int x = x0; x < x0 + (tile >> level); ++x)
                        for (int c = 0; c < 4; ++c) {
                            const size_t i = (static_cast<size_t>(y) * size + x) * 4 + c;
                            worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
                            ++compared;
                        }
            }
        }
        glDeleteTextures(1, &reference);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The renderer's own build weighs its texels in eight-bit steps: its means can lie two
        // steps from the exact rounded mean. A tile's levels out of place differ by far more.
        EXPECT_LE(worst, 2) << "level " << L;
        if (drawable(L) > 0) {
            EXPECT_GT(compared, 0);
        }
    }
}
