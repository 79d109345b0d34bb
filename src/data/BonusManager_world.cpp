// The bonus manager's side in the running world: the bonus entities.
#include "data/BonusManager.h"

#include "data/DataDirectory.h"
#include "data/WorldEntities.h"
#include "utils/Assert.h"
#include "world/WorldManager.h"

#include <cstring>

namespace {
// Returns null both when nothing carries the name and when the entity found is of another type, so
// a caller never gets a foreign entity that happens to share the name.
AbstractEntity* findBonusEntity(const std::string& name)
{
    AbstractEntity* e = EntityFactory::instance()->findEntity(name.c_str());
    return e && std::strcmp(e->getTypeName(), "Bonus") == 0 ? e : nullptr;
}
} // namespace

bool BonusManager::addBonus(Matrix4 transform)
{
    return addBonusAt(transform[12], transform[13], transform[14]);
}

void BonusManager::addToWorld(int i)
{
    if (world_)
        createBonusEntity(i);
}

void BonusManager::removeFromWorld(int i)
{
    if (world_)
        removeBonusEntity(i);
}

void BonusManager::createBonusEntity(int i)
{
    BonusStruct& b = getBonus(i);
    const Point3D position(static_cast<float>(b.posx), static_cast<float>(b.posy), static_cast<float>(b.posz));
    if (b.entity_name.empty())
        b.entity_name = makeBonusName(makeIndexedName(i, courseName_));
    if (b.placed)
        return;
    // Each bonus placed here gets the same type and pattern; the record holds no values of its own
    // for them.
    EntityParams context;
    context["type"] = 2;
    context["pattern"] = 0;
    RefPtr<AbstractEntity> ent = createWorldEntity("Bonus", b.entity_name.c_str(), "", position, nullptr, &context);
    // Creation is expected to succeed, as ent is dereferenced right below.
    QB_ASSERT(ent);
    ent->setRenderOrder(AbstractEntity::kRenderOrderWorldObject);
    QB_ASSERT(world_);
    world_->addEntity(ent.get());
    b.placed = true;
}

void BonusManager::removeBonusEntity(int i)
{
    BonusStruct& b = getBonus(i);
    // A record that was never placed has no entity to look up, so it must return before the assert
    // on the search result.
    if (!b.placed)
        return;
    AbstractEntity* ent = findBonusEntity(b.entity_name);
    QB_ASSERT(ent);
    world_->removeEntity(ent);
    b.placed = false;
}
