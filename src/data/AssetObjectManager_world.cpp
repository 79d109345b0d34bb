// The asset manager's side in the running world: asset entities and their names.
#include "data/AssetObjectManager.h"

#include "data/WorldEntities.h"
#include "utils/Log.h"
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

// A name is free when it was never issued, or when no entity in the scene carries it any more
// (its world was left, or the asset was taken out): a world entered again gives its assets the
// names they had, which the camps and the bases are found by.
bool claimName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_namesMutex);
    return g_issuedNames.insert(name).second || !EntityFactory::instance()->findEntity(name.c_str());
}

// Parameter k as the int the entity takes (truncated toward zero, a missing one is 0); false
// when the file's value has no such int (not finite, or beyond the int range).
bool intParam(const AssetObject& asset, int k, int& out)
{
    const float v = asset.getParam(k);
    if (!std::isfinite(v) || v <= -2147483648.0f || v >= 2147483648.0f)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Which leading parameters a type converts to ints.
int intParamCount(const std::string& typeName)
{
    if (typeName == "Bonus")
        return 2;
    if (typeName == "BonusAssetEntity")
        return 1;
    return 0;
}
} // namespace

void AssetObjectManager::reportSkipped(int i, const char* why) const
{
    logMessage(LOG_WARNING, "World %s: asset %d (type %d) is left out: %s", namePrefix_.c_str(), i,
               assets_[static_cast<std::size_t>(i)].getType(), why);
}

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
        // The type comes from the file: a number beyond the table leaves this one asset out.
        const int type = asset.getType();
        if (type < 0 || type >= static_cast<int>(assetTypes_.size())) {
            reportSkipped(i, "unknown asset type");
            return;
        }
        typeName = assetTypes_[static_cast<std::size_t>(type)].name_;
    }
    int intParams[2] = {0, 0};
    for (int k = 0; k < intParamCount(typeName); ++k) {
        if (!intParam(asset, k, intParams[k])) {
            reportSkipped(i, "a parameter is out of range");
            return;
        }
    }
    asset.setSignature(typeName);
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
        context["type"] = intParams[0];
        context["pattern"] = intParams[1];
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
            bonus->setAssetKind(intParams[0]);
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
