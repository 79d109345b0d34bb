#pragma once
// The world's buildings and props that never move: an igloo, two huts, a fallen trunk, a parked
// helicopter, the military and science camps, the helicopter base camp and the alien base camp.
// None draws itself: Init files copies of its models' chunks in the terrain's geometry map
// (StaticChunkSet), and most add a static collision mesh; the destructor takes both out again.

#include "entity/AbstractEntity.h"
#include "worldentities/StaticChunks.h"

#include <memory>
#include <vector>

class Cal3DObject;
class PhysicEngine;
class StaticPhysicModel;
class Terrain;

// What the family shares: the models, one chunk set per placed model, the collision mesh.
class StaticSceneryEntity : public AbstractEntity {
  public:
    // Logs "<class>: Destructor <name>" (unless the class is silent there), takes every
    // chunk out of the map and the collision mesh out of the physics scene.
    ~StaticSceneryEntity() override;
    void Render() override {}
    void FrameMove() override { updateCurrentState(); }

    // The chunk sets in the order the models were placed.
    const std::vector<std::unique_ptr<StaticChunkSet>>& chunkSets() const { return sets_; }
    StaticPhysicModel* getCollisionModel() const { return collision_.get(); }
    const std::vector<RefPtr<Cal3DObject>>& models() const { return models_; }

    // One model of a camp: its file, the label of its height line, its offset from the camp's
    // ground point (dy: above the ground), its turn about the vertical axis (0: none).
    struct CampPart {
        const char* file;
        const char* label;
        float dx, dz;
        float dy;
        float yaw;
    };

  protected:
    // className: the class name of the constructor, Init and destructor lines (null: none);
    // logsDestructor false: no destructor line.
    StaticSceneryEntity(const char* className, bool logsDestructor);
    // Finds the physics engine and the terrain (the start of every Init).
    void attach();
    // The terrain height at (x, z); 0 without a terrain or off it.
    float groundHeight(float x, float z) const;
    // Loads the model and files its chunks placed by placement (engine axes) around centre.
    Cal3DObject& placeModel(const std::string& file, int cycle, const Matrix4& placement, const Point3D& centre);
    // Puts the entity on the ground and the parts around it, each on the ground under its own
    // offset point, upright; writes each part's label and height (the first part's with its dy).
    void buildCamp(const CampPart* parts, size_t count);
    // A hut: on the ground, upright with the creator's rotation; writes label and the height;
    // collision mesh at the model's scale.
    void initHut(const char* label, const char* file, const char* mesh, const char* actor);
    // The static collision mesh "referenceobj/<mesh>" posed by pose (model axes).
    void addCollision(const Matrix4& pose, float scale, const char* mesh, const char* actor);

    const char* className_;
    bool logsDestructor_;
    PhysicEngine* physics_ = nullptr;
    Terrain* terrain_ = nullptr;
    std::vector<RefPtr<Cal3DObject>> models_;
    std::vector<std::unique_ptr<StaticChunkSet>> sets_;
    RefPtr<StaticPhysicModel> collision_;
};

class IgloEntity : public StaticSceneryEntity {
  public:
    IgloEntity();
    QB_ENTITY_TYPE(IgloEntity, "Iglo")
    // On the ground, aligned with the slope and turned by a half turn; collision "iglo.obj".
    void Init(const char* name, float x, float y, float z) override;
};

class InnuitHutBigEntity : public StaticSceneryEntity {
  public:
    InnuitHutBigEntity();
    QB_ENTITY_TYPE(InnuitHutBigEntity, "InnuitHutBig")
    // On the ground, upright with the creator's rotation; collision "hutbig.obj".
    void Init(const char* name, float x, float y, float z) override;
};

class InnuitHutsEntity : public StaticSceneryEntity {
  public:
    InnuitHutsEntity();
    QB_ENTITY_TYPE(InnuitHutsEntity, "InnuitHuts")
    // As the large hut with the small hut's model and "hutsmall.obj".
    void Init(const char* name, float x, float y, float z) override;
};

class StrunkEntity : public StaticSceneryEntity {
  public:
    StrunkEntity();
    QB_ENTITY_TYPE(StrunkEntity, "Strunk")
    // On the ground with the creator's rotation; collision of its own mesh "strunk.obj".
    void Init(const char* name, float x, float y, float z) override;
};

class StaticHeliEntity : public StaticSceneryEntity {
  public:
    StaticHeliEntity();
    QB_ENTITY_TYPE(StaticHeliEntity, "StaticHeli")
    // name must be "staticheli", "staticheli_ec" or "staticheli_ch" (anything else is fatal);
    // the model is "cal/<name>.cfg" at the creator's position and rotation; no collision.
    void Init(const char* name, float x, float y, float z) override;
};

class MilitaryBaseEntity : public StaticSceneryEntity {
  public:
    MilitaryBaseEntity();
    QB_ENTITY_TYPE(MilitaryBaseEntity, "MilitaryBase")
    // Six sub-models around the ground point, each on the ground of its own offset.
    void Init(const char* name, float x, float y, float z) override;
};

class ScienceBaseEntity : public StaticSceneryEntity {
  public:
    ScienceBaseEntity();
    QB_ENTITY_TYPE(ScienceBaseEntity, "ScienceBase")
    void Init(const char* name, float x, float y, float z) override;
};

// The helicopter base camp: seven models around the ground point, no collision.
class HeliBaseEntity : public StaticSceneryEntity {
  public:
    HeliBaseEntity();
    QB_ENTITY_TYPE(HeliBaseEntity, "HeliBase")
    void Init(const char* name, float x, float y, float z) override;
};

// The alien base camp: the UFO on the ground and a cargo container beside it.
class UfoBaseEntity : public StaticSceneryEntity {
  public:
    UfoBaseEntity();
    QB_ENTITY_TYPE(UfoBaseEntity, "UfoBase")
    void Init(const char* name, float x, float y, float z) override;
};
