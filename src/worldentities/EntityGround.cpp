/*
 * Gives entities two views of the world: ground queries passed on to a Terrain, and conversions
 * between world and window coordinates for a camera. Without a terrain, the height, normal and
 * surface queries describe a flat plane at height 0 and still succeed, while pickRay and
 * localPatch return false.
 */
#include "worldentities/EntityGround.h"

#include "gfx/ViewTransform.h"
#include "terrain/Terrain.h"

bool TerrainGround::pickRay(const Point3D& origin, const Point3D& direction, Point3D& hit) const
{
    if (!terrain_)
        return false;
    // The terrain expects the direction in the first three values and the origin in the last
    // three, the reverse of this method's parameters.
    const float ray[6] = {direction.x, direction.y, direction.z, origin.x, origin.y, origin.z};
    return terrain_->pickRay(ray, hit);
}

bool TerrainGround::height(float x, float z, float& h) const
{
    h = 0.0f;
    return terrain_ ? terrain_->getHeight(x, z, h) : true;
}

bool TerrainGround::normal(float x, float z, Point3D& n) const
{
    n.set(0.0f, 1.0f, 0.0f);
    return terrain_ ? terrain_->getNormal(x, z, n) : true;
}

Point3D TerrainGround::averagedNormal(const Point3D& p, float spacing) const
{
    return getAveragedTerrainNormal(terrain_, p, spacing);
}

bool TerrainGround::localPatch(float x, float z, int n, Point3D* out) const
{
    return terrain_ && terrain_->getLocalPatch(x, z, n, out);
}

bool TerrainGround::surfaceKind(float x, float z, std::uint8_t& kind) const
{
    kind = 0;
    return terrain_ ? terrain_->getSurfaceType(x, z, kind) : true;
}

bool TerrainGround::surface(float x, float z, std::uint8_t& kind, float& share) const
{
    kind = 0;
    // Set before the call, so without a terrain the caller gets kind 0 with a full share of 1.
    share = 1.0f;
    return terrain_ ? terrain_->getSurfaceType(x, z, kind, share) : true;
}

Matrix4 TerrainGround::slopeFrame(Point3D& p) const
{
    return getSlopeFrame(terrain_, p);
}

Matrix4 EntityCameraView::modelview() const
{
    // camera is the placement of the camera in the world; its inverse takes world points into eye
    // space.
    Matrix4 m = camera;
    m.invert();
    return m;
}

namespace {
ViewTransform transformOf(const EntityCameraView& v)
{
    // Built anew for each conversion, so a change to the view's matrices or viewport counts at the
    // next call.
    ViewTransform t;
    t.setMatrices(v.modelview(), v.projection);
    t.setViewport(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]);
    return t;
}
} // namespace

Point3D EntityCameraView::project(const Point3D& world) const
{
    Point3D out;
    transformOf(*this).project(world, out);
    return out;
}

Point3D EntityCameraView::unproject(const Point3D& window) const
{
    Point3D out;
    transformOf(*this).unproject(window, out);
    return out;
}

Point3D EntityCameraView::rayDirection(float windowX, float windowY) const
{
    return transformOf(*this).unprojectDirection(windowX, windowY, 0.1f);
}
