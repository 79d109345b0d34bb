// The forest's own answers to what it asks of the running game, the tree models from the
// resource engine, and the services the hub installs in their place.
#include "forest/ForestManager.h"

#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"
#include "mesh/Cal3DObject.h"
#include "services/ResourceEngine.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"

#include <GL/glew.h>

namespace {

const ForestServices* g_installed = nullptr;

} // namespace

ForestTreeModel loadForestTreeModel(const std::string& name, float lod)
{
    ForestTreeModel record;
    ResourceEngine* resources = ResourceEngine::instance();
    if (!resources)
        return record;
    ResourceArgument argument;
    argument["lod"] = lod;
    // Uncached: each level of detail is a model of its own.
    RefPtr<Resource> resource(resources->getResource(name, false, &argument));
    Cal3DObject* model = dynamic_cast<Cal3DObject*>(resource.get());
    if (!model)
        return record;
    record.model = model;
    record.bounds = model->m_ChunkBox;
    const std::vector<RefPtr<GeoChunk>>& chunks = model->GetChunks();
    for (size_t i = 0; i < chunks.size(); ++i)
        if (model->IsChunkAssigned(static_cast<int>(i)) && chunks[i]->effect_)
            record.chunks.push_back(chunks[i]);
    return record;
}

ForestServices ownForestServices()
{
    ForestServices s;
    s.loadModel = &loadForestTreeModel;
    s.physics = []() -> PhysicEngine* { return nullptr; };
    s.riderPosition = [](Point3D&) { return false; };
    s.lightDirection = [] {
        Enviro* enviro = Enviro::instance();
        return enviro ? enviro->getLightDirection() : Point3D(0.0f, -1.0f, 0.0f);
    };
    s.ground = []() -> const EffectTerrain* {
        EffectTools* tools = EffectTools::instance();
        return tools ? tools->GetTerrain() : nullptr;
    };
    s.viewport = [](int viewport[4]) { glGetIntegerv(GL_VIEWPORT, viewport); };
    // The graphics engine clears GLEW's framebuffer-object flag while the shader switch is off.
    s.distantViewAllowed = [] { return theSetupData().distanceViewEnabled && GLEW_EXT_framebuffer_object; };
    s.shadows = [] { return theSetupData().shadowsEnabled; };
    return s;
}

ForestServices forestServices()
{
    return g_installed ? *g_installed : ownForestServices();
}

void installForestServices(const ForestServices* services)
{
    g_installed = services;
}
