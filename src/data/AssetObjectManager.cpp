#include "data/AssetObjectManager.h"

#include "data/RecordWorld.h"
#include "utils/Log.h"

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
    return g_issuedNames.insert(name).second || !recordWorld().hasEntity(name);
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

void AssetObject::init(const std::string& signature, int type)
{
    signature_ = signature;
    data_.type = type;
    setPosition(0, 0, 0);
    setRotation(0, 0, 0);
    setScale(0, 0, 0);
    entityName_ = "NAN";
}

void AssetObject::setPosition(float x, float y, float z)
{
    data_.posx = x;
    data_.posy = y;
    data_.posz = z;
}

void AssetObject::setRotation(float x, float y, float z)
{
    data_.rotx = x;
    data_.roty = y;
    data_.rotz = z;
}

void AssetObject::setScale(float x, float y, float z)
{
    data_.scalex = x;
    data_.scaley = y;
    data_.scalez = z;
}

float AssetObject::getParam(int k) const
{
    if (k < 0 || k >= static_cast<int>(data_.params.size())) {
        logOutput(LOG_DEBUG, "Asset Editor Get Asset Param : Object Out of range\n");
        return 0.0f;
    }
    return data_.params[static_cast<std::size_t>(k)];
}

void AssetObject::print() const
{
    logOutput(LOG_DEBUG, " Entity Name %s Signature %s\n", entityName_.c_str(), signature_.c_str());
}

AssetObjectManager::AssetObjectManager()
{
    // Every row's name is also the entity type created for it.
    struct Row {
        const char* name;
        std::vector<std::string> params;
    };
    const Row rows[] = {
        {"HeliBase", {}},
        {"Bonus", {"BonusType", "NumBoni"}},
        {"Bumper", {}},
        {"Forest", {"Width", "Length", "Density", "MaxGradient", "MinGradient"}},
        {"IceCube", {}},
        {"Iglo", {}},
        {"Totem", {}},
        {"TreeLog", {}},
        {"AdBanner41", {}},
        {"AdvertFlag", {}},
        {"BasisTrigger", {}},
        {"AlienTrigger", {}},
        {"BrokenTree", {}},
        {"AdvertBanner", {}},
        {"AdvertTower", {}},
        {"AdvertWimpl", {}},
        {"BlurBonus", {}},
        {"BlurShellEntity", {}},
        {"BonusAssetEntity", {"AssetType"}},
        {"ScienceBase", {}},
        {"MilitaryBase", {}},
        {"Basis2Trigger", {}},
        {"Basis3Trigger", {}},
        {"NavPoint", {}},
        {"UfoBase", {}},
        {"Basis4Trigger", {}},
        {"InnuitHuts", {}},
        {"InnuitHutBig", {}},
        {"Strunk", {}},
    };
    for (const Row& r : rows) {
        AssetTypeInfo info;
        info.name_ = r.name;
        info.hasParams_ = !r.params.empty();
        info.paramNames_ = r.params;
        assetTypes_.push_back(info);
    }
}

void AssetObjectManager::setNamePrefix(const std::string& name)
{
    namePrefix_ = name;
    assetCounter_ = 0;
}

int AssetObjectManager::addAsset(int row)
{
    logOutput(LOG_DEBUG, "Add Asset Object start\n");
    AssetObject asset;
    asset.init(assetTypes_.at(static_cast<std::size_t>(row)).name_, row);
    assets_.push_back(asset);
    logOutput(LOG_DEBUG, "Add Asset Object end %d\n", static_cast<int>(assets_.size()));
    return static_cast<int>(assets_.size()) - 1;
}

void AssetObjectManager::deleteAsset(int i)
{
    if (i < 0 || i >= static_cast<int>(assets_.size())) {
        logOutput(LOG_DEBUG, "Asset Num Out Of Range: No Delete\n");
        return;
    }
    logOutput(LOG_DEBUG, "Delete Asset Object Start\n");
    assets_[static_cast<std::size_t>(i)].print();
    assets_.erase(assets_.begin() + i);
    logOutput(LOG_DEBUG, "Delete Asset Object End\n");
}

void AssetObjectManager::printAssets() const
{
    for (const AssetObject& a : assets_)
        a.print();
}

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
        logOutput(LOG_DEBUG, "Asset Entity Name != NAN\n");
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

    // Rows without a registered entity type ("BlurBonus", "BlurShellEntity") are refused by the
    // factory: the asset then stays out of the world, and can be added again once it exists.
    if (!recordWorld().placeAsset(world_, asset, typeName, name, rotationMatrix, intParams))
        asset.setEntityName("NAN");
}

void AssetObjectManager::removeFromWorld(int i)
{
    if (!world_)
        return;
    AssetObject& asset = getAsset(i);
    logOutput(LOG_DEBUG, "removeFromWorld:: Asset Entity Num: %d\n", i);
    if (asset.getEntityName() == "NAN") {
        logOutput(LOG_DEBUG, "removeFromWorld:: Asset Entity Name == NAN %d\n", i);
        return;
    }
    logOutput(LOG_DEBUG, "removeFromWorld:: Asset Entity Name: %s\n", asset.getEntityName().c_str());
    recordWorld().removeEntity(world_, asset.getEntityName());
    asset.setEntityName("NAN");
    logOutput(LOG_DEBUG, "removeFromWorld:: Asset Removed From world %d\n", i);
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
