#pragma once
// Props of the world drawn by the terrain's geometry map: the totem (standing where it was
// created), the broken tree (on the ground, tilted with the slope, a grippy trunk the rider
// slides along) and the rock bumper (one rock and one bump actor on every open flat spot of the
// terrain's surface database).

#include "worldentities/StaticModelEntities.h"

class BumpPhysicModel;
class Effect;

class TotemEntity : public StaticSceneryEntity {
  public:
    TotemEntity();
    QB_ENTITY_TYPE(TotemEntity, "Totem")
    // Keeps its creation height; states "idle" (current) and "taken" (both do nothing).
    void Init(const char* name, float x, float y, float z) override;
};

class BrokenTreeEntity : public StaticSceneryEntity {
  public:
    BrokenTreeEntity();
    QB_ENTITY_TYPE(BrokenTreeEntity, "BrokenTree")
    // On the ground, slope frame; collision "brokentree.obj" with restitution 0 and static
    // friction 1. Its "idle" state writes "rider sliding treeslide" per rider contact.
    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override;
};

class BumperEntity : public AbstractEntity {
  public:
    BumperEntity();
    // Takes the rocks out of the map and the bump actors out of the physics scene.
    ~BumperEntity() override;
    QB_ENTITY_TYPE(BumperEntity, "Bumper")
    // Wherever it stands: one rock per vertex flagged 0x08 (open flat spot) in the terrain's
    // surface database, at (wx, h - 0.25, wz), slope frame turned by a half turn; writes
    // "Scale = %f" with the rock model's scale.
    void Init(const char* name, float x, float y, float z) override;
    void Render() override {}

    int rockCount() const { return rocks_; }
    const StaticChunkSet& chunks() const { return *set_; }
    BumpPhysicModel* getBumpModel() const { return bump_.get(); }

  private:
    PhysicEngine* physics_ = nullptr;
    RefPtr<BumpPhysicModel> bump_;
    RefPtr<Cal3DObject> model_;
    std::unique_ptr<StaticChunkSet> set_;
    int rocks_ = 0;
};
