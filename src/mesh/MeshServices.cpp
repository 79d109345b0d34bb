/*
 * Builds the table of functions through which mesh code reaches resources, entities, settings and
 * the clock, and shares one instance of it. The first call of meshServices() fills the table from
 * the installed maker, or from ownMeshServices() when there is none. Installing another maker
 * refills the same object, so references already held see the new functions.
 */
#include "mesh/MeshServices.h"

#include "entity/EntityFactory.h"
#include "gfx/EffectFactory.h"
#include "mesh/AnimManager.h"
#include "services/GameClock.h"
#include "services/ResourceEngine.h"
#include "services/Settings.h"

namespace {

constexpr float kDefaultDetail = 1.0f;
constexpr float kDefaultTickMs = 8.0f;

MeshServices (*g_installed)() = nullptr;

MeshServices defaults()
{
    return g_installed ? g_installed() : ownMeshServices();
}

} // namespace

MeshServices ownMeshServices()
{
    MeshServices s;
    // The functions that use a singleton ask for it on each call, so one created later is still
    // found.
    s.mediaDir = [] {
        ResourceEngine* engine = ResourceEngine::instance();
        return engine ? engine->getMediaPath() : std::string("../Media/");
    };
    s.findEntity = [](const std::string& name) { return EntityFactory::instance()->findEntity(name.c_str()); };
    s.now = [] { return GameClock::systemCounter() / GameClock::kSystemFrequency; };
    s.geometricDetail = [] {
        // Holds the default when there is no Settings object.
        float lod = kDefaultDetail;
        if (Settings* settings = Settings::instance())
            settings->getFloat("mesh_geometric_detail", lod);
        return lod;
    };
    // Without a running game, the usual 8 ms.
    s.tickLengthMs = [] { return kDefaultTickMs; };
    s.texture = [](const std::string& name) -> Resource* {
        ResourceEngine* engine = ResourceEngine::instance();
        return engine ? engine->getResourceWithArgs(name, 0, 1, "") : nullptr;
    };
    s.effect = [](const std::string& name) { return fx::Get(name); };
    s.physicsDebugFlag = [] { return false; };
    s.animationStepFlag = [] { return AnimManager::s_AnimStep != 0; };
    s.toggleStepCompanion = [] {};
    return s;
}

MeshServices& meshServices()
{
    static MeshServices services = defaults();
    return services;
}

void resetMeshServices()
{
    meshServices() = defaults();
}

void installMeshServices(MeshServices (*make)())
{
    // Must come before the reset, which reads it; a null maker brings back the built-in table.
    g_installed = make;
    resetMeshServices();
}
