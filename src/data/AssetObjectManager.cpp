#include "data/AssetObjectManager.h"

#include <cstdio>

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
        std::printf("Asset Editor Get Asset Param : Object Out of range\n");
        return 0.0f;
    }
    return data_.params[static_cast<std::size_t>(k)];
}

void AssetObject::print() const
{
    std::printf(" Entity Name %s Signature %s\n", entityName_.c_str(), signature_.c_str());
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
    std::printf("Add Asset Object start\n");
    AssetObject asset;
    asset.init(assetTypes_.at(static_cast<std::size_t>(row)).name_, row);
    assets_.push_back(asset);
    std::printf("Add Asset Object end %d\n", static_cast<int>(assets_.size()));
    return static_cast<int>(assets_.size()) - 1;
}

void AssetObjectManager::deleteAsset(int i)
{
    if (i < 0 || i >= static_cast<int>(assets_.size())) {
        std::printf("Asset Num Out Of Range: No Delete\n");
        return;
    }
    std::printf("Delete Asset Object Start\n");
    assets_[static_cast<std::size_t>(i)].print();
    assets_.erase(assets_.begin() + i);
    std::printf("Delete Asset Object End\n");
}

void AssetObjectManager::printAssets() const
{
    for (const AssetObject& a : assets_)
        a.print();
}
