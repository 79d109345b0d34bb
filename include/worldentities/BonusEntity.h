#pragma once
// A bonus: a trail of five collectable icons hanging above the snow along the fall line, the
// first three units downhill of where the bonus is placed. The icons are copies of the icon
// model's chunks in the terrain's geometry map (the bonus draws nothing itself); each icon has a
// trigger sphere, kept in the physics scene only while the camera is within 50 units. A rider
// passing through an icon takes it: 100 points, one global bonus, a puff of snow, and for sponsor
// icons five advertising impressions. With advertising content for the bonus zone the icons are
// sponsor coins ("cal/adicon_o.cfg", 0.25 above the snow, one spot each), else plain icons
// ("cal/icon.cfg", 1.25 above it).

#include "entity/AbstractEntity.h"
#include "worldentities/StaticChunks.h"

#include <memory>

class AdSpot;
class BonusPhysicModel;
class Cal3DObject;
class PhysicEngine;
class Terrain;
struct PhysicTriggerInfo;

class BonusEntity : public AbstractEntity {
  public:
    static constexpr int kIcons = 5;
    static constexpr int kIconKindPlain = 0;
    static constexpr int kIconKindSponsor = 2;
    static constexpr int kPatternTrail = 1;
    // Icons closer to the camera than this have their spheres in the physics scene.
    static constexpr float kSphereRange = 50.0f;
    // Advertising zone, media code and cell id of the sponsor icons.
    static constexpr int kAdZone = 16;
    static constexpr int kAdMediaCode = 16010900;
    static constexpr int kAdCellId = 54;

    BonusEntity();
    // Takes the spots out of the advertising list, the spheres out of the physics scene and the
    // icons out of the geometry map.
    ~BonusEntity() override;
    QB_ENTITY_TYPE(BonusEntity, "Bonus")

    // Lays out the icons from the placed position (name and coordinates are not read). The
    // creation parameters "type" and "pattern" are read as integers and have no effect; a value
    // of another type is logged and ignored.
    void Init(const char* name, float x, float y, float z) override;
    void Render() override {}
    // While in the view: spheres in or out of the physics scene by the camera's distance, the
    // spin, and the icons re-placed on the fall line.
    void FrameMove() override;

    // The rider took icon i: it leaves the geometry map for good (its sphere stays).
    void takeIcon(int i);
    // The icon a trigger report belongs to: the one whose sphere reported (report may be null:
    // then icon as given). -1 for a report of none of the icons.
    int iconOf(const PhysicTriggerInfo* report, int icon) const;

    int getIconKind() const { return iconKind_; }
    int getPattern() const { return pattern_; }
    bool isTaken(int i) const { return taken_[i] != 0; }
    bool spheresInScene() const { return spheresInScene_; }
    // The icon's place of the last layout (Init or FrameMove).
    const Point3D& iconPosition(int i) const { return iconPositions_[i]; }
    const StaticChunkSet& iconChunks(int i) const { return *iconChunks_[i]; }
    BonusPhysicModel* getTriggerModel(int i) const { return triggers_[i].get(); }
    AdSpot* getSpot(int i) const { return spots_[i].get(); }
    Cal3DObject* getModel() const { return model_.get(); }

  private:
    // Walks the fall line from the position, filling iconPositions_.
    void layoutIcons();
    // Placement of icon i at q (model axes for sponsor icons).
    Matrix4 iconMatrix(const Point3D& q);
    void readCreationParams();

    RefPtr<AdSpot> spots_[kIcons];
    RefPtr<BonusPhysicModel> triggers_[kIcons];
    bool spheresInScene_ = false;
    PhysicEngine* physics_ = nullptr;
    Terrain* terrain_ = nullptr;
    RefPtr<Cal3DObject> model_;
    std::unique_ptr<StaticChunkSet> iconChunks_[kIcons];
    Point3D iconPositions_[kIcons];
    unsigned char taken_[kIcons] = {0, 0, 0, 0, 0};
    int iconKind_ = kIconKindPlain;
    int pattern_ = 0;
};
