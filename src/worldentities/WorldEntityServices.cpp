#include "worldentities/WorldEntityServices.h"

#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "data/Course.h"
#include "data/CourseIO.h"
#include "entity/EntityFactory.h"
#include "forest/ForestManager.h"
#include "game/Game.h"
#include "game/GameInfo.h"
#include "game/GameState.h"
#include "game/GameStateManager.h"
#include "gfx/GraphicsEngine.h"
#include "heli/HelicopterEntity.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "physic/PhysicEngine.h"
#include "physic/PhysicModel.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "services/MessageQueue.h"
#include "services/SetupData.h"
#include "terrain/Terrain.h"
#include "world/Scene3D.h"
#include "world/SceneView.h"
#include "worldentities/BuoyEntity.h"

#include <SDL.h>

namespace {

GameEngine* hub()
{
    return GameEngine::exists() ? GameEngine::instance() : nullptr;
}

WorldEntityServices makeHubServices()
{
    WorldEntityServices s;
    s.physics = [] {
        GameEngine* h = hub();
        return h ? h->getPhysicEngine() : nullptr;
    };
    s.terrain = []() -> Terrain* {
        GameEngine* h = hub();
        return h ? h->getTerrain() : nullptr;
    };
    s.gameStateName = []() -> std::string {
        GameEngine* h = hub();
        GameStateManager* m = h ? h->getGameStateManager() : nullptr;
        GameState* state = m ? m->getCurrentState() : nullptr;
        return state ? state->getName() : std::string();
    };
    // The terrain's forest draws and collides the trees.
    s.forestStore = [](Terrain* terrain) -> ForestTreeStore* {
        return terrain ? terrain->getForestManager() : nullptr;
    };
    s.adverts = []() -> AdSpotManager* {
        GameEngine* h = hub();
        return h ? h->getAdSpotManager() : nullptr;
    };
    s.eyePosition = [](Point3D& eye) {
        SceneView* view = hub() ? hub()->getSceneView() : nullptr;
        if (view)
            eye = view->getEyePosition();
        return view != nullptr;
    };
    s.cameraMatrix = [](Matrix4& camera) {
        SceneView* view = hub() ? hub()->getSceneView() : nullptr;
        if (view)
            camera = view->getCameraMatrix();
        return view != nullptr;
    };
    s.updateIntervalMs = [] { return hub() ? static_cast<int>(hub()->getUpdateInterval()) : 8; };
    s.milliseconds = [] { return static_cast<uint32_t>(SDL_GetTicks()); };
    s.screenSize = [](int& w, int& h) {
        w = h = 0;
        if (hub())
            hub()->getScreenSize(w, h);
    };
    s.postMessage = [](GSMessage* message) {
        RefPtr<GSMessage> hold(message); // released here when there is no queue
        if (MessageQueue* queue = hub() ? hub()->getMessageQueue() : nullptr)
            queue->post(message, false);
    };
    s.mediaDir = []() -> std::string { return hub() ? hub()->getMediaDir() : std::string(); };
    s.bonusRider = [](AbstractEntity* other, BonusRider& out) {
        RiderEntity* rider = dynamic_cast<RiderEntity*>(other);
        if (!rider)
            return false;
        out.name = rider->getRiderName();
        out.counters = rider->getParams() ? &rider->getParams()->counters() : nullptr;
        out.position = rider->getPosition();
        out.boardVelocity = rider->getStoredBoardVelocity();
        return true;
    };
    s.addGlobalBonus = [](const std::string& riderName) {
        MeshConfigManager* configs = hub() ? hub()->getMeshConfigManager() : nullptr;
        if (!configs)
            return;
        if (MeshConfigManager::ConfigPtr config = configs->findConfig(riderName))
            config->IncGlobalBonus();
    };
    s.courseBuoyCount = [](const std::string& course) {
        CourseIO* courses = CourseIO::instance();
        const int i = courses ? courses->findCourseIndex(course) : -1;
        std::string name;
        int count = -1;
        if (i < 0)
            return -1;
        courses->getCourseSummary(i, name, count);
        return count;
    };
    s.ground = []() -> const EntityGround* {
        static TerrainGround ground;
        GameEngine* h = hub();
        ground.setTerrain(h ? h->getTerrain() : nullptr);
        return &ground;
    };
    s.cameraView = [](EntityCameraView& view) {
        Camera* camera = hub() ? hub()->getCamera() : nullptr;
        if (!camera)
            return false;
        view.camera = camera->getCameraMatrix();
        view.projection = camera->getProjectionMatrix();
        view.eye = camera->getEyePosition();
        view.back = camera->getBack();
        view.up = camera->getUp();
        view.movement = camera->getEyeMovement();
        view.viewport[0] = view.viewport[1] = 0;
        hub()->getScreenSize(view.viewport[2], view.viewport[3]);
        return true;
    };
    s.addToScene = [](AbstractEntity* entity) {
        GraphicsEngine* gfx = hub() ? hub()->getGraphicsEngine() : nullptr;
        return gfx && gfx->getScene().addObject(RefPtr<AbstractEntity>(entity));
    };
    s.riderBaseCamp = [] {
        MeshConfigManager* configs = hub() ? hub()->getMeshConfigManager() : nullptr;
        const std::string& name = theSetupData().meshConfigName;
        if (!configs || name.empty())
            return -1;
        const int index = configs->loadConfig(name);
        return index == -1 ? -1 : configs->getConfig(index)->GetCurrentHelibase();
    };
    s.playingArea = [](float& ceiling, float& radius) {
        GameStateManager* m = hub() ? hub()->getGameStateManager() : nullptr;
        Game* game = m ? dynamic_cast<Game*>(m->getState("Game")) : nullptr;
        CurrentGameInfo* info = game ? game->getCurrentGameInfo() : nullptr;
        if (!info)
            return false;
        ceiling = info->areaCeiling_;
        radius = info->areaRadius_;
        return true;
    };
    s.pickBuoy = [](const Point3D& o, const Point3D& d, std::string& course, Point3D& position) {
        PhysicEngine* physics = hub() ? hub()->getPhysicEngine() : nullptr;
        if (!physics)
            return false;
        physics->Raycast(o.x, o.y, o.z, d.x, d.y, d.z);
        Point3D hit;
        float distance = 0.0f;
        BuoyEntity* buoy = dynamic_cast<BuoyEntity*>(physics->GetBuoyHit(hit, distance));
        if (!buoy)
            return false;
        course = buoy->getCourseName();
        position = buoy->getPosition();
        return true;
    };
    s.pickHelicopter = [](const Point3D& o, const Point3D& d, Point3D& point) {
        PhysicEngine* physics = hub() ? hub()->getPhysicEngine() : nullptr;
        float distance = 0.0f;
        if (!physics)
            return false;
        physics->Raycast(o.x, o.y, o.z, d.x, d.y, d.z);
        return physics->GetRaycastHit(PHYSIC_OBJECT_HELICOPTER, point, distance);
    };
    s.resetHeliExitAnimation = [] {
        if (auto* heli = dynamic_cast<HelicopterEntity*>(EntityFactory::instance()->findEntity("heli0")))
            heli->doorFigureAnimation = 0;
    };
    s.courseChallenge = [](const std::string& name, std::string& best, float& height, int& category) {
        CourseIO* courses = CourseIO::instance();
        Course* course = courses ? courses->findCourse(name) : nullptr;
        if (!course)
            return false;
        best = course->best_playername;
        height = course->height_diff;
        category = course->getChallengeCategory();
        return true;
    };
    return s;
}

} // namespace

WorldEntityServices& worldEntityServices()
{
    static WorldEntityServices services = makeHubServices();
    return services;
}

void resetWorldEntityServices()
{
    worldEntityServices() = makeHubServices();
}
