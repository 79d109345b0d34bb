#pragma once
// The editor's scratch pad in the 3-D view ("DebugEntity"): a list of small coloured spheres
// (radius 2 times their scale, with a transform) and one wireframe box (half extents 3 around
// the Init position). It draws only while enabled, and nothing until the first clearShapes or
// addShape has run.

#include "entity/AbstractEntity.h"

#include <memory>
#include <string>
#include <vector>

class DebugEntity : public AbstractEntity {
  public:
    static constexpr float kSphereRadius = 2.0f;

    // What callers pass to addShape.
    struct ShapeDesc {
        Point3D position;
        Point3D rotation; // degrees about x, y, z
        Point3D scale{1.0f, 1.0f, 1.0f};
        float colour[3] = {1.0f, 1.0f, 1.0f};
        int kind = 0;      // stored, not drawn
        std::string label; // stored, not drawn
    };

    DebugEntity();
    ~DebugEntity() override;
    QB_ENTITY_TYPE(DebugEntity, "DebugEntity")

    void Init(const char* name, float x, float y, float z) override;
    void FrameMove() override;
    void Render() override;

    void setEnabled(bool on) { enabled_ = on; }
    void clearShapes();
    void addShape(ShapeDesc desc);

    // True when Render draws (enabled, and the list is not being changed or never was set).
    bool isDrawing() const { return enabled_ && !busy_; }
    size_t shapeCount() const { return shapes_.size(); }
    const ShapeDesc& shape(size_t i) const { return shapes_[i]->desc; }
    const Point3D& getBoxPosition() const { return boxPosition_; }
    const Point3D& getBoxSize() const { return boxSize_; }

  private:
    struct Shape;
    Point3D boxRotation_;
    Point3D boxSize_{3.0f, 3.0f, 3.0f};
    Point3D boxPosition_;
    std::vector<std::unique_ptr<Shape>> shapes_;
    unsigned char busy_ = 1;
    unsigned char enabled_ = 0;

    struct Shape {
        ShapeDesc desc;
        void* quadric = nullptr; // GLUquadric
        ~Shape();
    };
};
