// The forest manager with a fake tree model and a camera of the test's own: the model requests,
// filing and removing trees (also where no cell or no model is), the near/far split, the update
// and render switches and the flat shadows.
#include "ForestTestSupport.h"

#include "services/ResourceEngine.h"

#include <any>

#include <algorithm>

using namespace foresttest;

namespace {

// Answers "cal/sntree.cfg" with a resource that is no model while recording is on, and records
// the request; otherwise leaves the name to the other loaders.
class RecordingModelLoader : public ResourceLoader {
  public:
    static bool recording;
    static std::vector<std::pair<std::string, float>> requests;
    int getPriority() const override { return 100; }
    bool canLoad(const std::string& extension) const override { return extension == "cfg"; }
    Resource* load(const std::string& path, const ResourceArgument* argument) override
    {
        if (!recording)
            return nullptr;
        float lod = -1.0f;
        if (argument && argument->count("lod"))
            if (const float* f = std::any_cast<float>(&argument->at("lod")))
                lod = *f;
        requests.emplace_back(path, lod);
        return new Resource;
    }
};
bool RecordingModelLoader::recording = false;
std::vector<std::pair<std::string, float>> RecordingModelLoader::requests;

struct ForestGLTest : terraintest::TerrainGLTest {
    FakeTree fake;
    FlatGround ground;
    qbtest::FakeCamera camera;
    std::vector<std::unique_ptr<ForestTree>> trees;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        if (HasFatalFailure())
            return;
        fake.build();
        resetToggles();
        camera.aspect = 640.0f / 480.0f;
    }
    void TearDown() override { resetToggles(); }

    RefPtr<ForestManager> make(bool distantView = false, bool shadows = true)
    {
        RefPtr<ForestManager> m(new ForestManager(fakeServices(fake, ground, distantView, shadows)));
        m->init(Point3D(0, 0, 0), 2048.0f, 2048.0f);
        return m;
    }
    ForestTree* plant(ForestManager& m, const Point3D& foot)
    {
        trees.push_back(treeAt(foot));
        m.addTree(trees.back().get());
        return trees.back().get();
    }
    void update(ForestManager& m)
    {
        glViewport(0, 0, 640, 480);
        m.Update(&camera);
    }
    // Renders the forest as the terrain does, with the camera's matrices.
    void draw(ForestManager& m)
    {
        glViewport(0, 0, 640, 480);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m.render();
        glFinish();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

// Pixels of the flat shadows' colour (0.5, 0.55, 0.6).
int shadowPixels()
{
    const std::vector<unsigned char> rgb = qbtest::readFramebufferRGB(640, 480);
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += std::abs(rgb[i] - 128) <= 2 && std::abs(rgb[i + 1] - 140) <= 2 && std::abs(rgb[i + 2] - 153) <= 2;
    return n;
}

} // namespace

TEST_F(ForestGLTest, InitAsksForTheTreeModelAtThreeLevelsOfDetailAndFilesTreesOfAMissingModel)
{
    ResourceEngine* resources = ResourceEngine::instance();
    ASSERT_NE(resources, nullptr);
    static bool registered = false;
    if (!registered) {
        registered = true;
        resources->addLoader(RefPtr<ResourceLoader>(new RecordingModelLoader));
    }
    ForestServices services = fakeServices(fake, ground, false, true);
    services.loadModel = &loadForestTreeModel;
    RefPtr<ForestManager> m(new ForestManager(services));
    terraintest::LogCapture log;
    RecordingModelLoader::requests.clear();
    RecordingModelLoader::recording = true;
    m->init(Point3D(0, 0, 0), 2048.0f, 2048.0f);
    RecordingModelLoader::recording = false;

    ASSERT_EQ(RecordingModelLoader::requests.size(), 3u);
    const float lods[3] = {1.0f, 0.2f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(RecordingModelLoader::requests[i].first.find("cal/sntree.cfg"), std::string::npos);
        EXPECT_FLOAT_EQ(RecordingModelLoader::requests[i].second, lods[i]);
        ASSERT_EQ(m->getModels(i).size(), 1);
        EXPECT_FALSE(m->getModels(i)[0].loaded());
    }
    EXPECT_FALSE(resources->isCached("cal/sntree.cfg")); // each level is a model of its own

    // Trees of the missing model: filed with a 1 m box at the foot, never drawn, removable.
    ForestTree* a = plant(*m, Point3D(100, 20, 100));
    ForestTree* b = plant(*m, Point3D(104, 20, 100));
    EXPECT_EQ(m->getTreeCount(), 2);
    EXPECT_NEAR(a->bounds.max.x - a->bounds.min.x, 1.0f, 1e-5f);
    EXPECT_NEAR(a->bounds.center().y, 20.0f, 1e-5f);
    camera.lookAt(Point3D(100, 30, 130), Point3D(100, 20, 100));
    update(*m);
    ASSERT_EQ(m->getNearList().size(), 1u);
    draw(*m);
    EXPECT_EQ(fake.renders(), 0);
    EXPECT_EQ(shadowPixels(), 0);
    EXPECT_TRUE(m->removeTree(a));
    EXPECT_TRUE(m->removeTree(b));
    EXPECT_EQ(m->getTreeCount(), 0);
    const std::string text = log.text();
    const size_t first = text.find("have no model");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("have no model", first + 1), std::string::npos) << "logged once per type";
}

