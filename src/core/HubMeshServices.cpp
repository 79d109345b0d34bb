// The models' clock, physics debug flag and animation stepping, answered from the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "mesh/AnimManager.h"
#include "mesh/MeshServices.h"
#include "physic/PhysicEngine.h"

namespace hub {

namespace {

MeshServices makeMeshServices()
{
    MeshServices s = ownMeshServices();
    // A copy may outlive the hub: each answer checks that it still runs.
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

void installMeshServices(bool on)
{
    ::installMeshServices(on ? &makeMeshServices : nullptr);
}

} // namespace hub
