#pragma once
// The ground as the label, drop-point and UFO entities ask it: ray picks, heights, normals, the
// local vertex patch, the surface kind and the slope frame. The running game answers from the
// scene's terrain (TerrainGround); tests install grounds of their own through the world
// entities' services.

#include "utils/Math3D.h"

#include <cstdint>

class Terrain;

class EntityGround {
  public:
    virtual ~EntityGround() = default;
    // The first ground hit of the ray from origin along direction (need not be unit); false
    // without one.
    virtual bool pickRay(const Point3D& origin, const Point3D& direction, Point3D& hit) const = 0;
    // The ground height at (x, z); false off the field.
    virtual bool height(float x, float z, float& h) const = 0;
    // The stored normal of the vertex at or below-left of (x, z); false off the field.
    virtual bool normal(float x, float z, Point3D& n) const = 0;
    // The normal averaged over 5 x 5 points spacing apart around p, unit length.
    virtual Point3D averagedNormal(const Point3D& p, float spacing) const = 0;
    // The (2n)^2 world vertex positions around (x, z), row by row; false off the field.
    virtual bool localPatch(float x, float z, int n, Point3D* out) const = 0;
    // 0 snow, 1 rock, 2 ice; false off the field.
    virtual bool surfaceKind(float x, float z, std::uint8_t& kind) const = 0;
    // The kind with the share (0..1) of that kind around (x, z); a ground that keeps no shares
    // answers the whole neighbourhood as that kind.
    virtual bool surface(float x, float z, std::uint8_t& kind, float& share) const
    {
        share = 1.0f;
        return surfaceKind(x, z, kind);
    }
    // Puts p on the ground and returns the frame whose third axis points downhill.
    virtual Matrix4 slopeFrame(Point3D& p) const = 0;
};

// The ground of a terrain; a null terrain is hit nowhere, flat at height 0.
class TerrainGround : public EntityGround {
  public:
    explicit TerrainGround(const Terrain* terrain = nullptr) : terrain_(terrain) {}
    void setTerrain(const Terrain* terrain) { terrain_ = terrain; }
    bool pickRay(const Point3D& origin, const Point3D& direction, Point3D& hit) const override;
    bool height(float x, float z, float& h) const override;
    bool normal(float x, float z, Point3D& n) const override;
    Point3D averagedNormal(const Point3D& p, float spacing) const override;
    bool localPatch(float x, float z, int n, Point3D* out) const override;
    bool surfaceKind(float x, float z, std::uint8_t& kind) const override;
    bool surface(float x, float z, std::uint8_t& kind, float& share) const override;
    Matrix4 slopeFrame(Point3D& p) const override;

  private:
    const Terrain* terrain_;
};

// The camera of the last frame, held explicitly so that entities project and un-project without
// asking GL: the camera placement (its inverse is the model-view matrix), the projection, the
// viewport (x, y, width, height), the eye, the camera's unit back axis (opposite to the view
// direction) and up axis, and the eye's movement over the camera's last update.
struct EntityCameraView {
    Matrix4 camera;
    Matrix4 projection;
    int viewport[4] = {0, 0, 0, 0};
    Point3D eye;
    Point3D back{0.0f, 0.0f, 1.0f};
    Point3D up{0.0f, 1.0f, 0.0f};
    Point3D movement;

    // The model-view matrix (the camera placement inverted).
    Matrix4 modelview() const;
    // World point -> window point as gluProject gives it (y from the bottom, z the depth).
    Point3D project(const Point3D& world) const;
    // Window point (y from the bottom, z the depth 0..1) -> world point, as gluUnProject.
    Point3D unproject(const Point3D& window) const;
    // The unit direction of the view ray through a window point (y from the bottom), exact to
    // float precision however far the camera is from the origin.
    Point3D rayDirection(float windowX, float windowY) const;
};
