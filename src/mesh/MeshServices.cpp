#include "mesh/MeshServices.h"

#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "gfx/EffectFactory.h"
#include "mesh/AnimManager.h"
#include "physic/PhysicEngine.h"
#include "services/ResourceEngine.h"
#include "services/Settings.h"

namespace {

constexpr float kDefaultDetail = 1.0f;
constexpr float kDefaultTickMs = 8.0f;

MeshServices defaults()
{
    MeshServices s;
    s.mediaDir = [] {
        ResourceEngine* engine = ResourceEngine::instance();
        return engine ? engine->getMediaPath() : std::string("../Media/");
    };
    s.findEntity = [](const std::string& name) { return EntityFactory::instance()->findEntity(name.c_str()); };
    s.now = [] { return getTimeInSeconds(); };
    s.geometricDetail = [] {
        float lod = kDefaultDetail;
        if (Settings* settings = Settings::instance())
            settings->getFloat("mesh_geometric_detail", lod);
        return lod;
    };
    // The update interval is the hub's clock; without a hub, the usual 8 ms.
    s.tickLengthMs = [] {
        return GameEngine::exists() ? static_cast<float>(GameEngine::instance()->getUpdateInterval()) : kDefaultTickMs;
    };
    s.texture = [](const std::string& name) -> Resource* {
        ResourceEngine* engine = ResourceEngine::instance();
        return engine ? engine->getResourceWithArgs(name, 0, 1, "") : nullptr;
    };
    s.effect = [](const std::string& name) { return fx::Get(name); };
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

MeshServices& meshServices()
{
    static MeshServices services = defaults();
    return services;
}

void resetMeshServices()
{
    meshServices() = defaults();
}
