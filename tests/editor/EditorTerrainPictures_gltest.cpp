// The terrain-set editor's rebuild as a person sees it, on the game's mountain ("test7"): while
// the contour pass runs, the loading screen's status and progress lines are drawn over the
// editor's view of the terrain (editor_rebuild_progress.png, taken at the first report of half
// way or more); after a fractal change (five octaves, ridge offset 1) the rebuilt mountain
// (editor_terrain_rebuilt.png) differs clearly from the one before.
#include "../terrain/TerrainTestSupport.h"
#include "../ui/hud/InterfaceTestSupport.h"

#include "editor/EditorTerrain.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/SkyShaderState.h"
#include "ui/hud/LoadScreen.h"
#include "ui/hud/UI3DObject.h"

#include "frostgui/GuiTestSupport.h"
#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/Pictures.h"

#include <filesystem>

using namespace terraintest;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

struct EditorTerrainPictures : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    qbtest::TempDir cache;
    hudtest::FakeUIServices services;

    EditorTerrainPictures() { qbtest::afternoonSky(sky); }

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        qbtest::ensureImageLibrary();
        guitest::initializeToolkit();
        camera.aspect = float(kW) / float(kH);
        setEffectSky(&sky);
        setEffectView(&camera);
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(&camera);
        services.width = kW;
        services.height = kH;
        services.media = qbtest::mediaDir();
        services.withAdverts = false;
    }
    void TearDown() override
    {
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
    }

    // The editor's view: one tick and one frame of the terrain under the sky colour.
    void drawTerrain(Terrain& terrain)
    {
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        terrain.FrameMove();
        terrain.FrameMove();
        glClearColor(140 / 255.0f, 178 / 255.0f, 229 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        terrain.Render();
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

// Hands every report to the loading screen with the clock moved on (so each may redraw) and keeps
// the first picture drawn at half way or later.
class PictureProgress : public StatusCallback {
  public:
    PictureProgress(LoadScreen& screen, hudtest::FakeUIServices& services) : screen_(screen), services_(services) {}
    void setProgress(int percent) override
    {
        services_.ms += LoadScreen::kMinRedrawMs;
        screen_.setProgress(percent);
        if (percent >= 50 && picture.empty()) {
            glFinish();
            picture = qbtest::readBackBuffer(kW, kH);
        }
    }
    void setStatusText(const std::string& text) override
    {
        services_.ms += LoadScreen::kMinRedrawMs;
        screen_.setStatusText(text);
    }
    qbtest::RgbPicture picture;

  private:
    LoadScreen& screen_;
    hudtest::FakeUIServices& services_;
};

TEST_F(EditorTerrainPictures, TheRebuildShowsItsProgressOverTheEditorAndChangesTheMountain)
{
    TerrainStruct set;
    ASSERT_TRUE(readTerrainFile(qbtest::mediaDir() + "worlddata/test7.qbt", set));
    set.setName("test7");
    set.erosion.enabled = true;
    // The edit deletes the set's caches: work on a copy of the game's.
    fs::create_directories(cache.path() + "/cache");
    std::error_code ec;
    fs::copy_file(qbtest::mediaDir() + "cache/test7.hf", cache.path() + "/cache/test7.hf", ec);
    RefPtr<Terrain> terrain(new Terrain);
    testing::internal::CaptureStdout();
    terrain->Init("terrain", 0.0f, 0.0f, 0.0f);
    terrain->setCacheFolders(cache.path() + "/", cache.path() + "/");
    ASSERT_TRUE(terrain->load("test7", set));
    testing::internal::GetCapturedStdout();

    const float peak = terrain->getHeightField()->getBoundsMax().y;
    camera.lookAt(Point3D(0.0f, peak + 2500.0f, 3000.0f), Point3D(0.0f, 0.0f, -1500.0f));
    drawTerrain(*terrain);
    glFinish();
    const qbtest::RgbPicture before = qbtest::readBackBuffer(kW, kH);

    UI3DObject ui("ui", services);
    ui.Init();
    RefPtr<LoadScreen> screen(new LoadScreen(ui));
    screen->setBackground([&] { drawTerrain(*terrain); });
    RefPtr<PictureProgress> progress(new PictureProgress(*screen, services));
    set.getFractal().octaves = 5.0;
    set.getFractal().offset = 1.0;
    testing::internal::CaptureStdout();
    makeTerrainRebuilds(*terrain, progress.get())->regenerateContour(set);
    testing::internal::GetCapturedStdout();

    ASSERT_FALSE(progress->picture.empty());
    qbtest::savePicture(progress->picture, kW, kH, "editor_rebuild_progress.png");
    // The status and progress lines sit over the terrain near the bottom, not on a white page.
    EXPECT_GT(qbtest::changedShare(before, progress->picture), 0.0);
    EXPECT_LT(qbtest::changedShare(before, progress->picture), 0.2);

    drawTerrain(*terrain);
    glFinish();
    const qbtest::RgbPicture after = qbtest::readBackBuffer(kW, kH);
    qbtest::savePicture(after, kW, kH, "editor_terrain_rebuilt.png");
    EXPECT_GT(qbtest::changedShare(before, after), 0.05) << "the mountain changed";
}

} // namespace
