#pragma once
// The editor's drop tools: invisible world entities with which the user places and picks things
// on the terrain with the mouse. The drop guard creates one of each per editor entry through the
// entity factory ("DropBonus", "DropBox", "DropBuoy", "DropCone", "DropMultiShape") and is the
// only caller of their setters.
//
// Here the tools hold their modes and preview values and load their textures; they are passive:
// no picking, dropping or drawing yet. Main thread only.

#include "entity/AbstractEntity.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

class EditorRace;
class Texture;

// What the bonus, box, cone and buoy tools share: a pointer ray, a terrain pick, a drop test and a
// marker decal.
class PointerDropTool : public AbstractEntity {
  public:
    // The decal of an allowed drop and the (unused) decal of a refused one.
    static constexpr const char* kDropTexture = "cursors/arrowsd.png";
    static constexpr const char* kNoDropTexture = "cursors/skull.png";

    ~PointerDropTool() override;
    // Logs "<class>::Init" and loads the two textures.
    void Init(const char* name, float x, float y, float z) override;
    void hookReserved0() override {}
    void Render() override {}
    void FrameMove() override {}

    void setDropMode(bool on) { dropMode_ = on; }
    void setSelectMode(bool on) { selectMode_ = on; }
    bool getDropMode() const { return dropMode_; }
    bool getSelectMode() const { return selectMode_; }
    Texture* getDropTexture() const { return dropTexture_.get(); }
    Texture* getNoDropTexture() const { return noDropTexture_.get(); }
    const Point3D& getPickPoint() const { return pickPoint_; }

  protected:
    // className names the tool in its constructor and Init lines.
    explicit PointerDropTool(const char* className);

    const char* className_;
    bool dropMode_ = false;
    bool selectMode_ = false;
    Point3D rayOrigin_, rayEnd_, pickPoint_;
    Point3D dropPoint_[2];
    bool pointerInView_ = false;
    bool dropAllowed_ = false;
    bool showPatch_ = false;
    bool showMarker_ = false;
    RefPtr<Texture> dropTexture_;
    RefPtr<Texture> noDropTexture_;
    RefPtr<Texture> markerTexture_;
    float markerColour_[3] = {0.0f, 0.0f, 0.0f};
};

// Places a bonus into the race open in the race editor.
class EntityDropBonus : public PointerDropTool {
  public:
    EntityDropBonus();
    AbstractEntity* clone() const override { return new EntityDropBonus; }
    const char* getTypeName() const override { return "DropBonus"; }
    bool isType(const std::type_info& type) const override { return type == typeid(EntityDropBonus); }
    void setRace(EditorRace* race) { race_ = race; }
    EditorRace* getRace() const { return race_; }

  private:
    EditorRace* race_ = nullptr;
};

// The wire-box preview of a cloud box for the world editor; the box position is the pick point.
class EntityDropBox : public PointerDropTool {
  public:
    EntityDropBox();
    AbstractEntity* clone() const override { return new EntityDropBox; }
    const char* getTypeName() const override { return "DropBox"; }
    bool isType(const std::type_info& type) const override { return type == typeid(EntityDropBox); }
    void setShown(bool on) { shown_ = on; }
    bool isShown() const { return shown_; }
    void setBoxPosition(float x, float y, float z) { pickPoint_ = Point3D(x, y, z); }
    void setBoxRotation(float a, float b, float c) { boxRotation_ = Point3D(a, b, c); }
    // The first two values are exchanged: (1, 2, 3) draws a box 2 wide, 1 high and 3 deep.
    void setBoxScale(float a, float b, float c) { boxScale_ = Point3D(b, a, c); }
    const Point3D& getBoxRotation() const { return boxRotation_; }
    const Point3D& getBoxScale() const { return boxScale_; }

  private:
    bool shown_ = false;
    Point3D boxScale_{10.0f, 10.0f, 10.0f};
    Point3D boxRotation_; // degrees
};

