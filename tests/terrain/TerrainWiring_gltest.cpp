// The terrain in the running game: the world manager builds it, the hub hands it out, the effects
// and the physics use it, and all of that ends with it.

#include "TerrainTestSupport.h"

#include "entity/EntityFactory.h"
#include "gfx/SceneView.h"
#include "services/DataDirectory.h"
#include "terrain/HeightFieldCache.h"
#include "world/WorldManager.h"

#include <filesystem>

using namespace terraintest;

namespace {

class StillCamera : public SceneView {
  public:
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return matrix_; }
    int classifyBox(BoundingBox&) override { return 1; }

  private:
    Matrix4 matrix_;
};

struct TerrainWiring : TerrainGLTest {};

} // namespace

TEST_F(TerrainWiring, WorldManagerBuildsTheTerrainTheHubHandsOut)
{
    GameEngine* hub = GameEngine::instance();
    PhysicEngine* engine = physics();
    // A field rising 0.1 m per column toward +x, cached under the world's name in the game's media
    // folder, so that the world loads without generating.
    const std::string name = "qbtest_wiring_ramp";
    const std::string cache = std::string(hub->getMediaDir()) + "cache/" + name + ".hf";
    {
        HeightField ramp(Terrain::kFieldSize, Terrain::kFieldSize);
        for (unsigned r = 0; r < ramp.getHeight(); ++r)
            for (unsigned c = 0; c < ramp.getWidth(); ++c)
                ramp.heights()[ramp.index(c, r)] = 0.1f * float(c);
        ASSERT_TRUE(qb::terrain::writeHeightFieldCache(ramp, cache));
    }
    const std::string savedDir = DataDirectory::getDirectory();
    EXPECT_EQ(hub->getTerrain(), nullptr);
    // Grounds of terrains other tests of this process keep (the shared test mountain).
    const int otherGrounds = groundModels(engine);
    {
        WorldManager world;
        LogCapture log;
        testing::internal::CaptureStdout();
        world.loadWorld(name);
        testing::internal::GetCapturedStdout();
        std::filesystem::remove(cache);
        Terrain* terrain = dynamic_cast<Terrain*>(world.getTerrain());
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->getName(), "terrain");
        EXPECT_NE(log.text().find("Loading " + cache), std::string::npos);
        EXPECT_EQ(hub->getTerrain(), terrain);
        EXPECT_EQ(terrain->getHeightField()->getWidth(), 2049u);
        EXPECT_EQ(EffectTools::instance()->GetTerrain(), terrain->getEffectTerrain());
        EXPECT_EQ(groundModels(engine), otherGrounds + 1);
        // The physics' own ground look-up is the terrain's: x = 10 is column 1026.5. The ray
        // starts above every ground (the shared test mountain's summit included) and meets none.
        Point3D p(10.0f, 5000.0f, 10.0f);
        EXPECT_TRUE(engine->RaycastTerrain(p, Point3D(0.0f, 1.0f, 0.0f), 3.0f));
        EXPECT_NEAR(p.y, 102.65f + 3.3f, 1e-3f);
    }
    // The world is gone: so are its terrain, its ground and its registrations.
    DataDirectory::setDirectory(savedDir);
    EXPECT_EQ(hub->getTerrain(), nullptr);
    EXPECT_EQ(groundModels(engine), otherGrounds);
    EXPECT_EQ(EffectTools::instance()->GetTerrain(), nullptr);
    Point3D p(10.0f, 5000.0f, 10.0f);
    EXPECT_TRUE(engine->RaycastTerrain(p, Point3D(0.0f, 1.0f, 0.0f), 3.0f));
    EXPECT_NEAR(p.y, 3.3f, 1e-4f); // no terrain: the ground height is 0

    // The terrain sees the camera through the scene's view; the hub's camera manager comes with
    // start-up.
    EXPECT_EQ(hub->getCamera(), nullptr);
    EXPECT_EQ(hub->getSceneView(), nullptr);
    StillCamera camera;
    hub->getGraphicsEngine()->getScene().setView(&camera);
    EXPECT_EQ(hub->getSceneView(), &camera);
    hub->getGraphicsEngine()->getScene().setView(nullptr);
}

TEST_F(TerrainWiring, RegisteredAsAnEntityType)
{
    EXPECT_TRUE(EntityFactory::instance()->isRegistered("Terrain"));
    RefPtr<Terrain> t(new Terrain);
    EXPECT_EQ(t->getName(), "terrain");
    EXPECT_STREQ(t->getTypeName(), "Terrain");
    EXPECT_TRUE(t->isType(typeid(Terrain)));
    RefPtr<AbstractEntity> copy(t->clone());
    EXPECT_NE(dynamic_cast<Terrain*>(copy.get()), nullptr);
    EXPECT_EQ(copy->getName(), "terrain");
}
