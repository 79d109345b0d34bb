#pragma once
// A hidden piece of equipment: a slowly turning model ("bonus", the category's mesh set) one unit
// above the snow with a trigger sphere. The first rider contact switches it to "taken" (turning
// fast, no longer drawn) and queues one BonusAssetTriggered, on which the game flow unlocks the
// item and removes the asset. In the editor a coloured point marks it.

#include "entity/AbstractEntity.h"
#include "services/MessageQueue.h"
#include "world/WorldEntities.h"

#include <string>

class BonusPhysicModel;
class Cal3DObject;
class PhysicEngine;
class Terrain;

// A rider found a bonus asset.
class BonusAssetTriggered : public GSMessage {
  public:
    QB_MESSAGE_TYPE(BonusAssetTriggered)
    BonusAssetTriggered(std::string rider, std::string asset, int category, int item)
        : riderName(std::move(rider)), assetName(std::move(asset)), category(category), item(item)
    {
    }
    std::string riderName; // the rider configuration's name
    std::string assetName; // the asset entity's instance name
    int category;
    int item;
};

class BonusAssetEntity : public AbstractEntity, public BonusAssetEntityControl {
  public:
    // Equipment categories are the rider configuration's 32 mesh slots.
    static constexpr int kCategories = 32;
    static constexpr int kMarkerGreen = 1;
    static constexpr int kMarkerBlue = 2;

    BonusAssetEntity();
    ~BonusAssetEntity() override;
    QB_ENTITY_TYPE(BonusAssetEntity, "BonusAssetEntity")

    void Init(const char* name, float x, float y, float z) override;
    void Render() override;
    void FrameMove() override;

    // The equipment category (the world's asset list sets it after creation). A category outside
    // 0..kCategories-1 is logged and the asset never gives anything.
    void setAssetKind(int kind) override;
    int getCategory() const { return category_; }
    int getItem() const { return item_; }
    bool givesItem() const { return categoryValid_; }

    // What the states drive.
    void setModelShown(bool on) { modelShown_ = on; }
    bool isModelShown() const { return modelShown_ != 0; }
    bool isEditorMode() const { return editorMode_ != 0; }
    int getMarkerColour() const { return markerColour_; }
    float getMarkerSize() const { return markerSize_; }
    BonusPhysicModel* getPhysicModel() const { return physicModel_.get(); }
    Cal3DObject* getModel() const { return model_.get(); }

  private:
    int category_ = 0;
    int item_ = 0;
    bool categoryValid_ = true;
    unsigned char modelShown_ = 1;
    RefPtr<BonusPhysicModel> physicModel_;
    PhysicEngine* physics_ = nullptr;
    Terrain* terrain_ = nullptr;
    RefPtr<Cal3DObject> model_;
    int markerColour_ = kMarkerBlue;
    float markerSize_ = 35.0f;
    unsigned char editorMode_ = 0;
};
