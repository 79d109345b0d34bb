/*
 * Builds the table of callbacks through which world entities reach the rest of the game, and keeps
 * the one shared copy of it. Most of the standalone callbacks report nothing available (null,
 * false, -1 or empty), while a few go straight to SDL, the rider entity, the course list or the
 * entity factory. The shared table is filled on first access, from the installed maker or else
 * from the standalone set. Installing a maker or resetting overwrites that table in place, so
 * references to it stay valid but callbacks replaced one by one are lost.
 */
#include "worldentities/WorldEntityServices.h"

#include "data/Course.h"
#include "data/CourseIO.h"
#include "entity/EntityFactory.h"
#include "forest/ForestManager.h"
#include "heli/HelicopterEntity.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "services/MessageQueue.h"
#include "terrain/Terrain.h"

#include <SDL.h>

namespace {

WorldEntityServices (*g_installed)() = nullptr;

WorldEntityServices defaults()
{
    return g_installed ? g_installed() : ownWorldEntityServices();
}

} // namespace

WorldEntityServices ownWorldEntityServices()
{
    WorldEntityServices s;
    s.physics = []() -> PhysicEngine* { return nullptr; };
    s.terrain = []() -> Terrain* { return nullptr; };
    s.gameStateName = [] { return std::string(); };
    // The terrain's forest draws and collides the trees.
    s.forestStore = [](Terrain* terrain) -> ForestTreeStore* {
        return terrain ? terrain->getForestManager() : nullptr;
    };
    s.adverts = []() -> AdSpotManager* { return nullptr; };
    s.eyePosition = [](Point3D&) { return false; };
    s.cameraMatrix = [](Matrix4&) { return false; };
    s.updateIntervalMs = [] { return 8; };
    s.milliseconds = [] { return static_cast<uint32_t>(SDL_GetTicks()); };
    s.screenSize = [](int& w, int& h) { w = h = 0; };
    // The RefPtr takes the message and drops it at once, so a message that nobody else holds is
    // freed instead of leaking.
    s.postMessage = [](GSMessage* message) { RefPtr<GSMessage> dropped(message); };
    s.mediaDir = [] { return std::string(); };
    s.bonusRider = [](AbstractEntity* other, BonusRider& out) {
        RiderEntity* rider = dynamic_cast<RiderEntity*>(other);
        if (!rider)
            return false;
        out.name = rider->getRiderName();
        // The pointer leads into the rider's own parameters and must not be kept longer than they
        // live. It is null for a rider without parameters.
        out.counters = rider->getParams() ? &rider->getParams()->counters() : nullptr;
        out.position = rider->getPosition();
        out.boardVelocity = rider->getStoredBoardVelocity();
        return true;
    };
    s.addGlobalBonus = [](const std::string&) {};
    s.courseBuoyCount = [](const std::string& course) {
        CourseIO* courses = CourseIO::instance();
        const int i = courses ? courses->findCourseIndex(course) : -1;
        std::string name;
        int count = -1;
        // A missing course list also gives i = -1, so this check keeps the call below from going
        // through a null pointer.
        if (i < 0)
            return -1;
        courses->getCourseSummary(i, name, count);
        return count;
    };
    s.ground = []() -> const EntityGround* {
        // One ground object serves every caller, and its terrain is cleared again on each call.
        static TerrainGround ground;
        ground.setTerrain(nullptr);
        return &ground;
    };
    s.cameraView = [](EntityCameraView&) { return false; };
    s.addToScene = [](AbstractEntity*) { return false; };
    s.riderBaseCamp = [] { return -1; };
    s.playingArea = [](float&, float&) { return false; };
    s.pickBuoy = [](const Point3D&, const Point3D&, std::string&, Point3D&) { return false; };
    s.pickHelicopter = [](const Point3D&, const Point3D&, Point3D&) { return false; };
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

WorldEntityServices& worldEntityServices()
{
    static WorldEntityServices services = defaults();
    return services;
}

void resetWorldEntityServices()
{
    worldEntityServices() = defaults();
}

// Passing null brings back the standalone callbacks.
void installWorldEntityServices(WorldEntityServices (*make)())
{
    g_installed = make;
    resetWorldEntityServices();
}
