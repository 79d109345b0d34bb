/*
 * Creates world entities through a creator that can be installed at run time, and through the
 * entity factory while none is set.
 */
#include "world/WorldEntities.h"

#include <atomic>

namespace {
std::atomic<WorldEntityCreator> g_creator{nullptr};
}

void setWorldEntityCreator(WorldEntityCreator creator)
{
    g_creator = creator;
}

AbstractEntity* createWorldEntity(const char* typeName, const char* instanceName, const char* initName,
                                  const Point3D& position, const Matrix4* rotation, EntityParams* params)
{
    // Loaded once into c, so a concurrent change cannot null the pointer between test and call.
    if (WorldEntityCreator c = g_creator.load())
        return c(typeName, instanceName, initName, position, rotation, params);
    return EntityFactory::instance()->createEntity(typeName, instanceName, initName, position, rotation, params);
}
