/*
 * Lets a test drive the drop tools step by step without a running game. The test sets public
 * fields for pointer, eye, buttons and buoys, runs a tool, then reads the counters, posted
 * messages and recorded matrices. While a services object lives it is the one installed for the
 * tools, so it has to outlive their calls. Casting a ray only stores it, and the terrain query
 * that follows works out its hit from the stored ray.
 */
#pragma once
// A fake game for the drop tools: a camera looking straight down from an eye the test places, a
// flat terrain at y = 0 with a rock strip (100 <= x < 200), a 16-unit fog map over 0..4096,
// buoys the ray meets when the test says so, and a race editor that records what the tools ask.

#include "editor/DropToolServices.h"
#include "editor/EditorComponents.h"
#include "services/MessageQueue.h"
#include "utils/Referenced.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace droptest {

class FakeDropServices : public DropToolServices {
  public:
    FakeDropServices() { previous_ = setDropToolServices(this); }
    // Puts back whatever was installed before, so nested fakes must be destroyed in reverse order
    // of creation.
    ~FakeDropServices() override { setDropToolServices(previous_); }

    // Places the eye straight above (x, z) at height h, looking down.
    void eyeAbove(float x, float z, float h)
    {
        eye = Point3D(x, h, z);
        Matrix4 viewMatrix;
        // The up vector is -z because the view runs along -y; an up vector along y would be
        // parallel to it and leave the view without a defined roll.
        viewMatrix.lookAt(eye, Point3D(0.0f, 0.0f, -1.0f), Point3D(x, 0.0f, z));
        camera = viewMatrix;
        // lookAt gives the world-to-view matrix, while getView() hands out the camera's placement
        // in the world, its inverse.
        camera.invert();
    }

    void getPointer(float& x, float& y) override
    {
        x = px;
        y = py;
    }
    bool isLeftButtonHeld() override { return leftHeld; }
    bool isMouseOverGui() override { return overGui; }
    void setCursor(int kind) override { cursor = kind; }
    bool getView(ViewRayInput& view) override
    {
        view.camera = camera;
        // The 4:3 aspect matches the 640 by 480 size below; change them together or pointer rays
        // will be skewed.
        view.projection.perspective(1.0f, 4.0f / 3.0f, 1.0f, 10000.0f);
        view.width = 640;
        view.height = 480;
        return true;
    }
    Point3D getEyePosition() override { return eye; }
    // Fixed downwards: a test that sets camera directly does not change this answer.
    Point3D getViewDirection() override { return Point3D(0.0f, -1.0f, 0.0f); }

    void castRay(const Point3D& o, const Point3D& d) override
    {
        rayOrigin = o;
        rayDirection = d;
        ++rays;
    }
    bool getTerrainHit(Point3D& point, float& distance) override
    {
        Point3D hit;
        if (!groundHit(rayOrigin, rayDirection, hit))
            return false;
        point = hit;
        // Measured between the two points, so the distance is right even if the ray direction is
        // not of unit length.
        distance = std::sqrt((hit - rayOrigin).magsquared());
        return true;
    }
    bool getBuoyHit(Point3D& point, std::string& course, int& number) override
    {
        // An empty course name means no buoy under the pointer; the stored ray is not consulted.
        if (buoyCourse.empty())
            return false;
        point = buoyPoint;
        course = buoyCourse;
        number = buoyNumber;
        return true;
    }
    bool pickTerrain(const Point3D& o, const Point3D& d, Point3D& hit) override
    {
        // Counted before the hit test, so misses count too. This pick uses its own ray and leaves
        // the stored one alone.
        ++picks;
        return groundHit(o, d, hit);
    }
    int getSurfaceType(float x, float) override { return (x >= 100.0f && x < 200.0f) ? 1 : 0; }
    bool getFogCell(float x, float z, int& fx, int& fy) override
    {
        // Checked before the conversion because int() cuts towards zero: x = -8 would otherwise
        // land in cell 0. The upper edge is excluded, so the last cell is 255.
        if (x < 0.0f || z < 0.0f || x >= 4096.0f || z >= 4096.0f)
            return false;
        fx = int(x / 16.0f);
        fy = int(z / 16.0f);
        return true;
    }
    void clearFog(float x, float z) override
    {
        ++fogWrites;
        // An off-map write raises both counters, so fogWrites remains the total.
        if (x < 0.0f || z < 0.0f || x >= 4096.0f || z >= 4096.0f)
            ++offMapFogWrites;
    }
    bool hasTerrain() override { return true; }
    TerrainProjection* getTerrainProjection() override { return projection; }
    bool getCourseName(int index, std::string& name) override
    {
        if (index < 0 || index >= int(courses.size()))
            return false;
        name = courses[size_t(index)];
        return true;
    }
    // The RefPtr keeps the message alive for the test to inspect after the tool has returned.
    void post(GSMessage* message) override { posted.emplace_back(message); }

    // Picks the posted messages of one type, in posting order. The pointers are borrowed from
    // posted and last only as long as its entries.
    template <class M> std::vector<M*> postedOf()
    {
        std::vector<M*> out;
        for (auto& m : posted)
            if (M* typed = m->as<M>())
                out.push_back(typed);
        return out;
    }

    float px = 0.5f, py = 0.5f;
    bool leftHeld = false;
    bool overGui = false;
    bool groundMissing = false;
    int cursor = -1;
    Point3D eye;
    Matrix4 camera;
    Point3D rayOrigin, rayDirection;
    int rays = 0, picks = 0, fogWrites = 0, offMapFogWrites = 0;
    std::string buoyCourse;
    Point3D buoyPoint;
    int buoyNumber = 0;
    std::vector<std::string> courses;
    std::vector<RefPtr<GSMessage>> posted;
    TerrainProjection* projection = nullptr;

  private:
    bool groundHit(const Point3D& o, const Point3D& d, Point3D& hit) const
    {
        // A level ray would divide by zero below, and a rising one never comes down to the ground.
        if (groundMissing || d.y >= 0.0f)
            return false;
        // Solves o.y + t * d.y = 0. From height 100 with direction (0.5, -1, 0), t is 100 and the
        // hit lies 50 further along x.
        const float t = -o.y / d.y;
        hit = Point3D(o.x + d.x * t, 0.0f, o.z + d.z * t);
        return true;
    }
    DropToolServices* previous_ = nullptr;
};

// Records what the tools ask of the race editor; a bonus drop switches the bonus tool off, as the
// race editor does through the drop guard.
class RecordingRace : public EditorRace {
  public:
    bool hasRace() const override { return raceOpen; }
    int getCurrent() const override { return current; }
    bool canInsertBuoy(const Matrix4&) override
    {
        ++canInsertAsks;
        return acceptBuoys;
    }
    bool insertBuoy(const Matrix4& m) override
    {
        // Recorded before the answer, so a refused buoy appears in the list as well.
        inserted.push_back(m);
        return acceptBuoys;
    }
    void addBonus(const Matrix4& m) override
    {
        // The hook runs before the matrix is stored, so a callback that looks at bonuses does not
        // yet see this one.
        if (onBonus)
            onBonus();
        bonuses.push_back(m);
    }

    bool raceOpen = false;
    int current = -1;
    bool acceptBuoys = true;
    int canInsertAsks = 0;
    std::vector<Matrix4> inserted;
    std::vector<Matrix4> bonuses;
    std::function<void()> onBonus;
};

} // namespace droptest