TEST_F(ForestGLTest, ACellIsNearJustInsideTheSwitchDistanceAndFarFromItOn)
{
    RefPtr<ForestManager> m = make();
    ASSERT_EQ(fake.requests.size(), 3u);
    EXPECT_FLOAT_EQ(fake.requests[1].second, 0.2f);
    plant(*m, Point3D(100, 0, 100)); // its cell's box is centred at (100, 4, 100)
    struct Case {
        float distance;
        size_t nearCells, farCells;
    };
    const Case cases[] = {{50.0f, 1, 0}, {69.99f, 1, 0}, {70.0f, 0, 1}, {300.0f, 0, 1}, {520.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        camera.lookAt(Point3D(100 + c.distance, 4, 100), Point3D(100, 4, 100));
        update(*m);
        EXPECT_EQ(m->getNearList().size(), c.nearCells);
        EXPECT_EQ(m->getFarList().size(), c.farCells);
        EXPECT_EQ(m->getNearCount(), static_cast<int>(c.nearCells));
        EXPECT_EQ(m->getFarCount(), static_cast<int>(c.farCells));
    }
}

// The terrain ticks its forest on every update and draws it once per frame: the cull and split
// of a slow frame's several ticks are done once, when the frame draws, from the last tick's eye.
TEST_F(ForestGLTest, TheTerrainsTicksLeaveTheViewToTheFrameThatDrawsIt)
{
    RefPtr<ForestManager> m = make();
    plant(*m, Point3D(100, 0, 100));
    TerrainForest& terrainSide = m->terrainView();
    const unsigned before = ForestManager::updateCount;
    glViewport(0, 0, 640, 480);
    camera.lookAt(Point3D(150, 4, 100), Point3D(100, 4, 100)); // near
    terrainSide.Update(&camera);
    camera.lookAt(Point3D(400, 4, 100), Point3D(100, 4, 100)); // far
    terrainSide.Update(&camera);
    EXPECT_EQ(ForestManager::updateCount, before) << "no view work in a tick";
    EXPECT_TRUE(m->getNearList().empty());
    EXPECT_TRUE(m->getFarList().empty());

    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.getViewMatrix().m);
    terrainSide.render();
    EXPECT_EQ(ForestManager::updateCount, before + 1);
    EXPECT_EQ(m->getNearList().size(), 0u);
    EXPECT_EQ(m->getFarList().size(), 1u) << "the last tick's eye";
    terrainSide.render(); // a second frame without a tick between draws what it has
    EXPECT_EQ(ForestManager::updateCount, before + 1);

    camera.lookAt(Point3D(150, 4, 100), Point3D(100, 4, 100));
    terrainSide.Update(&camera);
    terrainSide.render();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(ForestManager::updateCount, before + 2);
    EXPECT_EQ(m->getNearList().size(), 1u);
    EXPECT_EQ(m->getFarList().size(), 0u);

    // The frame's off-screen step, run before anything is drawn, does the view work and draws
    // nothing into the frame; the draw that follows finds the view up to date.
    camera.lookAt(Point3D(400, 4, 100), Point3D(100, 4, 100));
    terrainSide.Update(&camera);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    terrainSide.renderOffscreen();
    EXPECT_EQ(ForestManager::updateCount, before + 3);
    EXPECT_EQ(m->getFarList().size(), 1u);
    std::vector<unsigned char> frame(640 * 480 * 4);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    for (std::size_t i = 0; i < frame.size(); i += 4)
        ASSERT_EQ(frame[i + 2], 191) << "pixel " << i / 4 << " drawn by the off-screen step";
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.getViewMatrix().m);
    terrainSide.render();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(ForestManager::updateCount, before + 3);
}

TEST_F(ForestGLTest, WithUpdateOffTheListsOfTheLastUpdateStay)
{
    RefPtr<ForestManager> m = make();
    plant(*m, Point3D(100, 0, 100));
    camera.lookAt(Point3D(150, 4, 100), Point3D(100, 4, 100));
    update(*m);
    ASSERT_EQ(m->getNearList().size(), 1u);
    ForestManager::toggleUpdate = 0;
    camera.lookAt(Point3D(400, 4, 100), Point3D(100, 4, 100));
    update(*m);
    EXPECT_EQ(m->getNearList().size(), 1u);
    EXPECT_EQ(m->getFarList().size(), 0u);
    ForestManager::toggleUpdate = 1;
    update(*m);
    EXPECT_EQ(m->getNearList().size(), 0u);
    EXPECT_EQ(m->getFarList().size(), 1u);
}

