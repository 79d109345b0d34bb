// The records' world made of entities: look-ups by name, and the asset entities.
#include "world/EntityRecordWorld.h"

#include "data/AssetObjectManager.h"
#include "world/WorldEntities.h"
#include "world/WorldManager.h"

bool EntityRecordWorld::hasEntity(const std::string& name) const
{
    return EntityFactory::instance()->findEntity(name.c_str()) != nullptr;
}

// An unknown name is ignored.
void EntityRecordWorld::removeEntity(WorldManager* world, const std::string& name)
{
    if (AbstractEntity* entity = EntityFactory::instance()->findEntity(name.c_str()))
        world->removeEntity(entity);
}

// The meaning of ints depends on the type: type and pattern for a Bonus, the asset kind in ints[0]
// for a BonusAssetEntity. A Bonus is created without the rotation. False means only that no entity
// was created; a type-specific control that can't be found still gives true.
bool EntityRecordWorld::placeAsset(WorldManager* world, const AssetObject& asset, const std::string& typeName,
                                   const std::string& name, const Matrix4& rotation, const int ints[2])
{
    const Point3D position = asset.getPosition();
    RefPtr<AbstractEntity> entity;
    if (typeName == "Bonus") {
        EntityParams context;
        context["type"] = ints[0];
        context["pattern"] = ints[1];
        entity = createWorldEntity("Bonus", name.c_str(), "", position, nullptr, &context);
    } else {
        entity = createWorldEntity(typeName.c_str(), name.c_str(), "", position, &rotation, nullptr);
    }
    if (!entity)
        return false;
    entity->setRenderOrder(AbstractEntity::kRenderOrderWorldObject);
    world->addEntity(entity.get());

    // These controls are looked up by name, so this follows creation and adding to the world.
    if (typeName == "Forest") {
        if (ForestEntityControl* forest = findWorldEntity<ForestEntityControl>(name)) {
            const Point3D scale = asset.getScale();
            // The ground size comes from the scale's x and z; its y is not used.
            forest->setParameters(scale.x, scale.z, asset.getParam(0), asset.getParam(1), asset.getParam(2),
                                  asset.getParam(3));
            entity->setPosition(position);
            forest->growTrees();
            // Replaces the general world object order set above for every type.
            entity->setRenderOrder(AbstractEntity::kRenderOrderForest);
        }
    } else if (typeName == "BonusAssetEntity") {
        if (BonusAssetEntityControl* bonus = findWorldEntity<BonusAssetEntityControl>(name))
            bonus->setAssetKind(ints[0]);
    }
    return true;
}
