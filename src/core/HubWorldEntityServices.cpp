// The world entities' physics, terrain, game state, adverts, camera, clock, messages, media, rider
// records, scene and picks, answered from the hub.
#include "core/HubServices.h"

#include "worldentities/WorldEntityServices.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "frostgui/core/FrameWindow.h"
#include "gfx/SceneView.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicModel.h"
#include "services/MessageQueue.h"
#include "services/SetupData.h"
#include "states/GameState.h"
#include "states/GameStateManager.h"
#include "terrain/Terrain.h"
#include "ui/hud/LineMessageBoxes.h"
#include "world/GraphicsEngine.h"
#include "world/Scene3D.h"
#include "worldentities/BuoyEntity.h"
#include "worldentities/DropZoneLabel.h"

namespace hub {

namespace {

// The drop zone's label before the HUD's info label can make one: a one-line box of the in-game
// skin, built on first use.
class SkinDropZoneLabel : public DropZoneLabel {
  public:
    // Built in the constructor, so setText, show and hide have a built box from the first call.
    SkinDropZoneLabel() { box_.build(); }
    void setText(const std::string& text) override { box_.setText(text); }
    void show() override { box_.show(); }
    void hide() override { box_.hide(); }
    // Null while the box has no product, so callers must be ready for a label without a window.
    Frost::Window* window() override { return box_.product() ? box_.product()->window() : nullptr; }

