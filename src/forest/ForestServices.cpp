// What the forest asks of the running game, answered from the hub, and the tree models from the
// resource engine.
#include "forest/ForestManager.h"

#include "core/GameEngine.h"
#include "entity/AbstractEntity.h"
#include "gfx/EffectTools.h"
#include "gfx/GeoChunk.h"
#include "mesh/Cal3DObject.h"
#include "services/ResourceEngine.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"

#include <GL/glew.h>

namespace {

constexpr const char* kRiderName = "rider0";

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

ForestServices hubForestServices()
{
    ForestServices s;
    s.loadModel = &loadForestTreeModel;
    s.physics = []() -> PhysicEngine* {
        return GameEngine::exists() ? GameEngine::instance()->getPhysicEngine() : nullptr;
    };
    s.riderPosition = [](Point3D& position) {
        AbstractEntity* rider = GameEngine::exists() ? GameEngine::instance()->getObject(kRiderName) : nullptr;
        if (!rider)
            return false;
        position = rider->getPosition();
        return true;
    };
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
