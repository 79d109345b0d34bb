#pragma once
// The fake game's pointer, button, cursor, camera, course names and message list over the running
// game's physics ray, terrain, surface database and fog of war: the drop tools picking on a real
// world while the caller says where the pointer is. Installed for its lifetime, like the fake.

#include "editor/DropToolFakes.h"

namespace droptest {

class LiveGroundServices : public FakeDropServices {
  public:
    // game: the services that answer the ground's questions (take them before constructing this,
    // while they are still the running game's).
    explicit LiveGroundServices(DropToolServices& game) : game_(game) {}

    void castRay(const Point3D& origin, const Point3D& direction) override { game_.castRay(origin, direction); }
    bool getTerrainHit(Point3D& point, float& distance) override { return game_.getTerrainHit(point, distance); }
    bool getBuoyHit(Point3D& point, std::string& course, int& number) override
    {
        return game_.getBuoyHit(point, course, number);
    }
    bool pickTerrain(const Point3D& origin, const Point3D& direction, Point3D& hit) override
    {
        return game_.pickTerrain(origin, direction, hit);
    }
    int getSurfaceType(float x, float z) override { return game_.getSurfaceType(x, z); }
    bool getFogCell(float x, float z, int& fx, int& fy) override { return game_.getFogCell(x, z, fx, fy); }
    void clearFog(float x, float z) override { game_.clearFog(x, z); }
    bool hasTerrain() override { return game_.hasTerrain(); }
    TerrainProjection* getTerrainProjection() override { return game_.getTerrainProjection(); }

  protected:
    DropToolServices& game_;
};

} // namespace droptest