  private:
    Info1LinerHUD box_;
};

std::unique_ptr<DropZoneLabel> makeSkinDropZoneLabel()
{
    return std::make_unique<SkinDropZoneLabel>();
}

WorldEntityServices makeWorldEntityServices()
{
    // Starts from the entities' own services and overwrites the answers a hub can give; a field
    // not set below keeps its own answer.
    WorldEntityServices s = ownWorldEntityServices();
    s.physics = [] {
        GameEngine* h = running();
        return h ? h->getPhysicEngine() : nullptr;
    };
    s.terrain = []() -> Terrain* {
        GameEngine* h = running();
        return h ? h->getTerrain() : nullptr;
    };
    s.gameStateName = []() -> std::string {
        GameEngine* h = running();
        GameStateManager* m = h ? h->getGameStateManager() : nullptr;
        GameState* state = m ? m->getCurrentState() : nullptr;
        // An empty name covers three cases alike: no hub, no state manager, and no current state.
        return state ? state->getName() : std::string();
    };
    s.adverts = []() -> AdSpotManager* {
        GameEngine* h = running();
        return h ? h->getAdSpotManager() : nullptr;
    };
    s.eyePosition = [](Point3D& eye) {
        SceneView* view = running() ? running()->getSceneView() : nullptr;
        // eye is written only when there is a view. On false the caller still has its old value,
        // so the result must be checked.
        if (view)
            eye = view->getEyePosition();
        return view != nullptr;
    };
    s.cameraMatrix = [](Matrix4& camera) {
        SceneView* view = running() ? running()->getSceneView() : nullptr;
        if (view)
            camera = view->getCameraMatrix();
        return view != nullptr;
    };
    s.updateIntervalMs = &updateIntervalMs;
    s.screenSize = [](int& w, int& h) {
        // Zeroed first, so without a hub the caller gets 0 by 0 and not whatever its variables
        // held.
        w = h = 0;
        if (running())
            running()->getScreenSize(w, h);
    };
    s.postMessage = [](GSMessage* message) {
        RefPtr<GSMessage> hold(message); // released here when there is no queue
        if (MessageQueue* queue = running() ? running()->getMessageQueue() : nullptr)
            queue->post(message, false);
    };
    s.mediaDir = []() -> std::string { return running() ? running()->getMediaDir() : std::string(); };
    s.addGlobalBonus = [](const std::string& riderName) {
        MeshConfigManager* configs = running() ? running()->getMeshConfigManager() : nullptr;
        if (!configs)
            return;
        if (MeshConfigManager::ConfigPtr config = configs->findConfig(riderName))
            config->IncGlobalBonus();
    };
    s.ground = []() -> const EntityGround* {
        // One ground object is shared by all callers and gets the hub's present terrain at each
        // call, or null without a hub. The returned pointer is never null, but a kept one shows
        // the terrain of the latest call, so ask again before use rather than storing it.
        static TerrainGround ground;
        GameEngine* h = running();
        ground.setTerrain(h ? h->getTerrain() : nullptr);
        return &ground;
    };
    s.cameraView = [](EntityCameraView& view) {
        Camera* camera = running() ? running()->getCamera() : nullptr;
        // Checked before the first write, so view either gets the whole set below or is left
        // alone.
        if (!camera)
            return false;
        view.camera = camera->getCameraMatrix();
        view.projection = camera->getProjectionMatrix();
        view.eye = camera->getEyePosition();
        view.back = camera->getBack();
        view.up = camera->getUp();
        view.movement = camera->getEyeMovement();
        // The viewport holds x, y, width and height with the origin at 0: an 800 by 600 screen
        // gives 0, 0, 800, 600.
        view.viewport[0] = view.viewport[1] = 0;
        running()->getScreenSize(view.viewport[2], view.viewport[3]);
        return true;
    };
    s.addToScene = [](AbstractEntity* entity) {
        GraphicsEngine* gfx = running() ? running()->getGraphicsEngine() : nullptr;
        // The reference is made only once the graphics engine is known to exist; without one the
        // entity is not touched and the answer is false.
        return gfx && gfx->getScene().addObject(RefPtr<AbstractEntity>(entity));
    };
    s.riderBaseCamp = [] {
        MeshConfigManager* configs = running() ? running()->getMeshConfigManager() : nullptr;
        const std::string& name = theSetupData().meshConfigName;
        // An empty name stops here, before loadConfig would be asked for it.
        if (!configs || name.empty())
            return -1;
        const int index = configs->loadConfig(name);
        // -1 from loadConfig must not reach getConfig as an index. The caller sees the same -1 for
        // no manager, no name and a failed load.
        return index == -1 ? -1 : configs->getConfig(index)->GetCurrentHelibase();
    };
    s.playingArea = [](float& ceiling, float& radius) {
        GameStateManager* m = running() ? running()->getGameStateManager() : nullptr;
        // Asks for the state named "Game" and not for the current one, so the answer does not
        // depend on which state is current.
        GameState* game = m ? m->getState("Game") : nullptr;
        CurrentGameInfo* info = game ? game->getCurrentGameInfo() : nullptr;
        if (!info)
            return false;
        ceiling = info->areaCeiling_;
        radius = info->areaRadius_;
        return true;
    };
    s.pickBuoy = [](const Point3D& o, const Point3D& d, std::string& course, Point3D& position) {
        PhysicEngine* physics = running() ? running()->getPhysicEngine() : nullptr;
        if (!physics)
            return false;
        // The ray has to be cast first: GetBuoyHit is given no ray and works from what this call
        // leaves in the engine.
        physics->Raycast(o.x, o.y, o.z, d.x, d.y, d.z);
        Point3D hit;
        float distance = 0.0f;
        // No hit and a hit that is not a BuoyEntity both end as null here. The hit point and
        // distance are dropped, since position is filled with the buoy's own position.
        BuoyEntity* buoy = dynamic_cast<BuoyEntity*>(physics->GetBuoyHit(hit, distance));
        if (!buoy)
            return false;
        course = buoy->getCourseName();
        position = buoy->getPosition();
        return true;
    };
    s.pickHelicopter = [](const Point3D& o, const Point3D& d, Point3D& point) {
        PhysicEngine* physics = running() ? running()->getPhysicEngine() : nullptr;
        float distance = 0.0f;
        if (!physics)
            return false;
        // Each pick casts its own ray, so the hit read next does not come from an earlier pick.
        // Here point is the place of the hit, unlike in pickBuoy.
        physics->Raycast(o.x, o.y, o.z, d.x, d.y, d.z);
        return physics->GetRaycastHit(PHYSIC_OBJECT_HELICOPTER, point, distance);
    };
    return s;
}

} // namespace

void installWorldEntityServices(bool on)
{
    ::installWorldEntityServices(on ? &makeWorldEntityServices : nullptr);
    // The lambda is wrapped by name because a bare lambda and nullptr have no common type for the
    // conditional.
    setDefaultDropZoneLabelFactory(on ? DropZoneLabelFactory([] { return makeSkinDropZoneLabel(); }) : nullptr);
}

} // namespace hub
