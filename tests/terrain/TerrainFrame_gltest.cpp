// The terrain's tick: the level-of-detail threshold from the settings, the chunk selection
// against the scene's camera (the camera of the same update), and a second run changing nothing.

#include "TerrainTestSupport.h"

#include "data/TerrainStruct.h"
#include "gfx/Effect.h"
#include "gfx/Texture.h"
#include "gfx/effects/TerrainBase.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/HeightFieldCache.h"
#include "world/Scene3D.h"

#include "support/FakeCamera.h"

#include <cmath>
#include <optional>

using namespace terraintest;

namespace {

struct TerrainFrame : TerrainGLTest {
    qbtest::TempDir media;

    // A terrain with a loaded 257 x 257 field of gentle hills.
    RefPtr<Terrain> loaded()
    {
        HeightField field(257, 257);
        shape(field,
              [](unsigned c, unsigned r) { return 30.0f * std::sin(float(c) / 20.0f) * std::cos(float(r) / 25.0f); });
        EXPECT_TRUE(qb::terrain::writeHeightFieldCache(field, media.path() + "/cache/hills.hf"));
        RefPtr<Terrain> t(new Terrain);
        testing::internal::CaptureStdout();
        t->Init("terrain", 0.0f, 0.0f, 0.0f);
        t->createHeightField(257, 257);
        t->setCacheFolders(media.path() + "/", media.path() + "/");
        EXPECT_TRUE(t->load("hills", TerrainStruct()));
        testing::internal::GetCapturedStdout();
        return t;
    }
};

// A camera that the scene moves to its next place when it updates it, as the game's camera
// follows the rider during the scene's update.
struct MovingCamera : qbtest::FakeCamera {
    std::optional<std::pair<Point3D, Point3D>> next;
    void update() override
    {
        if (next)
            lookAt(next->first, next->second);
        next.reset();
    }
};

} // namespace

TEST_F(TerrainFrame, DetailSettingSetsTheThreshold)
{
    RefPtr<Terrain> t(new Terrain);
    const struct {
        std::optional<float> detail;
        float expected;
    } cases[] = {{std::nullopt, 6.25f}, {0.5f, 7.5f}, {-3.0f, 10.0f}, {7.0f, 5.0f}, {0.0f, 10.0f}, {1.0f, 5.0f}};
    for (const auto& c : cases) {
        Settings settings; // a fresh, changed set (the first value of a key wins)
        if (c.detail)
            settings.set("terrain_detail", *c.detail);
        t->setLodThreshold(6.25f);
        t->FrameMove();
        EXPECT_FLOAT_EQ(t->getLodThreshold(), c.expected) << (c.detail ? *c.detail : -99.0f);
    }
    // Unchanged settings are not read again.
    Settings settings;
    settings.set("terrain_detail", 0.5f);
    settings.clearChanged();
    t->setLodThreshold(6.25f);
    t->FrameMove();
    EXPECT_FLOAT_EQ(t->getLodThreshold(), 6.25f);
}

TEST_F(TerrainFrame, SelectsChunksForTheCameraAndRepeatsHarmlessly)
{
    RefPtr<Terrain> t = loaded();
    // No camera yet: nothing selected, nothing drawn.
    t->FrameMove();
    EXPECT_TRUE(t->getLODTerrain()->renderList.empty());
    t->Render();

    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0.0f, 120.0f, 300.0f), Point3D(0.0f, 0.0f, 0.0f));
    Scene3D& scene = GameEngine::instance()->getGraphicsEngine()->getScene();
    scene.setView(&camera);
    glViewport(0, 0, info.width, info.height);
    t->FrameMove();
    const std::vector<TerrainChunk*> first = t->getLODTerrain()->renderList;
    const unsigned fills = t->getLODTerrain()->getFillCount();
    EXPECT_FALSE(first.empty());
    // The scene's second run in the same tick: the same chunks, none filled again.
    t->FrameMove();
    EXPECT_EQ(t->getLODTerrain()->renderList, first);
    EXPECT_EQ(t->getLODTerrain()->getFillCount(), fills);
    t->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The ice pass needs the ice option and the third "Trails" integer (it hands the ice effect
    // its gradient when it runs); the powder pass needs the second.
    TerrainSwitches& s = terrainSwitches();
    const TerrainSwitches saved = s;
    Effect* ice = t->getIceEffect();
    Effect* powder = t->getPowderEffect();
    s.ice = true;
    s.trailsPasses[2] = 0;
    s.trailsPasses[1] = 0;
    ice->GetParams().Clear(26);
    powder->GetParams().Clear(5);
    t->Render();
    EXPECT_FALSE(ice->GetParams().IsSet(26));
    EXPECT_FALSE(powder->GetParams().IsSet(5));
    s.trailsPasses[2] = 1;
    s.trailsPasses[1] = 1;
    t->Render();
    unsigned int gradient = 0, grain = 0;
    EXPECT_TRUE(ice->GetParams().Get(26, gradient));
    EXPECT_EQ(gradient, t->getCelGradientTexture(2));
    // The per-pixel ground lays the powder itself (the picture check shows it there): the powder
    // pass is then not drawn and its effect is handed nothing.
    const auto* perPixel =
        dynamic_cast<const terrainshader::PerPixel_GLSL_Technique*>(t->getBaseEffect()->GetCurrentTechnique());
    if (perPixel && perPixel->DrawsPowder()) {
        EXPECT_FALSE(powder->GetParams().IsSet(5));
    } else {
        EXPECT_TRUE(powder->GetParams().Get(5, grain));
        EXPECT_EQ(grain, t->getGrainTexture()->GetName());
    }
    s = saved;
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites); // left on for what is drawn next
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A field replaced by Init is not drawn from until it is loaded again.
    testing::internal::CaptureStdout();
    t->Init("terrain", 0.0f, 0.0f, 0.0f);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(t->getLODTerrain()->renderList.empty());
    t->FrameMove();
    EXPECT_TRUE(t->getLODTerrain()->renderList.empty());
    t->Render();
    scene.setView(nullptr);
}

TEST_F(TerrainFrame, ChunksFollowTheCameraOfTheSameUpdate)
{
    RefPtr<Terrain> t = loaded();
    Scene3D& scene = GameEngine::instance()->getGraphicsEngine()->getScene();
    ASSERT_TRUE(scene.addObject(t));
    MovingCamera camera;
    camera.lookAt(Point3D(0.0f, 120.0f, 300.0f), Point3D(0.0f, 0.0f, 0.0f));
    scene.setView(&camera);
    glViewport(0, 0, info.width, info.height);
    scene.FrameMove();
    const std::vector<TerrainChunk*> before = t->getLODTerrain()->renderList;
    EXPECT_FALSE(before.empty());

    // The camera moves down into a corner during the next update: that update's chunks are
    // already the corner's, and selecting again for the same camera changes nothing.
    camera.next = std::make_pair(Point3D(-100.0f, 40.0f, -100.0f), Point3D(-128.0f, 0.0f, -128.0f));
    scene.FrameMove();
    const std::vector<TerrainChunk*> moved = t->getLODTerrain()->renderList;
    const unsigned fills = t->getLODTerrain()->getFillCount();
    EXPECT_NE(moved, before);
    t->FrameMove();
    EXPECT_EQ(t->getLODTerrain()->renderList, moved);
    EXPECT_EQ(t->getLODTerrain()->getFillCount(), fills);

    scene.setView(nullptr);
    scene.removeObject(t->getName());
}
