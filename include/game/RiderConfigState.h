#pragma once
// "RiderConfig": the camp's rider configurator. Entering it puts the posable rider figure
// "cconfig0" (entity type "CharConfig", actor "jorselect") beside the helicopter pad of the
// rider's camp, points camera 19 at it and opens the outfit editor; every tick it keeps the
// figure standing on the snow at the camp's place, fine-tuned by the "General" tweakables
// "JorryPosX:", "JorryPosY:", "JorryPosZ:" and "TotemYAW:". F6 flies the free camera. Leaving
// removes the figure and hides the editor; the editor's Ok and Cancel change to "MainMenu".
// Main thread only.

#include "game/CampScreens.h"
#include "states/GameState.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <memory>
#include <string>

class AbstractEntity;

class RiderConfigState : public GameState {
  public:
    static constexpr const char* kFigureType = "CharConfig";
    static constexpr const char* kFigureName = "cconfig0";
    static constexpr const char* kFigureActor = "jorselect";
    // The figure stands this far above the snow.
    static constexpr float kAboveSnow = 0.1f;

    // Where the figure stands at one camp (kinds 0..3).
    struct Placement {
        const char* baseName;
        Point3D entryOffset; // from the base, on entry
        Point3D tickOffset;  // from the base, every tick
        float yaw;           // radians about the vertical, every tick
    };
    // The camp of that kind, or null outside 0..3.
    static const Placement* placement(int kind);
    // The figure's place on a tick: base + offset with its height taken from the snow when the
    // terrain answers (hasGround), then the tweak added and kAboveSnow more on the height.
    static Point3D tickPosition(const Point3D& base, const Point3D& offset, bool hasGround, float ground,
                                const Point3D& tweak);

    // The tweakables' values, process-wide (0 at start).
    static Point3D tweakOffset();
    static float tweakYaw();
    static void setTweaks(const Point3D& offset, float yaw);

    // Registers the tweakables (once per process) and builds and hides the outfit editor.
    RiderConfigState();
    ~RiderConfigState() override;

    void onEnter(const std::string& previous) override;
    void onUpdate() override;
    void onLeave(const std::string& next) override;
    // Covered (the pause): the free camera is left, the figure stays.
    void onOverride(const std::string&) override { leaveFreeCamera(); }
    void onResume(const std::string&) override {}

    // F6: into the free camera (camera 2) or back to camera 19.
    void toggleFreeCamera();

    // The figure made by the latest entry while it is entered, else null.
    AbstractEntity* getFigure() const { return figure_.get(); }
    int getBaseKind() const { return baseKind_; }
    const std::string& getBaseName() const { return baseName_; }
    OutfitEditorScreen* getOutfitEditor() const { return editor_.get(); }

  private:
    // The figure at the origin, registered with the graphics engine and dressed with group 0's
    // first mesh set; null (logged once) while the figure's type is not registered.
    void createConfigEntity(const char* name, const char* actor);
    void removeConfigEntity();
    int readBaseKind() const;
    // The base entity's position, or the origin ("MISSING HELIBASE: <name>" each time).
    Point3D basePosition() const;
    void leaveFreeCamera();

    RefPtr<AbstractEntity> figure_;
    std::unique_ptr<OutfitEditorScreen> editor_;
    std::string baseName_;
    int baseKind_ = 0;
};
