#pragma once
// The owner of the editor's five drop tools: it creates them in the edited world and is the one
// place through which the editor's components switch the tools' modes and move their previews.
// Its enabled flag says whether a click may drop or pick anything this tick; the Editor state
// sets it every tick.
//
// One drop guard at a time, reached through instance() from its construction to its
// destruction (null before and after). The tools belong to the world; the guard only points at
// them, and after clear() it points at nothing (every setter then does nothing).
// Main thread only.

class WorldManager;
class EditorRace;
class EntityDropBonus;
class DropBuoyEntity;
class EntityDropCone;
class EntityDropBox;
class EntityDropMultiShape;

class DropGuard {
  public:
    // Becomes the global instance; no tools, switched off.
    explicit DropGuard(WorldManager* world);
    // Resets the global instance when it is this one.
    ~DropGuard();
    DropGuard(const DropGuard&) = delete;
    DropGuard& operator=(const DropGuard&) = delete;

    // The live drop guard, or null.
    static DropGuard* instance();
    // True while a drop guard lives and is switched on (what the tools ask every tick).
    static bool isDropAllowed();

    // Creates the tools through the entity factory in the order DropBuoy, DropBonus, DropCone,
    // DropBox, DropMultiShape ("UnusedDrop<Kind>Name" at the origin), adds each to the world,
    // clears the buoy tool's race and leaves the multi-shape tool hidden and off (marker 3,
    // shape 0, mode 3). A tool the factory cannot create is fatal.
    void init();
    // Forgets the tools and the world; the tools stay in the world.
    void clear();

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The race editor for the bonus and buoy tools.
    void setRace(EditorRace* race);

    void setBonusDropMode(bool on);
    void setBonusSelectMode(bool on);
    void setBuoyDropMode(bool on);
    void setBuoySelectMode(bool on);
    void setBuoyOpenRaceMode(bool on);
    bool isBuoyOpenRaceMode() const;
    void setConeDropMode(bool on);
    void setConeSelectMode(bool on);
    void setBoxDropMode(bool on);
    void setBoxSelectMode(bool on);
    void setBoxShown(bool on);
    void setBoxPosition(float x, float y, float z);
    void setBoxRotation(float a, float b, float c);
    void setBoxScale(float a, float b, float c);
    void setMultiShapeMode(int mode);
    void setMultiShapeKind(int kind);
    void setMultiShapeStyle(int marker);
    void setMultiShapePosition(float x, float y, float z);
    void setMultiShapeRotation(float x, float y, float z);
    void setMultiShapeSize(float x, float y, float z);
    void setMultiShapeRadii(float base, float top, float height);

    EntityDropBonus* getBonusTool() const { return p_bonus_drop_; }
    DropBuoyEntity* getBuoyTool() const { return p_buoy_drop_; }
    EntityDropCone* getConeTool() const { return p_cone_drop_; }
    EntityDropBox* getBoxTool() const { return p_box_drop_; }
    EntityDropMultiShape* getMultiShapeTool() const { return p_multi_shape_drop_; }

  private:
    EntityDropBonus* p_bonus_drop_ = nullptr;
    DropBuoyEntity* p_buoy_drop_ = nullptr;
    EntityDropCone* p_cone_drop_ = nullptr;
    EntityDropBox* p_box_drop_ = nullptr;
    EntityDropMultiShape* p_multi_shape_drop_ = nullptr;
    WorldManager* world_ = nullptr;
    bool enabled_ = false;
};
