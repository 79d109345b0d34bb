// The terrain-set editor's services in the running game: the hub's scene, terrain, media folder
// and window manager, and the loading screen's lines drawn over the editor while a pass runs.
#include "editor/EditorTerrain.h"

#include "editor/EditorDetailNoise.h"

#include "camera/AbstractCamera.h"
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "editor/Editor.h"
#include "entity/AbstractEntity.h"
#include "entity/EntityFactory.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/Terrain.h"
#include "ui/hud/LoadScreen.h"
#include "ui/hud/UI3DObject.h"
#include "utils/Assert.h"
#include "utils/Log.h"
#include "world/GraphicsEngine.h"
#include "world/WorldManager.h"

#include "frostgui/core/WindowManager.h"

#include <cstring>

namespace {

// A rebuild can raise the ground over the editor's flying cameras (a larger height scale lifts the
// whole mountain): from inside the new ground the view showed the patches' skirts from below, as
// ribbons of terrain floating in the sky, and no pointer ray met the snow. Each camera left
// beneath the new ground, or closer above it than the editor's start clearance, is lifted to that
// clearance, as the start view is; the way it looks stays.
void liftEditorCamerasAbove(const Terrain& terrain)
{
    Camera* cameras = GameEngine::instance()->getCamera();
    if (!cameras)
        return;
    for (const int id : {CAM_EDITOR, CAM_EDITOR_MOVE}) {
        AbstractCamera* camera = cameras->getCamera(id);
        if (!camera)
            continue;
        Point3D eye;
        camera->getEyePosition(eye);
        float ground = 0.0f;
        if (!terrain.getHeight(eye.x, eye.z, ground) || eye.y >= ground + Editor::kEyeClearance)
            continue;
        Matrix4 translation, rotation, placement;
        camera->getTranslationMatrix(translation);
        camera->getRotationMatrix(rotation);
        translation.m[13] = ground + Editor::kEyeClearance;
        Matrix4::multiply(placement, translation, rotation);
        camera->setTranslationMatrix(translation);
        camera->setCameraMatrix(placement);
        logMessage(LOG_PROGRESS, "Editor: camera %d lifted from %.1f to %.1f above the rebuilt ground at %.1f", id,
                   eye.y, translation.m[13], ground);
    }
}

class TerrainRebuildsOnTerrain : public TerrainRebuilds {
  public:
    TerrainRebuildsOnTerrain(Terrain& terrain, StatusCallback* progress) : terrain_(terrain), progress_(progress) {}

    void regenerateContour(const TerrainStruct& set) override
    {
        run("Contour", [&] { terrain_.regenerateContour(set); });
    }
    void regenerateFiltering(const TerrainStruct& set) override
    {
        run("Filter", [&] { terrain_.regenerateFiltering(set); });
    }
    void regenerateNoises(const std::vector<DetailNoiseStruct>& noises) override
    {
        run("Detail noises", [&] { terrain_.regenerate(noises); });
    }
    void generate(const TerrainStruct& set) override
    {
        run("Generate", [&] { terrain_.generate(set); });
    }
    bool writeCache(const std::string& path) override
    {
        const HeightField* field = terrain_.getHeightField();
        return field && qb::terrain::writeHeightFieldCache(*field, path);
    }
    std::uint64_t fieldStamp() override
    {
        const HeightField* field = terrain_.getHeightField();
        if (!field)
            return 0;
        const std::size_t n = std::size_t(field->getWidth()) * field->getHeight();
        // FNV-1a over the 32-bit words of the heights, then the kinds.
        std::uint64_t h = 1469598103934665603ull;
        const float* heights = field->heights();
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &heights[i], sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        const std::uint8_t* kinds = field->surfaceKinds();
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ kinds[i]) * 1099511628211ull;
        return h;
    }

  private:
    template <class F> void run(const char* pass, F work)
    {
        StatusCallback* previous = terrain_.getStatusCallback();
        terrain_.setStatusCallback(progress_);
        if (progress_)
            progress_->setStatusText(pass);
        work();
        liftEditorCamerasAbove(terrain_);
        if (progress_)
            progress_->setProgress(100);
        terrain_.setStatusCallback(previous);
    }

    Terrain& terrain_;
    StatusCallback* progress_;
};

// The rebuild's lines stand on a line of their own above the help bar (40 high at the bottom of
// the screen), whose text they would otherwise cover.
constexpr float kProgressLift = 45.0f;

// The loading screen's status and progress lines over the editor's own frame, every value also
// in the log, as the world loading's are.
RefPtr<StatusCallback> makeEditorProgress()
{
    GameEngine* engine = GameEngine::instance();
    UI3DObject* ui = engine->getUI();
    return new LoggedLoadScreen(
        "Rebuild", ui,
        [engine, ui] {
            if (GraphicsEngine* graphics = engine->getGraphicsEngine())
                graphics->render();
            ui->Render();
        },
        kProgressLift);
}

class HubTerrainEditorServices : public TerrainEditorServices {
  public:
    HubTerrainEditorServices() : progress_(makeEditorProgress()) {}

    void createDebugEntity(WorldManager& world) override
    {
        AbstractEntity* debugEntity = EntityFactory::instance()->createEntity(
            "DebugEntity", TerrainSetEditor::kDebugEntityName, "", Point3D(0.0f, 0.0f, 0.0f), nullptr, nullptr);
        QB_ASSERT(debugEntity && "debug_ent");
        world.addEntity(debugEntity);
    }
    TerrainRebuilds* terrain() override
    {
        // Looked up each time: the scene's terrain may have been replaced since the last pass.
        Terrain* terrain = GameEngine::instance()->getTerrain();
        rebuilds_ = terrain ? makeTerrainRebuilds(*terrain, progress_.get()) : nullptr;
        return rebuilds_.get();
    }
    std::unique_ptr<DetailNoiseServices> makeDetailNoiseServices() override { return makeHubDetailNoiseServices(); }
    std::string mediaDir() override { return GameEngine::instance()->getMediaDir(); }
    void addWindow(Frost::Window* window) override
    {
        if (window)
            Frost::WindowManager::instance()->addWindow(window);
    }
    void removeWindow(Frost::Window* window) override
    {
        if (window)
            Frost::WindowManager::instance()->removeWindow(window);
    }

  private:
    RefPtr<StatusCallback> progress_;
    std::unique_ptr<TerrainRebuilds> rebuilds_;
};

std::unique_ptr<EditorTerrain> makeTerrainSetEditor()
{
    return std::make_unique<TerrainSetEditor>(makeHubTerrainEditorServices());
}

} // namespace

std::unique_ptr<TerrainRebuilds> makeTerrainRebuilds(Terrain& terrain, StatusCallback* progress)
{
    return std::make_unique<TerrainRebuildsOnTerrain>(terrain, progress);
}

std::unique_ptr<TerrainEditorServices> makeHubTerrainEditorServices()
{
    return std::make_unique<HubTerrainEditorServices>();
}

void installTerrainSetEditor()
{
    setEditorTerrainMaker(&makeTerrainSetEditor);
}