// The same mechanics as the box; no component switches it on.
class EntityDropCone : public PointerDropTool {
  public:
    EntityDropCone();
    AbstractEntity* clone() const override { return new EntityDropCone; }
    const char* getTypeName() const override { return "DropCone"; }
    bool isType(const std::type_info& type) const override { return type == typeid(EntityDropCone); }
};

// The race editor's tool: inserts buoys (drop mode), selects buoys of the open race (select
// mode) and asks for the race of a clicked buoy to be opened (open-race mode).
class DropBuoyEntity : public PointerDropTool {
  public:
    DropBuoyEntity();
    AbstractEntity* clone() const override { return new DropBuoyEntity; }
    const char* getTypeName() const override { return "DropBuoy"; }
    bool isType(const std::type_info& type) const override { return type == typeid(DropBuoyEntity); }
    void setOpenRaceMode(bool on) { openRaceMode_ = on; }
    bool isOpenRaceMode() const { return openRaceMode_; }
    void setRace(EditorRace* race) { race_ = race; }
    EditorRace* getRace() const { return race_; }
    bool getInsertResult() const { return insertResult_; }

  private:
    bool openRaceMode_ = false;
    bool insertResult_ = false;
    EditorRace* race_ = nullptr;
};

// A translucent preview shape that follows the terrain under the pointer, for the asset and
// detail-noise editors.
class EntityDropMultiShape : public AbstractEntity {
  public:
    // Modes: 0..2 place (follow the pointer, post moves and drops), 3 off and hidden, 4 hold.
    static constexpr int kModeOff = 3;
    static constexpr int kModeHold = 4;
    // The only shape kind that draws geometry.
    static constexpr int kShapeCylinder = 3;
    // Marker kinds: 1 the shape transform, 2 the terrain patch outline, 3 both.
    static constexpr int kMarkerBoth = 3;

    EntityDropMultiShape() = default;
    AbstractEntity* clone() const override { return new EntityDropMultiShape; }
    const char* getTypeName() const override { return "DropMultiShape"; }
    bool isType(const std::type_info& type) const override { return type == typeid(EntityDropMultiShape); }
    // Prints "EntityDropMultiShape::Init".
    void Init(const char* name, float x, float y, float z) override;
    void hookReserved0() override {}
    void Render() override {}
    void FrameMove() override {}

    void setMode(int mode) { mode_ = mode; }
    void setShape(int kind) { shapeKind_ = kind; }
    void setMarker(int kind) { markerKind_ = kind; }
    void setShapePosition(float x, float y, float z) { shapePosition_ = Point3D(x, y, z); }
    void setShapeRotation(float x, float y, float z) { shapeRotation_ = Point3D(x, y, z); }
    void setShapeScale(float x, float y, float z) { shapeScale_ = Point3D(x, y, z); }
    void setCylinder(float base, float top, float height) { cylinder_ = Point3D(base, top, height); }
    // Remembers the mode and holds; resume restores it.
    void suspend()
    {
        savedMode_ = mode_;
        mode_ = kModeHold;
    }
    void resume() { mode_ = savedMode_; }

    int getMode() const { return mode_; }
    int getShape() const { return shapeKind_; }
    int getMarker() const { return markerKind_; }
    const Point3D& getShapePosition() const { return shapePosition_; }
    const Point3D& getShapeRotation() const { return shapeRotation_; }
    const Point3D& getShapeScale() const { return shapeScale_; }
    const Point3D& getCylinder() const { return cylinder_; }
    bool isVisible() const { return visible_; }

  private:
    int shapeKind_ = 0;
    int mode_ = kModeOff;
    int savedMode_ = kModeOff;
    int markerKind_ = kMarkerBoth;
    Point3D shapePosition_;
    Point3D shapeRotation_; // degrees about x, y, z
    Point3D shapeScale_{10.0f, 10.0f, 10.0f};
    Point3D colour_{0.0f, 1.0f, 0.0f};
    Point3D cylinder_{10.0f, 10.0f, 10.0f}; // base radius, top radius, height
    float alpha_ = 0.4f;
    bool visible_ = false;
};
