// The forest on the game's mountain with the real tree model ("cal/sntree.cfg"): a few thousand
// trees planted around the first forest of the default world's tree package (read from the
// package, so the picture follows the mountain), the camera at the edge of a clearing among them. Near cells are drawn
// as models with their flat shadows, far cells as impostors. Pictures: forest_near_far.png, then forest_turned.png
// after a half turn and a few updates (the test output folder).
#include "terrain/GroundFinder.h"
#include "terrain/TerrainTestSupport.h"

#include "data/WorldStruct.h"
#include "forest/ForestManager.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/RenderTarget.h"
#include "gfx/SkyShaderState.h"
#include "mesh/CalResourceLoader.h"
#include "utils/Random.h"

#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/SavePicture.h"

#include <memory>
#include <vector>

using namespace terraintest;

namespace {

constexpr int kW = 1024;
constexpr int kH = 576;
const unsigned char kSky[3] = {140, 178, 229};
// The square planted around the first forest of the tree package.
constexpr float kHalfSide = 350.0f;
constexpr float kSpacing = 12.0f;
constexpr float kClearing = 22.0f;
// Trees grow on snow no steeper than this (as the packages' forests are placed).
constexpr float kSteepestForTrees = 40.0f;
constexpr int kForestRow = 3;

// Where the first forest of the default world's tree package stands; false without it.
bool firstForest(Point3D& centre)
{
    WorldStruct w;
    if (!readWorldFile(qbtest::mediaDir() + "worlddata/s11tree1b.qbw", w))
        return false;
    for (int i = 0; i < w.assets.getNumAssets(); ++i)
        if (w.assets.getAsset(i).getType() == kForestRow) {
            centre = w.assets.getAsset(i).getPosition();
            return true;
        }
    return false;
}

struct ForestPictures : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    std::vector<std::unique_ptr<ForestTree>> trees;

    ForestPictures() { qbtest::afternoonSky(sky); }
    void SetUp() override
    {
        TerrainGLTest::SetUp();
        camera.aspect = float(kW) / float(kH);
        setEffectSky(&sky);
        setEffectView(&camera);
        static bool loader = false;
        if (!loader) {
            loader = true;
            ResourceEngine::instance()->addLoader(RefPtr<ResourceLoader>(new CalResourceLoader));
        }
    }
    void TearDown() override
    {
        setEffectView(nullptr);
        setEffectSky(nullptr);
    }

    // Trees on a jittered grid over the square, as the forest entities plant them (scale 0.25
    // to 0.6, a random turn), none in the clearing around eye, on rock or ice or on steep ground.
    void plant(ForestManager& forest, const Terrain& terrain, const Point3D& centre, const Point3D& eye)
    {
        qb::Random random(7);
        for (float z = centre.z - kHalfSide; z < centre.z + kHalfSide; z += kSpacing)
            for (float x = centre.x - kHalfSide; x < centre.x + kHalfSide; x += kSpacing) {
                const float tx = x + kSpacing * (random.nextUnit() - 0.5f);
                const float tz = z + kSpacing * (random.nextUnit() - 0.5f);
                const float s = 0.25f + 0.35f * random.nextUnit();
                const float turn = 6.2831853f * random.nextUnit();
                float h = 0.0f;
                Point3D n;
                std::uint8_t kind = 0;
                if (!terrain.getHeightAndNormal(tx, tz, h, n) || !terrain.getSurfaceType(tx, tz, kind) || kind != 0 ||
                    slopeDegreesOf(n) > kSteepestForTrees ||
                    Point3D(tx, 0, tz).dist2(Point3D(eye.x, 0, eye.z)) < kClearing * kClearing)
                    continue;
                auto t = std::make_unique<ForestTree>();
                Matrix4 yaw;
                Matrix4::fromEuler(yaw, 0.0f, turn, 0.0f);
                for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
                    t->matrix.m[i] = yaw.m[i] * s;
                t->matrix.m[12] = tx;
                t->matrix.m[13] = h;
                t->matrix.m[14] = tz;
                forest.addTree(t.get());
                trees.push_back(std::move(t));
            }
    }

