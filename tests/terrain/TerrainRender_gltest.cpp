// The game's mountain drawn by the terrain entity: the terrain set of the worlds ("test7") loaded
// as the world loader does (from the media cache, generated and cached on the first run), the
// chunks selected for a camera by FrameMove and drawn by Render into a 1024 x 576 picture, from
// high above and from low over a slope; and a steep rocky peak. The pictures go to the test
// output folder.

#include "TerrainTestSupport.h"

#include "data/TerrainStruct.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/RenderTarget.h"
#include "gfx/SkyShaderState.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/HeightFieldCache.h"

#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/SavePicture.h"

#include <algorithm>
#include <vector>

using namespace terraintest;

namespace {

constexpr int kW = 1024;
constexpr int kH = 576;
const unsigned char kSky[3] = {140, 178, 229};

struct Picture {
    std::vector<unsigned char> rgb; // rows bottom first
    const unsigned char* at(int x, int y) const { return &rgb[(std::size_t(y) * kW + x) * 3]; }
    bool background(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return p[0] == kSky[0] && p[1] == kSky[1] && p[2] == kSky[2];
    }
};

struct Census {
    int ground = 0, snow = 0, rock = 0;
};

Census census(const Picture& p)
{
    Census c;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (p.background(x, y))
                continue;
            ++c.ground;
            const unsigned char* q = p.at(x, y);
            const int lo = std::min({q[0], q[1], q[2]}), hi = std::max({q[0], q[1], q[2]});
            if (lo > 175)
                ++c.snow;
            else if (hi < 170 && q[0] + 8 >= q[2])
                ++c.rock;
        }
    return c;
}

// Background showing through the ground: background pixels that the sky around the picture
// cannot reach, and thin runs (at most 4 pixels, along a row or a column) with ground on every
// side, the line a crack between chunks would draw. (A narrow wedge of sky between two
// silhouettes opens to the sky, so it counts as neither.)
int cracks(const Picture& p)
{
    // Flood the background from the border.
    std::vector<char> open(std::size_t(kW) * kH, 0);
    std::vector<std::pair<int, int>> todo;
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kW || y >= kH || open[std::size_t(y) * kW + x] || !p.background(x, y))
            return;
        open[std::size_t(y) * kW + x] = 1;
        todo.emplace_back(x, y);
    };
    for (int x = 0; x < kW; ++x) {
        push(x, 0);
        push(x, kH - 1);
    }
    for (int y = 0; y < kH; ++y) {
        push(0, y);
        push(kW - 1, y);
    }
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        push(x + 1, y);
        push(x - 1, y);
        push(x, y + 1);
        push(x, y - 1);
    }
    int n = 0;
    auto ground = [&](int x, int y) { return x >= 0 && y >= 0 && x < kW && y < kH && !p.background(x, y); };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!p.background(x, y))
                continue;
            if (!open[std::size_t(y) * kW + x]) {
                ++n;
                continue;
            }
            int right = x;
            while (right < kW && p.background(right, y))
                ++right;
            int up = y;
            while (up < kH && p.background(x, up))
                ++up;
            const bool rowRun = ground(x - 1, y) && right - x <= 4 && ground(right, y);
            const bool colRun = ground(x, y - 1) && up - y <= 4 && ground(x, up);
            if ((rowRun && ground(x, y - 1) && ground(x, y + 1)) || (colRun && ground(x - 1, y) && ground(x + 1, y)))
                ++n;
        }
    return n;
}

struct TerrainRender : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;

    TerrainRender() { qbtest::afternoonSky(sky); }

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        camera.aspect = float(kW) / float(kH);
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

    // One tick and one frame of the terrain, as the scene runs them, into a 1024 x 576 picture.
    Picture draw(Terrain& terrain, RenderTarget& target)
    {
        target.Begin();
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        // The scene runs the terrain's tick twice.
        terrain.FrameMove();
        terrain.FrameMove();
        glClearColor(kSky[0] / 255.0f, kSky[1] / 255.0f, kSky[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        terrain.Render();
        glFinish();
        Picture p;
        p.rgb = qbtest::readFramebufferRGB(kW, kH);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        target.End();
        return p;
    }
};

} // namespace

