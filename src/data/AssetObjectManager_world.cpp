// The asset manager's side in the running world: asset entities and their names.
#include "data/AssetObjectManager.h"

#include "data/WorldEntities.h"
#include "world/WorldManager.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

namespace {
// Every asset entity name handed out in this run. The name counter of a manager restarts at 0
// whenever its world is named, saved or loaded, while the entities named before may still be in
// the scene; a second entity under such a name cannot enter the scene. So a name, once issued,
// is never issued again: the counter skips ahead instead.
std::mutex g_namesMutex;
std::set<std::string> g_issuedNames;

bool claimName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_namesMutex);
    return g_issuedNames.insert(name).second;
}
} // namespace

void AssetObjectManager::addToWorld(int i)
{
    if (!world_)
        return;
    AssetObject& asset = getAsset(i);
    if (asset.getEntityName() != "NAN") {
        std::printf("Asset Entity Name != NAN\n");
        return;
    }
    std::string typeName = asset.getSignature();
    if (typeName == "NONSIG") {
        typeName = assetTypes_.at(static_cast<std::size_t>(asset.getType())).name_;
        asset.setSignature(typeName);
    }
    std::string name;
    do {
        ++assetCounter_;
        name = namePrefix_ + "_" + typeName + "_" + std::to_string(assetCounter_);
    } while (!claimName(name));
    asset.setEntityName(name);

    const float toRadians = 2.0f * static_cast<float>(M_PI) / 360.0f;
    const Point3D rotation = asset.getRotation();
    Matrix4 rotationMatrix;
    Matrix4::fromEuler(rotationMatrix, rotation.x * toRadians, rotation.y * toRadians, rotation.z * toRadians);
    asset.print();

    const Point3D position = asset.getPosition();
    RefPtr<AbstractEntity> entity;
    if (typeName == "Bonus") {
        EntityParams context;
        context["type"] = static_cast<int>(asset.getParam(0));
        context["pattern"] = static_cast<int>(asset.getParam(1));
        entity = createWorldEntity("Bonus", name.c_str(), "", position, nullptr, &context);
    } else {
        entity = createWorldEntity(typeName.c_str(), name.c_str(), "", position, &rotationMatrix, nullptr);
    }
    // Rows without a registered entity type ("BlurBonus", "BlurShellEntity") are refused by the
    // factory: the asset then stays out of the world, and can be added again once it exists.
    if (!entity) {
        asset.setEntityName("NAN");
        return;
    }
    entity->setRenderOrder(AbstractEntity::kRenderOrderWorldObject);
    world_->addEntity(entity.get());

    if (typeName == "Forest") {
        if (ForestEntityControl* forest = findWorldEntity<ForestEntityControl>(name)) {
            const Point3D scale = asset.getScale();
            forest->setParameters(scale.x, scale.z, asset.getParam(0), asset.getParam(1), asset.getParam(2),
                                  asset.getParam(3));
            entity->setPosition(position);
            forest->growTrees();
            entity->setRenderOrder(AbstractEntity::kRenderOrderForest);
        }
    } else if (typeName == "BonusAssetEntity") {
        if (BonusAssetEntityControl* bonus = findWorldEntity<BonusAssetEntityControl>(name))
            bonus->setAssetKind(static_cast<int>(asset.getParam(0)));
    }
}

void AssetObjectManager::removeFromWorld(int i)
{
    if (!world_)
        return;
    AssetObject& asset = getAsset(i);
    std::printf("removeFromWorld:: Asset Entity Num: %d\n", i);
    if (asset.getEntityName() == "NAN") {
        std::printf("removeFromWorld:: Asset Entity Name == NAN %d\n", i);
        return;
    }
    std::printf("removeFromWorld:: Asset Entity Name: %s\n", asset.getEntityName().c_str());
    if (AbstractEntity* entity = EntityFactory::instance()->findEntity(asset.getEntityName().c_str()))
        world_->removeEntity(entity);
    asset.setEntityName("NAN");
    std::printf("removeFromWorld:: Asset Removed From world %d\n", i);
}

void AssetObjectManager::replaceInWorld(int i)
{
    removeFromWorld(i);
    addToWorld(i);
}

void AssetObjectManager::addAllToWorld()
{
    for (int i = 0; i < static_cast<int>(assets_.size()); ++i)
        addToWorld(i);
}

void AssetObjectManager::removeAllFromWorld()
{
    for (int i = 0; i < static_cast<int>(assets_.size()); ++i)
        removeFromWorld(i);
}
