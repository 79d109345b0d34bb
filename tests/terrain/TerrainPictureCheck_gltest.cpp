// The picture check of the terrain's drawing: the terrain frame benchmark's views of the game's
// mountain, drawn with every pass at a fixed hour and sky, compared with the reference pictures
// in tests/reference_pictures/. A change that makes the drawing cheaper must leave them as they
// were (see support/PictureCheck.h for the limits); QB_UPDATE_REFERENCE_PICTURES=1 takes new
// references after a change meant to alter the picture.

#include "TerrainTestSupport.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/SkyShaderState.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/TerrainChunk.h"

#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/PictureCheck.h"
#include "support/Pictures.h"
#include "support/TerrainViews.h"

#include <string>

using namespace terraintest;

namespace {

// Half the benchmark's 1280 x 720: the same views and passes, a reference a tenth the size.
constexpr int kCheckW = 640;
constexpr int kCheckH = 360;
constexpr float kHour = 15.0f;

struct TerrainPictureCheck : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    // Patches of the last view drawn with the snow-only program, and the share of all the
    // patches' cells drawn with it.
    int snowOnlyPatches = 0;
    double snowCellShare = 0.0;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        ASSERT_TRUE(testMountain());
        // The light bands and rock colours follow this test's clock, not an earlier test's.
        enviroFixture.enviro.connect(testMountain(), &Terrain::onEnviroChange);
        enviroFixture.at(kHour);
        qbtest::afternoonSky(sky);
        setEffectSky(&sky);
        setEffectView(&camera);
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(&camera);
    }
    void TearDown() override
    {
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
    }

    qbtest::RgbPicture draw(qbtest::TerrainView view)
    {
        Terrain& t = *testMountain();
        qbtest::placeTerrainView(t, camera, view, float(kCheckW) / float(kCheckH));
        glViewport(0, 0, kCheckW, kCheckH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        glEnable(GL_DEPTH_TEST);
        t.FrameMove();
        t.FrameMove();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        t.Render();
        glFinish();
        snowOnlyPatches = 0;
        int snowIndices = 0, allIndices = 0;
        for (const TerrainChunk* chunk : t.getLODTerrain()->renderList) {
            snowOnlyPatches += chunk->snowOnly ? 1 : 0;
            snowIndices += chunk->snowGeo_->last_ - chunk->snowGeo_->first_;
            allIndices += ChunkLODTerrain::kSharedIndices;
        }
        snowCellShare = allIndices > 0 ? double(snowIndices) / allIndices : 0.0;
        qbtest::RgbPicture p = qbtest::readBackBuffer(kCheckW, kCheckH);
        glDisable(GL_DEPTH_TEST);
        return p;
    }
};

} // namespace

TEST_F(TerrainPictureCheck, BenchmarkViewsLookAsTheirReferences)
{
    const struct {
        qbtest::TerrainView view;
        const char* name;
    } views[] = {{qbtest::kWholeMountain, "terrain_whole_mountain"}, {qbtest::kLowOverSlope, "terrain_low_over_slope"}};
    for (const auto& v : views) {
        const qbtest::PictureCheckResult r = qbtest::checkPicture(draw(v.view), kCheckW, kCheckH, v.name);
        EXPECT_TRUE(r.matches) << r.failure;
        std::printf("picture check %s: mean difference %.2f %.2f %.2f, worst block %.1f, %d patches snow only, "
                    "%.0f %% of the cells\n",
                    v.name, r.meanDifference[0], r.meanDifference[1], r.meanDifference[2], r.worstBlock,
                    snowOnlyPatches, 100.0 * snowCellShare);
        // Both views hold snow fields and rock: both programs are part of what the check compares.
        EXPECT_GT(snowOnlyPatches, 0) << v.name;
        EXPECT_GT(snowCellShare, 0.0) << v.name;
        EXPECT_LT(snowCellShare, 1.0) << v.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The check itself: a faint change spread over the picture passes, a change kept to one block
// fails naming that block, a strong change everywhere fails on the mean.
TEST(PictureCheck, NamesTheViewAndTheBlock)
{
    constexpr int w = 64, h = 48;
    qbtest::RgbPicture reference(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < reference.size(); ++i)
        reference[i] = static_cast<unsigned char>((i * 37) % 200);
    qbtest::RgbPicture faint = reference;
    for (unsigned char& c : faint)
        c = static_cast<unsigned char>(c + 1);
    EXPECT_TRUE(qbtest::comparePictures(faint, reference, w, h, "faint").matches);

    // Block (2, 0) from the top left: rows 32..47 from the bottom, columns 32..47.
    qbtest::RgbPicture spot = reference;
    for (int y = 32; y < 48; ++y)
        for (int x = 32; x < 48; ++x)
            spot[(std::size_t(y) * w + x) * 3 + 1] =
                static_cast<unsigned char>(spot[(std::size_t(y) * w + x) * 3 + 1] + 20);
    const qbtest::PictureCheckResult local = qbtest::comparePictures(spot, reference, w, h, "spot");
    EXPECT_FALSE(local.matches);
    EXPECT_NE(local.failure.find("view spot: block (2, 0), pixels x 32..47, y 0..15"), std::string::npos)
        << local.failure;
    EXPECT_NE(local.failure.find("green"), std::string::npos) << local.failure;

    qbtest::RgbPicture shifted = reference;
    for (unsigned char& c : shifted)
        c = static_cast<unsigned char>(c + 3);
    const qbtest::PictureCheckResult spread = qbtest::comparePictures(shifted, reference, w, h, "shifted");
    EXPECT_FALSE(spread.matches);
    EXPECT_NE(spread.failure.find("view shifted: the mean red difference 3.00"), std::string::npos) << spread.failure;

    EXPECT_FALSE(qbtest::comparePictures(shifted, reference, w, h - 1, "sizes").matches);
}
