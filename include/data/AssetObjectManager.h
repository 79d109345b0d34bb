#pragma once
// The placed assets of one world or one course (huts, bases, totems, forests, banners, trigger
// zones, ...), the table of asset types the editor can place, and their entities in the running
// world. Only the asset list is archived, and of each asset only its AssetStruct.

#include "utils/Math3D.h"

#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <string>
#include <vector>

class WorldManager;

struct AssetStruct {
    int type = 0; // row of the asset type table
    float posx = 0.0f, posy = 0.0f, posz = 0.0f;
    float rotx = 0.0f, roty = 0.0f, rotz = 0.0f; // degrees about x, y and z
    float scalex = 0.0f, scaley = 0.0f, scalez = 0.0f;
    std::vector<float> params; // meaning by type

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& type& posx& posy& posz& rotx& roty& rotz& scalex& scaley& scalez& params;
    }
};

class AssetObject {
  public:
    AssetObject() = default;

    // Sets signature and type, zeroes position, rotation and scale, entity name "NAN"; the
    // parameters stay.
    void init(const std::string& signature, int type);
    void setPosition(float x, float y, float z);
    void setRotation(float x, float y, float z);
    void setScale(float x, float y, float z);
    Point3D getPosition() const { return Point3D(data_.posx, data_.posy, data_.posz); }
    Point3D getRotation() const { return Point3D(data_.rotx, data_.roty, data_.rotz); }
    Point3D getScale() const { return Point3D(data_.scalex, data_.scaley, data_.scalez); }
    int getType() const { return data_.type; }
    std::string getEntityName() const { return entityName_; }
    std::string getSignature() const { return signature_; }
    void setEntityName(const std::string& name) { entityName_ = name; }
    void setSignature(const std::string& signature) { signature_ = signature; }
    void addParam(float value) { data_.params.push_back(value); }
    // Parameter k; out of range: writes "Asset Editor Get Asset Param : Object Out of range"
    // and returns 0.
    float getParam(int k) const;
    int getNumParams() const { return static_cast<int>(data_.params.size()); }
    // " Entity Name <name> Signature <signature>" and a line end.
    void print() const;

    AssetStruct& data() { return data_; }
    const AssetStruct& data() const { return data_; }

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/) { ar& data_; }

  private:
    std::string entityName_ = "NAN"; // "NAN" while the asset is not in the world
    std::string signature_ = "NONSIG";
    AssetStruct data_;
};

struct AssetTypeInfo {
    std::string name_ = "NONSIG";
    bool hasParams_ = false;
    std::vector<std::string> paramNames_;
};

class AssetObjectManager {
  public:
    AssetObjectManager();
    ~AssetObjectManager() = default;

    void setWorldManager(WorldManager* world) { world_ = world; }
    WorldManager* getWorldManager() const { return world_; }
    // namePrefix_ = name and the name counter back to 0. A name issued before is issued again
    // only once no entity in the scene carries it (see addToWorld).
    void setNamePrefix(const std::string& name);
    const std::string& getNamePrefix() const { return namePrefix_; }
    int getAssetCounter() const { return assetCounter_; }
    const std::vector<AssetTypeInfo>& getAssetTypes() const { return assetTypes_; }
    // Asset i (std::out_of_range outside the list).
    AssetObject& getAsset(int i) { return assets_.at(static_cast<std::size_t>(i)); }
    const AssetObject& getAsset(int i) const { return assets_.at(static_cast<std::size_t>(i)); }
    int getNumAssets() const { return static_cast<int>(assets_.size()); }

    // Appends a new asset of table row `row` (std::out_of_range for no such row); returns its
    // index.
    int addAsset(int row);
    // Erases asset i; its entity, if any, stays. Out of range: "Asset Num Out Of Range: No
    // Delete".
    void deleteAsset(int i);
    void printAssets() const;

    // Entities (made through recordWorld()). Without a world these do nothing. An asset
    // whose type is not a row of the table, or whose int parameters (a bonus's kind and
    // pattern, a bonus asset's kind) are not finite or beyond the int range, stays out of the
    // world with one log line naming the world (the name prefix) and the asset.
    void addToWorld(int i);
    void removeFromWorld(int i);
    void replaceInWorld(int i);
    void addAllToWorld();
    void removeAllFromWorld();

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/) { ar& assets_; }

  private:
    void reportSkipped(int i, const char* why) const;

    int assetCounter_ = 0;
    WorldManager* world_ = nullptr;
    std::string namePrefix_ = "EPF";
    std::vector<AssetTypeInfo> assetTypes_;
    std::vector<AssetObject> assets_;
};
