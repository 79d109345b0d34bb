// The forest's physics engine and rider, answered from the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "entity/AbstractEntity.h"
#include "forest/ForestManager.h"

namespace hub {

namespace {

constexpr const char* kRiderName = "rider0";

ForestServices makeForestServices()
{
    // Starts from the forest's own set and replaces just the physics and rider hooks; the other
    // entries stay as they came.
    ForestServices s = ownForestServices();
    s.physics = []() -> PhysicEngine* {
        return GameEngine::exists() ? GameEngine::instance()->getPhysicEngine() : nullptr;
    };
    // With no hub or no such entity it returns false and leaves position untouched.
    s.riderPosition = [](Point3D& position) {
        AbstractEntity* rider = GameEngine::exists() ? GameEngine::instance()->getObject(kRiderName) : nullptr;
        if (!rider)
            return false;
        position = rider->getPosition();
        return true;
    };
    return s;
}

} // namespace

void installForestServices(bool on)
{
    // Static because its address is handed out and must outlive this call. The hooks look up the
    // hub when called, so building the set once is enough.
    static const ForestServices services = makeForestServices();
    ::installForestServices(on ? &services : nullptr);
}

} // namespace hub
