#pragma once
// Keeps a 2-D GUI window glued to a point of the world ("HudEntity"): every tick, while active,
// it projects its anchor (plus the window offset) with the last frame's camera, moves the window
// there (y counted from the top) and shows it only while the entity is in front of the camera
// and no terrain lies between. The window belongs to its HUD owner; the entity never creates or
// destroys it. With debug output it prints its computations and draws a wireframe box (half
// extents 30) at the anchor.

#include "entity/AbstractEntity.h"
#include "world/WorldEntities.h"

namespace Frost {
class Window;
}

class HudEntity : public AbstractEntity, public HudEntityControl {
  public:
    // A terrain hit within this distance of the entity counts as the entity itself.
    static constexpr float kVisibleRange = 0.2f;

    HudEntity();
    ~HudEntity() override;
    QB_ENTITY_TYPE(HudEntity, "HudEntity")

    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override;
    void Render() override;

    void setWindow(Frost::Window* window) override { window_ = window; }
    void setWindowOffset(float x, float y, float z) override { windowOffset_.set(x, y, z); }
    void setActive(bool on) override { active_ = on; }
    void setDebugOutput(bool on) { debugOutput_ = on; }
    // Anchor and entity position.
    void setAnchor(float x, float y, float z);

    Frost::Window* getWindow() const { return window_; }
    bool isActive() const { return active_ != 0; }
    bool hasDebugOutput() const { return debugOutput_ != 0; }
    const Point3D& getAnchor() const { return anchor_; }
    const Point3D& getWindowOffset() const { return windowOffset_; }
    const Point3D& getBoxSize() const { return boxSize_; }

  private:
    Frost::Window* window_ = nullptr;
    unsigned char active_ = 0;
    unsigned char debugOutput_ = 0;
    Point3D anchor_;
    Point3D boxSize_{30.0f, 30.0f, 30.0f};
    Point3D boxRotation_;
    Point3D windowOffset_;
};
