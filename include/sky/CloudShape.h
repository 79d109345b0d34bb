#pragma once
// A cloud's shape: a union of boxes filled with a jittered grid of points, dense inside and
// thinning towards the borders under a noise-modulated falloff. The library holds the 23 named
// presets in the order world files refer to them by index.

#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <string>
#include <vector>

class CloudShape : public Referenced {
  public:
    // One particle: position in shape space, a spare float that stays 0, and the squared distance
    // from the shape's centre (20 bytes).
    struct Point {
        float x, y, z;
        float spare;
        float centreDistance2;
    };
    struct Part {
        Point3D min, max;
    };

    void addPart(const Point3D& min, const Point3D& max) { parts_.push_back({min, max}); }
    // Generates the points of every part, then the centre (mean of all points), each point's
    // squared distance from it and the bounding box of the points.
    void finish();

    int getNumParticles() const { return static_cast<int>(points_.size()); }
    const std::vector<Point>& getPoints() const { return points_; }
    const std::vector<Part>& getParts() const { return parts_; }
    const BoundingBox& getBox() const { return box_; }
    const Point3D& getCentre() const { return centre_; }

    // Index of the shape's first vertex in the cloud manager's particle buffer.
    int baseVertex = 0;
    float spacing = 1.0f;
    float densityThreshold = 0.0f;

  private:
    void generatePart(const Part& part);

    std::vector<Part> parts_;
    std::vector<Point> points_;
    BoundingBox box_;
    Point3D centre_{0.0f, 0.0f, 0.0f};
};

class CloudShapeLibrary {
  public:
    static constexpr int kPresetCount = 23;
    struct Entry {
        std::string name = "Standard";
        RefPtr<CloudShape> shape;
    };

    // The hub's library; null before the hub built it and after shut-down.
    static CloudShapeLibrary* instance();
    CloudShapeLibrary();
    ~CloudShapeLibrary();
    CloudShapeLibrary(const CloudShapeLibrary&) = delete;
    CloudShapeLibrary& operator=(const CloudShapeLibrary&) = delete;

    // Builds the 23 presets and appends them in library order.
    void createPresets();
    int size() const { return static_cast<int>(entries_.size()); }
    // The entry's name; an index outside the list throws std::out_of_range.
    const std::string& getName(int index) const { return entries_.at(static_cast<size_t>(index)).name; }
    // The entry's shape; an index outside the list throws std::out_of_range.
    CloudShape* getShape(int index) const { return entries_.at(static_cast<size_t>(index)).shape.get(); }

  private:
    std::vector<Entry> entries_;
};
