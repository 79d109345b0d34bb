#include "mesh/MeshServices.h"

#include "core/GameEngine.h"
#include "core/ResourceEngine.h"
#include "core/Settings.h"
#include "gfx/EffectFactory.h"

namespace {

MeshServices defaults()
{
    MeshServices s;
    s.mediaDir = [] {
        return GameEngine::exists() ? std::string(GameEngine::instance()->getMediaDir()) : std::string("../Media/");
    };
    s.findEntity = [](const std::string& name) -> AbstractEntity* {
        return GameEngine::exists() ? GameEngine::instance()->getObject(name) : nullptr;
    };
    s.now = [] { return getTimeInSeconds(); };
    s.geometricDetail = [] {
        float lod = 1.0f;
        if (GameEngine::exists() && GameEngine::instance()->getSettings())
            GameEngine::instance()->getSettings()->getFloat("mesh_geometric_detail", lod);
        return lod;
    };
    s.tickLengthMs = [] {
        return GameEngine::exists() ? static_cast<float>(GameEngine::instance()->getUpdateInterval()) : 8.0f;
    };
    s.texture = [](const std::string& name) -> Resource* {
        ResourceEngine* engine = ResourceEngine::instance();
        return engine ? engine->getResourceWithArgs(name, 0, 1, "") : nullptr;
    };
    s.effect = [](const std::string& name) { return fx::Get(name); };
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
