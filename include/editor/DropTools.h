#pragma once
// The editor's drop tools: invisible world entities with which the user places and picks things
// on the terrain with the mouse. The drop guard creates one of each per editor entry through the
// entity factory ("DropBonus", "DropBox", "DropBuoy", "DropCone", "DropMultiShape") and is the
// only caller of their setters.
//
// Each tick (FrameMove) an active tool casts the pointer's ray, picks the terrain, decides whether
// a click would drop and acts on the held left button; Render draws its marker. They reach the
// game through dropToolServices(). Main thread only.

#include "entity/AbstractEntity.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

class EditorRace;
struct GLUquadric;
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
    // The patch outline and marker decal (see drawPatchAndMarker); the box adds its wire box.
    void Render() override;

    void setDropMode(bool on) { dropMode_ = on; }
    void setSelectMode(bool on) { selectMode_ = on; }
    bool getDropMode() const { return dropMode_; }
    bool getSelectMode() const { return selectMode_; }
    Texture* getDropTexture() const { return dropTexture_.get(); }
    Texture* getNoDropTexture() const { return noDropTexture_.get(); }
    const Point3D& getPickPoint() const { return pickPoint_; }
    const Point3D& getDropPoint() const { return dropPoint_[0]; }
    const Point3D& getRayOrigin() const { return rayOrigin_; }
    const Point3D& getRayEnd() const { return rayEnd_; }
    bool isPointerInView() const { return pointerInView_; }
    bool isDropAllowed() const { return dropAllowed_; }
    bool isPatchShown() const { return showPatch_; }
    bool isMarkerShown() const { return showMarker_; }
    Texture* getMarkerTexture() const { return markerTexture_.get(); }

    // Cursor kinds of the GUI root.
    static constexpr int kCursorArrow = 0;
    static constexpr int kCursorNoDrop = 4;
    static constexpr int kCursorMove = 6;
    // A drop needs the pick at least this near and closer than the far limit.
    static constexpr float kMinDropDistance = 20.0f;
    static constexpr float kMaxDropDistance = 4000.0f;

  protected:
    // className names the tool in its constructor and Init lines.
    explicit PointerDropTool(const char* className);

    // Over a GUI window: arrow, pointer out of view, false. Otherwise the pointer ray into
    // rayOrigin_ / rayEnd_, arrow, true. Clears showPatch_ either way.
    bool trackPointer();
    // The physics ray along the pointer ray; true with pickPoint_ and distance on a terrain hit.
    bool pickWithPhysics(float& distance);
    // The drop test after a pick: green marker on a hit, the zoom hints outside 20..4000, and
    // dropAllowed_ for a hit at 20 <= d < 4000 off rock when extra holds (move cursor then).
    void decideDrop(bool hit, float distance, bool extra);
    // Clears the fog of war under pickPoint_, once per cell and only on the map.
    void clearFogUnderPick();
    // Render's frame: out of drop mode the patch and marker go; then world coordinates on the
    // model-view (the camera's view), thin smooth blended lines. False (nothing pushed) without a
    // view.
    bool beginWorldDrawing();
    void endWorldDrawing();
    // The red outline of the terrain patch of that size around pickPoint_.
    void drawPatch(int patchSize);
    // The marker decal, tinted by markerColour_, while showMarker_ and a decal is chosen.
    void drawMarker();
    // Bonus, cone and buoy: the patch while showPatch_, then the marker.
    void drawPatchAndMarker(int patchSize);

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
    // The fog cell cleared last (-1: none yet).
    int fogCellX_ = -1, fogCellY_ = -1;
};

// Places a bonus into the race open in the race editor.
class EntityDropBonus : public PointerDropTool {
  public:
    EntityDropBonus();
    AbstractEntity* clone() const override { return new EntityDropBonus; }
    const char* getTypeName() const override { return "DropBonus"; }
    bool isType(const std::type_info& type) const override { return type == typeid(EntityDropBonus); }
    void FrameMove() override;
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
    void FrameMove() override;
    void Render() override;
    // The number every MsgEBS_BoxSelected carries.
    static constexpr int kBoxMessageNumber = 666;
    void setShown(bool on) { shown_ = on; }
    bool isShown() const { return shown_; }
    void setBoxPosition(float x, float y, float z) { pickPoint_ = Point3D(x, y, z); }
    void setBoxRotation(float a, float b, float c) { boxRotation_ = Point3D(a, b, c); }
    // The first two values are exchanged: (1, 2, 3) draws a box 2 wide, 1 high and 3 deep.
    void setBoxScale(float a, float b, float c) { boxScale_ = Point3D(b, a, c); }
    // The cube -1..1 at pickPoint_, turned by -boxRotation_ and scaled, as six coloured outlines.
    void drawWireBox() const;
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
    void FrameMove() override;
    void Render() override;
};

// The race editor's tool: inserts buoys (drop mode), selects buoys of the open race (select
// mode) and asks for the race of a clicked buoy to be opened (open-race mode).
class DropBuoyEntity : public PointerDropTool {
  public:
    DropBuoyEntity();
    AbstractEntity* clone() const override { return new DropBuoyEntity; }
    const char* getTypeName() const override { return "DropBuoy"; }
    bool isType(const std::type_info& type) const override { return type == typeid(DropBuoyEntity); }
    void FrameMove() override;
    void Render() override;
    void setOpenRaceMode(bool on) { openRaceMode_ = on; }
    bool isOpenRaceMode() const { return openRaceMode_; }
    void setRace(EditorRace* race) { race_ = race; }
    EditorRace* getRace() const { return race_; }
    bool getInsertResult() const { return insertResult_; }

  private:
    // Select and open-race clicks on a buoy; true when a message ended the tick.
    bool handleBuoyClick();
    void insertAtPointer();
    // Why a click in drop mode placed no buoy, from the last pick and the race's answer.
    const char* refusal(bool hit, float distance, bool allowed) const;

    bool openRaceMode_ = false;
    // The left button as the last drop-mode tick saw it: a refusal is said once a click.
    bool heldBefore_ = false;
    // The press still held placed a buoy: it selects nothing (the new buoy stands under it).
    bool pressPlaced_ = false;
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
    ~EntityDropMultiShape() override;
    AbstractEntity* clone() const override { return new EntityDropMultiShape; }
    const char* getTypeName() const override { return "DropMultiShape"; }
    bool isType(const std::type_info& type) const override { return type == typeid(EntityDropMultiShape); }
    // Prints "EntityDropMultiShape::Init" and creates the quadrics.
    void Init(const char* name, float x, float y, float z) override;
    void hookReserved0() override {}
    void Render() override;
    void FrameMove() override;

    // The pointer ray (origin one unit ahead of the eye, target one unit along the ray); false
    // without a view.
    bool computePointerRay(float px, float py, Point3D& origin, Point3D& target);
    // The terrain under the pointer into shapePosition_; false on a miss.
    bool pickTerrain();
    // The shape transform: translate, rotate about x, y, z (degrees), scale.
    void applyShapeTransform() const;
    // Stores the colour and makes it the current GL colour.
    void setColour(float r, float g, float b, float a);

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
    // The first draws the cylinder; created by Init.
    GLUquadric* quadrics_[4] = {nullptr, nullptr, nullptr, nullptr};
    bool visible_ = false;

    void drawShape();
};
