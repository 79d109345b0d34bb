// The records' world made of entities: the bonus entities.
#include "world/EntityRecordWorld.h"

#include "utils/Assert.h"
#include "world/WorldEntities.h"
#include "world/WorldManager.h"

#include <cstring>

namespace {
// Returns null for an unknown name and also for an entity of another type, so removeBonus can't
// take out something else that shares the name.
AbstractEntity* findBonusEntity(const std::string& name)
{
    AbstractEntity* e = EntityFactory::instance()->findEntity(name.c_str());
    return e && std::strcmp(e->getTypeName(), "Bonus") == 0 ? e : nullptr;
}
} // namespace

// Bonuses placed here have a fixed type and pattern, unlike those from placeAsset, which takes
// both from its caller.
void EntityRecordWorld::placeBonus(WorldManager* world, const std::string& name, const Point3D& position)
{
    EntityParams context;
    context["type"] = 2;
    context["pattern"] = 0;
    RefPtr<AbstractEntity> ent = createWorldEntity("Bonus", name.c_str(), "", position, nullptr, &context);
    QB_ASSERT(ent);
    ent->setRenderOrder(AbstractEntity::kRenderOrderWorldObject);
    QB_ASSERT(world);
    world->addEntity(ent.get());
}

// A bonus of this name must exist; its absence is asserted, not ignored.
void EntityRecordWorld::removeBonus(WorldManager* world, const std::string& name)
{
    AbstractEntity* ent = findBonusEntity(name);
    QB_ASSERT(ent);
    world->removeEntity(ent);
}
