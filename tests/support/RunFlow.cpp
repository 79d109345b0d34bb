/*
 * Reaches the running engine through its singletons to read the terrain and to keep a single
 * helicopter entity under a fixed name; a plain substring counter stands beside them.
 */
#include "support/RunFlow.h"

#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "heli/HelicopterEntity.h"
#include "terrain/Terrain.h"
#include "world/WorldManager.h"

namespace qbtest {

float snowAt(float x, float z)
{
    float h = 0.0f;
    GameEngine::instance()->getTerrain()->getHeight(x, z, h);
    return h;
}

HelicopterEntity* ensureHeli(WorldManager& world, const Point3D& drop)
{
    if (auto* h = dynamic_cast<HelicopterEntity*>(EntityFactory::instance()->findEntity("heli0")))
        return h;
    Matrix4 identity;
    AbstractEntity* h =
        EntityFactory::instance()->createEntity("Helicopter", "heli0", "heli", drop, &identity, nullptr);
    h->setRenderOrder(7);
    world.setHeli0(h);
    return dynamic_cast<HelicopterEntity*>(h);
}

int countIn(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search resumes one character past each hit, so "aa" counts twice in "aaa". An empty part
    // matches at every position, text.size() + 1 times.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace qbtest