    // One tick (terrain, forest) and one frame into a 1024 x 576 picture, as the scene runs them.
    std::vector<unsigned char> draw(Terrain& terrain, ForestManager& forest, RenderTarget& target, int ticks)
    {
        target.Begin();
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        for (int i = 0; i < ticks; ++i) {
            terrain.FrameMove();
            terrain.FrameMove();
            forest.Update(&camera);
        }
        glClearColor(kSky[0] / 255.0f, kSky[1] / 255.0f, kSky[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        terrain.Render();
        forest.render();
        glFinish();
        std::vector<unsigned char> rgb = qbtest::readFramebufferRGB(kW, kH);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        target.End();
        return rgb;
    }
};

// Needle-green pixels in the rows above and below a screen row.
struct Greens {
    int above = 0, below = 0;
};
Greens greens(const std::vector<unsigned char>& rgb, int row)
{
    Greens g;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const unsigned char* p = &rgb[(size_t(y) * kW + x) * 3];
            if (p[1] > p[0] + 15 && p[1] >= p[2] && p[1] < 200)
                (y > row ? g.above : g.below)++;
        }
    return g;
}

} // namespace

TEST_F(ForestPictures, NearTreesAsModelsWithShadowsAndFarTreesAsImpostors)
{
    Terrain* terrain = testMountain();
    ASSERT_NE(terrain, nullptr);
    RefPtr<ForestManager> forest(new ForestManager);
    {
        LogCapture log;
        testing::internal::CaptureStdout();
        forest->init(Point3D(0, 0, 0), float(Terrain::kFieldSize - 1) * Terrain::kCellSize,
                     float(Terrain::kFieldSize - 1) * Terrain::kCellSize);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(forest->getModels(0)[0].loaded()) << log.text();
        ASSERT_TRUE(forest->getModels(2)[0].loaded());
    }
    ASSERT_TRUE(forest->getShadows());

    Point3D centre;
    ASSERT_TRUE(firstForest(centre));
    Point3D eye(centre.x, 0.0f, centre.z + 120.0f);
    terrain->getHeight(eye.x, eye.z, eye.y);
    eye.y += 14.0f;
    plant(*forest, *terrain, centre, eye);
    EXPECT_GT(forest->getTreeCount(), 2000);

    RenderTarget target(kW, kH, true);
    target.SetTexture(new Texture2(kW, kH, gfx::TF_RGBA8));
    ASSERT_TRUE(target.HasPlatform());

    // Into the forest, a little downwards.
    Point3D look(centre.x, 0.0f, eye.z - 300.0f);
    terrain->getHeight(look.x, look.z, look.y);
    camera.lookAt(eye, look);
    const std::vector<unsigned char> first = draw(*terrain, *forest, target, 1);
    qbtest::savePicture(first, kW, kH, "forest_near_far.png");
    EXPECT_GT(forest->getNearCount(), 3);
    EXPECT_GT(forest->getFarCount(), 50);
    EXPECT_TRUE(forest->isDistantView());
    int shown = 0;
    for (int L = 0; L < ForestManager::kLevels; ++L)
        shown += static_cast<int>(forest->getInUse(L).size());
    EXPECT_GT(shown, 50);
    const Greens g1 = greens(first, kH / 2);
    EXPECT_GT(g1.above + g1.below, kW * kH / 20) << "trees fill a good part of the view";

    // Half a turn, then a few more ticks.
    const Point3D behind = eye * 2.0f - look;
    camera.lookAt(eye, Point3D(behind.x, look.y, behind.z));
    const std::vector<unsigned char> turned = draw(*terrain, *forest, target, 4);
    qbtest::savePicture(turned, kW, kH, "forest_turned.png");
    EXPECT_GT(forest->getFarCount(), 20);
    const Greens g2 = greens(turned, kH / 2);
    EXPECT_GT(g2.above + g2.below, kW * kH / 40);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    for (auto& t : trees)
        EXPECT_TRUE(forest->removeTree(t.get()));
    EXPECT_EQ(forest->getTreeCount(), 0);
}
