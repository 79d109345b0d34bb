/*
 * Creates entities by type name from registered templates. Templates have to be registered before
 * createEntity asks for their type, and a type name can be taken once. Finding an existing entity
 * is left to a lookup function that other code installs with setEntityLookup.
 */
#include "entity/EntityFactory.h"

#include "utils/Assert.h"
#include "utils/Log.h"

namespace {
EntityFactory* g_factory = nullptr;
EntityLookup g_lookup = nullptr;
} // namespace

void setEntityLookup(EntityLookup lookup)
{
    g_lookup = lookup;
}

EntityLookup getEntityLookup()
{
    return g_lookup;
}

// Built on first use. After destroy() the next call makes a new factory, without the templates
// registered before.
EntityFactory* EntityFactory::instance()
{
    if (!g_factory)
        g_factory = new EntityFactory();
    return g_factory;
}

void EntityFactory::destroy()
{
    delete g_factory;
    g_factory = nullptr;
}

void EntityFactory::registerTemplate(TemplateBase* pTpl)
{
    QB_ASSERT(pTpl);
    RefPtr<TemplateBase> hold(pTpl);
    bool success = templates_.emplace(pTpl->getTypeName(), hold).second;
    QB_ASSERT(success == true);
}

void EntityFactory::init()
{
    for (auto& entry : templates_)
        (void)entry;
}

AbstractEntity* EntityFactory::createEntity(const char* typeName, const char* instanceName, const char* initName,
                                            const Point3D& position, const Matrix4* rotation, EntityParams* params)
{
    auto it = templates_.find(typeName ? typeName : "");
    if (it == templates_.end()) {
        logMessage(&LOG_PROGRESS, "EntityFactory: Entity Type %s not valid!", typeName ? typeName : "(null)");
        return nullptr;
    }
    // Name, rotation and position are set before Init, so Init can rely on them. The creation
    // parameters are lent for the length of Init and taken back afterwards; an entity that needs
    // them later has to keep its own copy.
    AbstractEntity* entity = it->second->create();
    entity->setName(instanceName ? instanceName : "");
    if (rotation)
        entity->setRotation(*rotation);
    entity->setPosition(position);
    entity->setCreationParams(params);
    entity->Init(initName ? initName : "", position.x, position.y, position.z);
    entity->setCreationParams(nullptr);
    return entity;
}

AbstractEntity* EntityFactory::findEntity(const char* pcName) const
{
    QB_ASSERT(pcName);
    return g_lookup ? g_lookup(pcName) : nullptr;
}