TEST_F(ForestGLTest, WithRenderOffNothingIsDrawnButDepthAndCullingStayOn)
{
    RefPtr<ForestManager> m = make();
    plant(*m, Point3D(100, 0, 100));
    camera.lookAt(Point3D(100, 30, 130), Point3D(100, 0, 100));
    update(*m);
    ASSERT_EQ(m->getNearList().size(), 1u);

    ForestManager::toggleRender = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    draw(*m);
    EXPECT_TRUE(fake.log.empty());
    EXPECT_EQ(shadowPixels(), 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_TRUE(writes);

    ForestManager::toggleRender = 1;
    draw(*m);
    EXPECT_EQ(fake.renders(), 2); // trunk and needles
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(ForestGLTest, FlatShadowsAreDrawnOnlyWithTheShadowsOption)
{
    for (bool shadows : {true, false}) {
        SCOPED_TRACE(shadows);
        fake.log.clear();
        RefPtr<ForestManager> m = make(false, shadows);
        EXPECT_EQ(m->getShadows(), shadows);
        ForestTree* t = plant(*m, Point3D(100, 0, 100));
        camera.lookAt(Point3D(100, 30, 130), Point3D(100, 0, 100));
        update(*m);
        draw(*m);
        EXPECT_EQ(fake.renders(), 2);
        if (shadows)
            EXPECT_GT(shadowPixels(), 200);
        else
            EXPECT_EQ(shadowPixels(), 0);
        EXPECT_TRUE(m->removeTree(t));
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(ForestGLTest, TheTreeCountFollowsAddsAndRemovesAndTreesOffTheGridAreNeverDrawn)
{
    RefPtr<ForestManager> m = make();
    ForestTree* a = plant(*m, Point3D(10, 0, 10));
    ForestTree* b = plant(*m, Point3D(12, 0, 10)); // the same cell
    ForestTree* off = plant(*m, Point3D(3000, 0, 10));
    EXPECT_EQ(m->getTreeCount(), 3);
    EXPECT_EQ(a->bounds.center().y, 4.0f);
    EXPECT_NEAR(a->bounds.max.x - a->bounds.min.x, 4.0f, 1e-5f);

    camera.lookAt(Point3D(3000, 30, 40), Point3D(3000, 0, 10));
    update(*m);
    EXPECT_TRUE(m->getNearList().empty());
    draw(*m);
    EXPECT_EQ(fake.renders(), 0);
    EXPECT_FALSE(m->removeTree(off));
    EXPECT_EQ(m->getTreeCount(), 3);

    EXPECT_TRUE(m->removeTree(a));
    EXPECT_FALSE(m->removeTree(a));
    EXPECT_EQ(m->getTreeCount(), 2);
    EXPECT_TRUE(m->removeTree(b));
    EXPECT_EQ(m->getTreeCount(), 1);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// The trees near a point, as trunk-and-crown shapes, across cells and with the crown's reach.
TEST_F(ForestGLTest, TreesNearAPointComeWithTheirTrunkAndCrown)
{
    RefPtr<ForestManager> m = make();
    plant(*m, Point3D(10, 5, 10));
    plant(*m, Point3D(30, 0, 10)); // two cells on
    plant(*m, Point3D(-60, 0, 60));
    plant(*m, Point3D(3000, 0, 10)); // off the grid
    trees.push_back(treeAt(Point3D(13, 0, 12), 0.5f));
    m->addTree(trees.back().get());

    std::vector<ForestTreeShape> near;
    m->treesNear(Point3D(12, 0, 10), 3.0f, near);
    ASSERT_EQ(near.size(), 2u);
    // The fake model's box: 4 wide, 8 high, foot at its bottom.
    const ForestTreeShape& full = near[0].foot.x == 10.0f ? near[0] : near[1];
    const ForestTreeShape& half = near[0].foot.x == 10.0f ? near[1] : near[0];
    EXPECT_FLOAT_EQ(full.foot.y, 5.0f);
    EXPECT_FLOAT_EQ(full.top, 13.0f);
    EXPECT_FLOAT_EQ(full.crownRadius, 2.0f);
    EXPECT_NEAR(full.crownBase, 5.0f + ForestManager::kCrownBaseShare * 8.0f, 1e-4f);
    EXPECT_NEAR(full.trunkRadius, ForestManager::kTrunkShare * 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(half.crownRadius, 1.0f);
    EXPECT_FLOAT_EQ(half.top, 4.0f);

    // Reach counts to the crown's edge: the tree 18 m away comes in at 16 m (16 + 2).
    near.clear();
    m->treesNear(Point3D(12, 0, 10), 15.9f, near);
    EXPECT_EQ(near.size(), 2u);
    near.clear();
    m->treesNear(Point3D(12, 0, 10), 16.1f, near);
    EXPECT_EQ(near.size(), 3u);
    // Far from every tree, and off the grid: nothing.
    near.clear();
    m->treesNear(Point3D(-200, 0, -200), 20.0f, near);
    m->treesNear(Point3D(3000, 0, 10), 20.0f, near);
    EXPECT_TRUE(near.empty());
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}
