// The models' clock, physics debug flag and animation stepping, answered from the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "mesh/AnimManager.h"
#include "mesh/MeshServices.h"
#include "physic/PhysicEngine.h"
#include "services/GameClock.h"

#include <cstdint>

namespace hub {

namespace {

constexpr double kMsPerSecond = 1000.0;
uint64_t g_modelTimeMs = 0;

MeshServices makeMeshServices()
{
    MeshServices s = ownMeshServices();
    // A copy may outlive the hub: each answer checks that it still runs.
    //
    // The animations follow the updates that moved the world, not the wall clock: the rider's
    // hands reach the snow and the ragdoll is pulled after the animated bones, so a pose that
    // depended on how the wall time of a slow frame fell onto its updates would steer the ride
    // differently in a replay of the same ticks. Every model is updated once per such update, so
    // each step is that update's length; a pause adds nothing, so the first step after it is one
    // update long as well.
    s.now = [] {
        if (!running())
            return GameClock::systemCounter() / GameClock::kSystemFrequency;
        return static_cast<double>(g_modelTimeMs) / kMsPerSecond;
    };
    s.tickLengthMs = [] { return static_cast<float>(updateIntervalMs()); };
    s.physicsDebugFlag = [] {
        PhysicEngine* physics = GameEngine::exists() ? GameEngine::instance()->getPhysicEngine() : nullptr;
        return physics && physics->getDebugFlag();
    };
    s.animationStepFlag = [] {
        return AnimManager::s_AnimStep != 0 || (GameEngine::exists() && GameEngine::instance()->animationStepRequest_);
    };
    s.toggleStepCompanion = [] {
        if (GameEngine::exists())
            GameEngine::instance()->riderPushRequest_ = !GameEngine::instance()->riderPushRequest_;
    };
    return s;
}

} // namespace

void addModelTime(int ms)
{
    if (ms > 0)
        g_modelTimeMs += static_cast<uint64_t>(ms);
}

void installMeshServices(bool on)
{
    ::installMeshServices(on ? &makeMeshServices : nullptr);
}

} // namespace hub
