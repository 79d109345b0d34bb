#pragma once
// A terrain as the particle systems' ground and the test camera as their view, under a fixed
// afternoon light and a light breeze: the world the picture tests of sprays, snowfall and the
// helicopter's downwash draw in.

#include "particles/ParticleWorld.h"
#include "terrain/Terrain.h"

#include "FakeCamera.h"

namespace qbtest {

class MountainWorld : public ParticleWorld {
  public:
    MountainWorld(int width, int height) : width_(width), height_(height) {}

    Terrain* terrain = nullptr;
    FakeCamera* camera = nullptr;

    int updateInterval() const override { return 8; }
    Point3D lightColour() const override { return Point3D(1.0f, 0.97f, 0.9f); }
    Point3D daylightColour() const override { return Point3D(1.0f, 0.96f, 0.92f); }
    Point3D windVector() const override { return Point3D(0.6f, 0.0f, 0.2f); }
    Point3D lightDirection() const override { return Point3D(-0.5f, -0.7f, -0.5f).unit(); }
    bool groundHeight(float x, float z, float& h) const override { return terrain->getHeight(x, z, h); }
    bool groundNormal(float x, float z, Point3D& n) const override { return terrain->getNormal(x, z, n); }
    bool groundRayHit(const Point3D& origin, Point3D& hit) const override
    {
        float h = 0.0f;
        if (!terrain->getHeight(origin.x, origin.z, h))
            return false;
        hit.set(origin.x, h, origin.z);
        return true;
    }
    Matrix4 cameraMatrix() const override { return camera->getCameraMatrix(); }
    Matrix4 viewMatrix() const override { return camera->getViewMatrix(); }
    void screenSize(int& w, int& h) const override
    {
        w = width_;
        h = height_;
    }

  private:
    int width_;
    int height_;
};

} // namespace qbtest
