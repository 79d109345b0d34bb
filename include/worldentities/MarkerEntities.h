#pragma once
// Invisible markers of a world: the trigger spheres of the base camps and of the alien, and the
// navigation point. They stand one unit above the ground; the physics volumes do the work in
// every game state (the base-camp trigger posts MsgFR_BasisTriggered when the board enters), and
// in the "Editor" game state the base-camp triggers and the navigation point draw a point so the
// level designer sees them.

#include "entity/AbstractEntity.h"

class PhysicEngine;
class TriggerVolumeModel;

// The five trigger markers. Init puts the marker at (x, ground + 1, z) with an identity rotation,
// writes "<label>x y z" to standard output and adds the trigger sphere.
class TriggerMarkerEntity : public AbstractEntity {
  public:
    ~TriggerMarkerEntity() override;
    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override;
    void Render() override;

    // Base 1 to 4 for the base camps; 0 for the alien.
    int getBase() const { return base_; }
    TriggerVolumeModel* getTriggerModel() const { return trigger_.get(); }
    bool isShownInEditor() const { return shownInEditor_; }
    float getPointSize() const { return pointSize_; }
    int getColourMode() const { return colourMode_; }

  protected:
    TriggerMarkerEntity(const char* className, const char* label, int base);

  private:
    const char* className_;
    const char* label_;
    int base_;
    RefPtr<TriggerVolumeModel> trigger_;
    PhysicEngine* physics_ = nullptr;
    bool shownInEditor_ = false;
    int colourMode_ = 1;
    float pointSize_ = 25.0f;
};

class AlienTriggerEntity : public TriggerMarkerEntity {
  public:
    AlienTriggerEntity() : TriggerMarkerEntity("AlienTriggerEntity", "alientriggerentity: ", 0) {}
    QB_ENTITY_TYPE(AlienTriggerEntity, "AlienTrigger")
};

class BasisTriggerEntity : public TriggerMarkerEntity {
  public:
    BasisTriggerEntity() : TriggerMarkerEntity("BasisTriggerEntity", "basistriggerentity: ", 1) {}
    QB_ENTITY_TYPE(BasisTriggerEntity, "BasisTrigger")
};

class BasisTrigger2Entity : public TriggerMarkerEntity {
  public:
    BasisTrigger2Entity() : TriggerMarkerEntity("BasisTrigger2Entity", "BasisTrigger2Entity: ", 2) {}
    QB_ENTITY_TYPE(BasisTrigger2Entity, "Basis2Trigger")
};

class BasisTrigger3Entity : public TriggerMarkerEntity {
  public:
    BasisTrigger3Entity() : TriggerMarkerEntity("BasisTrigger3Entity", "BasisTrigger3Entity: ", 3) {}
    QB_ENTITY_TYPE(BasisTrigger3Entity, "Basis3Trigger")
};

class BasisTrigger4Entity : public TriggerMarkerEntity {
  public:
    BasisTrigger4Entity() : TriggerMarkerEntity("BasisTrigger4Entity", "BasisTrigger4Entity: ", 4) {}
    QB_ENTITY_TYPE(BasisTrigger4Entity, "Basis4Trigger")
};

// A red point one unit above the ground, drawn only in the "Editor" game state.
class NavPointEntity : public AbstractEntity {
  public:
    NavPointEntity();
    QB_ENTITY_TYPE(NavPointEntity, "NavPoint")
    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override;
    void Render() override;
    bool isEditorMode() const { return editorMode_; }

  private:
    float pointSize_ = 50.0f;
    bool editorMode_ = false;
};
