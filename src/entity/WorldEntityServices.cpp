/*
 * Fills a table of functions through which world entities reach the engine, the terrain, the
 * camera, messages and course data. The functions look the engine up when they are called, not
 * when the table is built, so the table may exist before the engine and outlive it. When the
 * engine or one of its parts is absent they return a null, empty or default result.
 * worldEntityServices hands out the one shared table, whose entries can be replaced, and
 * resetWorldEntityServices restores them.
 */
#include "entity/WorldEntityServices.h"

#include "core/GameEngine.h"
#include "core/MessageQueue.h"
#include "data/CourseIO.h"
#include "forest/ForestManager.h"
#include "game/GameState.h"
#include "game/GameStateManager.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "terrain/Terrain.h"
#include "world/SceneView.h"

#include <SDL.h>

namespace {

// exists() is asked first so that a mere query does not go to instance() when there is no engine.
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
    // False means there is no view, and the caller's point then keeps its old value. cameraMatrix
    // follows the same rule.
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
    // Without an engine the step is taken as 8 ms, so callers that divide by it or add it up still
    // get a positive number.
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
    // False for anything but a rider, with out left untouched. counters points into the rider's
    // parameters or is null, so it must not be kept longer than the rider.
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
    // -1 stands for an unknown course or no course data. count starts at -1 as well, so a summary
    // that leaves it unset gives the same answer.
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
    return s;
}

} // namespace

// Built on the first call and returned by reference, so replacing one entry takes effect for
// everyone who asks through here.
WorldEntityServices& worldEntityServices()
{
    static WorldEntityServices services = makeHubServices();
    return services;
}

// Assigns into the same object: references taken earlier stay valid and see the restored
// functions.
void resetWorldEntityServices()
{
    worldEntityServices() = makeHubServices();
}
