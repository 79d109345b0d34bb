#pragma once
// The advertising objects of a world: billboard ("AdBanner41"), banner ("AdvertBanner"), flag
// ("AdvertFlag"), tower ("AdvertTower") and pennant ("AdvertWimpl"). Each is a static skinned
// model standing on the terrain with a static collision mesh the rider hits. The flag carries
// advertising content: when the advertising layer has content for its zone it registers a 2 x 4
// spot 1.5 above itself (before its model loads, so that the model's cloth texture, which the
// spot is named after, loads as the advert) and shows the content-ready model; it follows the
// terrain every tick. The other four stand at the height they got in Init and register no spot.

#include "entity/AbstractEntity.h"

class AdSpot;
class Cal3DObject;
class PhysicEngine;
class StaticPhysicModel;
class Terrain;

class AdvertEntity : public AbstractEntity {
  public:
    // Logs "<class>: Destructor <name>", takes the collision mesh out of the physics scene and the
    // spot out of the advertising list.
    ~AdvertEntity() override;
    // The model in the ordinary way (the scene applied the world matrix).
    void Render() override;

    StaticPhysicModel* getCollisionModel() const { return collision_.get(); }
    Cal3DObject* getModel() const { return model_.get(); }
    AdSpot* getSpot() const { return spot_.get(); }

    // What a family member is made of.
    struct Kind {
        const char* className; // of the log lines
        const char* model;     // model configuration
        const char* mesh;      // collision mesh file
        const char* actor;     // its actor
        float sink;            // below the terrain height
    };

  protected:
    explicit AdvertEntity(const Kind& kind);
    // Init of the four plain ones: on the terrain (kind's sink), the model, the collision mesh
    // posed by pose(); the billboard overrides the pose.
    void initPlain();
    virtual Matrix4 collisionPose();
    // The terrain, the physics engine and the height; the class's Init line.
    void attach();
    void placeOnTerrain();
    void loadModel(const char* file);
    void addCollision(const Matrix4& pose);

    const Kind& kind_;
    RefPtr<StaticPhysicModel> collision_;
    PhysicEngine* physics_ = nullptr;
    Terrain* terrain_ = nullptr;
    RefPtr<Cal3DObject> model_;
    RefPtr<AdSpot> spot_;
};

class AdBanner41Entity : public AdvertEntity {
  public:
    AdBanner41Entity();
    QB_ENTITY_TYPE(AdBanner41Entity, "AdBanner41")
    // In state "idle" from here on.
    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override { updateCurrentState(); }

  protected:
    // The world matrix turned a quarter about the second Euler axis, without the axis swap.
    Matrix4 collisionPose() override;
};

class AdvertBannerEntity : public AdvertEntity {
  public:
    AdvertBannerEntity();
    QB_ENTITY_TYPE(AdvertBannerEntity, "AdvertBanner")
    void Init(const char*, float, float, float) override { initPlain(); }
};

class AdvertTowerEntity : public AdvertEntity {
  public:
    AdvertTowerEntity();
    QB_ENTITY_TYPE(AdvertTowerEntity, "AdvertTower")
    void Init(const char*, float, float, float) override { initPlain(); }
};

class AdvertWimplEntity : public AdvertEntity {
  public:
    AdvertWimplEntity();
    QB_ENTITY_TYPE(AdvertWimplEntity, "AdvertWimpl")
    void Init(const char*, float, float, float) override { initPlain(); }
};

class AdvertFlagEntity : public AdvertEntity {
  public:
    static constexpr int kAdZone = 4;
    static constexpr int kAdMediaCode = 5121200;
    static constexpr int kAdCellId = 52;
    static constexpr float kSpotWidth = 2.0f;
    static constexpr float kSpotHeight = 4.0f;
    static constexpr float kSpotAbove = 1.5f;
    // The cloth texture of the content-ready model, under which the spot is entered.
    static constexpr const char* kClothTexture = "cal/material/QUELBY_rider_flag_mod.png";

    AdvertFlagEntity();
    QB_ENTITY_TYPE(AdvertFlagEntity, "AdvertFlag")
    void Init(const char* name, float x, float y, float z) override;
    // Back to terrain height - 0.2 every tick.
    void FrameMove() override;
};