TEST_F(TerrainRender, TheGameMountainFromAboveAndFromTheSlope)
{
    TerrainStruct set;
    ASSERT_TRUE(readTerrainFile(qbtest::mediaDir() + "worlddata/test7.qbt", set));
    set.erosion.enabled = true; // as the world loader reads it
    RefPtr<Terrain> terrain(new Terrain);
    testing::internal::CaptureStdout();
    terrain->Init("terrain", 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(terrain->load("test7", set));
    testing::internal::GetCapturedStdout();

    RenderTarget target(kW, kH, true);
    target.SetTexture(new Texture2(kW, kH, gfx::TF_RGBA8));
    ASSERT_TRUE(target.HasPlatform());

    // From high above the southern half, looking north over the whole mountain.
    const float peak = terrain->getHeightField()->getBoundsMax().y;
    camera.lookAt(Point3D(0.0f, peak + 2500.0f, 3000.0f), Point3D(0.0f, 0.0f, -1500.0f));
    const Picture above = draw(*terrain, target);
    qbtest::savePicture(above.rgb, kW, kH, "terrain_entity_overview.png");
    const std::size_t chunksAbove = terrain->getLODTerrain()->renderList.size();

    // Low over a slope: 25 m above the ground a little uphill of a point halfway out from the
    // middle, looking down the fall line.
    Point3D p(-1200.0f, 0.0f, 900.0f);
    terrain->getHeight(p.x, p.z, p.y);
    const Point3D down = queryMostSteepestDirection(terrain.get(), p, 8.0f);
    Point3D eye = p - Point3D(down.x, 0.0f, down.z) * 60.0f;
    float ground = 0.0f;
    terrain->getHeight(eye.x, eye.z, ground);
    eye.y = ground + 25.0f;
    Point3D look = p + Point3D(down.x, 0.0f, down.z) * 300.0f;
    terrain->getHeight(look.x, look.z, look.y);
    camera.lookAt(eye, look);
    const Picture slope = draw(*terrain, target);
    qbtest::savePicture(slope.rgb, kW, kH, "terrain_entity_slope.png");

    const std::size_t chunksSlope = terrain->getLODTerrain()->renderList.size();

    // The mountain is mostly snow, with rock bands where its faces steepen: snow covers most of
    // the ground in both views, and no background shows through a hole.
    for (const Picture* pic : {&above, &slope}) {
        const Census c = census(*pic);
        const char* which = pic == &above ? "overview" : "slope";
        EXPECT_GT(c.ground, kW * kH / 3) << which << ": the mountain fills the view";
        EXPECT_GT(c.snow, c.ground / 2) << which << ": snow " << c.snow << " of " << c.ground;
        EXPECT_EQ(cracks(*pic), 0) << which << ": background shows through the ground";
    }
    EXPECT_GE(chunksAbove, 1u);
    EXPECT_GT(chunksSlope, chunksAbove); // finer near the eye
    EXPECT_LT(chunksSlope, 50u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainRender, RockFacesOfASteepPeak)
{
    // A steep peak with ridges, rock wherever the slope passes 40 degrees, loaded from its cache.
    const unsigned size = 513;
    HeightField field(size, size);
    for (unsigned r = 0; r < size; ++r)
        for (unsigned c = 0; c < size; ++c) {
            const float x = (float(c) - 256.0f) * 4.0f, z = (float(r) - 256.0f) * 4.0f;
            const float d2 = (x * x + z * z) / (400.0f * 400.0f);
            field.setHeight(c, r, 900.0f * std::exp(-d2) + 40.0f * std::sin(x / 70.0f) * std::cos(z / 90.0f), false);
        }
    testing::internal::CaptureStdout();
    field.update();
    for (unsigned r = 0; r < size; ++r)
        for (unsigned c = 0; c < size; ++c) {
            Point3D n;
            field.getNormal(c, r, n);
            field.setSurfaceType(c, r, n.y < 0.766f ? 1 : 0);
        }
    field.computeHorizon();
    testing::internal::GetCapturedStdout();
    qbtest::TempDir media;
    ASSERT_TRUE(qb::terrain::writeHeightFieldCache(field, media.path() + "/cache/peak.hf"));

    RefPtr<Terrain> terrain(new Terrain);
    testing::internal::CaptureStdout();
    terrain->Init("terrain", 0.0f, 0.0f, 0.0f);
    terrain->createHeightField(size, size);
    terrain->setCacheFolders(media.path() + "/", media.path() + "/");
    ASSERT_TRUE(terrain->load("peak", TerrainStruct()));
    testing::internal::GetCapturedStdout();

    RenderTarget target(kW, kH, true);
    target.SetTexture(new Texture2(kW, kH, gfx::TF_RGBA8));
    camera.lookAt(Point3D(200.0f, 650.0f, 1250.0f), Point3D(0.0f, 450.0f, 0.0f));
    const Picture peak = draw(*terrain, target);
    qbtest::savePicture(peak.rgb, kW, kH, "terrain_entity_rock.png");
    const Census c = census(peak);
    EXPECT_GT(c.ground, kW * kH / 3);
    EXPECT_GT(c.snow, c.ground / 10) << "snow " << c.snow << " of " << c.ground;
    EXPECT_GT(c.rock, c.ground / 20) << "rock " << c.rock << " of " << c.ground;
    EXPECT_EQ(cracks(peak), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TerrainRenderChecks, CrackFinderSeesLinesNotWedges)
{
    // Ground in the lower half, sky above.
    Picture p;
    p.rgb.assign(std::size_t(kW) * kH * 3, 200);
    auto sky = [&](int x, int y) { std::copy(kSky, kSky + 3, &p.rgb[(std::size_t(y) * kW + x) * 3]); };
    for (int y = kH / 2; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            sky(x, y);
    EXPECT_EQ(cracks(p), 0);
    // A narrow wedge of sky between two silhouettes, open to the sky: not a crack.
    for (int y = kH / 2 - 6; y < kH / 2; ++y)
        for (int x = 500; x < 500 + (y - (kH / 2 - 6)) / 2 + 1; ++x)
            sky(x, y);
    EXPECT_EQ(cracks(p), 0);
    // A crack line along a chunk border in the ground, and a pinhole.
    for (int x = 100; x < 300; ++x)
        sky(x, 100);
    sky(700, 50);
    EXPECT_EQ(cracks(p), 201);
    // A crack across the rows.
    for (int y = 10; y < 200; ++y)
        sky(400, y);
    EXPECT_EQ(cracks(p), 201 + 190);
}

TEST_F(TerrainRender, PassSwitches)
{
    // The ice pass needs the ice option and the third "Trails" integer; the powder pass the
    // second; the trails follow the trails switch alone.
    TerrainSwitches s;
    TerrainRenderPasses p = terrainRenderPasses(s);
    EXPECT_TRUE(p.snow && p.powder && p.ice && p.trails && p.map && p.shadows);
    s.trailsPasses[2] = 0;
    EXPECT_FALSE(terrainRenderPasses(s).ice);
    EXPECT_TRUE(terrainRenderPasses(s).powder);
    s.trailsPasses[2] = 1;
    s.ice = false;
    EXPECT_FALSE(terrainRenderPasses(s).ice);
    s.trailsPasses[1] = 0;
    s.trailsPasses[0] = 0;
    s.trails = false;
    p = terrainRenderPasses(s);
    EXPECT_FALSE(p.powder);
    EXPECT_FALSE(p.trails);
    EXPECT_TRUE(p.snow);
}
