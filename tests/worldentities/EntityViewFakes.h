#pragma once
// What the unit tests of the label, drop-point and UFO entities stand in for the game: a ground
// of their own (a plane, or answers the test scripts), the last frame's camera (at the origin
// looking along -z with a 60-degree projection over 640 x 480), a toolkit window that records
// its calls, and a scene look-up of named stand-in entities. Restored when the scope ends.

#include "entity/EntityFactory.h"
#include "services/MessageQueue.h"
#include "worldentities/WorldEntityServices.h"

#include "frostgui/core/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace entitytest {

inline ::testing::AssertionResult samePoint(const Point3D& a, const Point3D& b, float tolerance = 1e-3f)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

struct FakeGround : EntityGround {
    float planeHeight = 0.0f;
    Point3D storedNormal{0.0f, 1.0f, 0.0f};
    Point3D averaged{0.0f, 1.0f, 0.0f};
    std::uint8_t kind = 0;
    float share = 1.0f; // of the kind around the point
    // When set, answers every pick instead of the plane.
    std::function<bool(const Point3D& origin, const Point3D& direction, Point3D& hit)> pick;
    // When set, the stored normal at (x, z).
    std::function<Point3D(float x, float z)> normalAt;
    // When set, the surface at (x, z) instead of kind and share everywhere.
    std::function<void(float x, float z, std::uint8_t& kind, float& share)> surfaceAt;

    bool pickRay(const Point3D& o, const Point3D& d, Point3D& hit) const override
    {
        if (pick)
            return pick(o, d, hit);
        if (std::fabs(d.y) < 1e-6f)
            return false;
        const float t = (planeHeight - o.y) / d.y;
        if (t < 0.0f)
            return false;
        hit = o + d * t;
        return true;
    }
    bool height(float, float, float& h) const override
    {
        h = planeHeight;
        return true;
    }
    bool normal(float x, float z, Point3D& n) const override
    {
        n = normalAt ? normalAt(x, z) : storedNormal;
        return true;
    }
    Point3D averagedNormal(const Point3D&, float) const override { return averaged; }
    bool localPatch(float x, float z, int n, Point3D* out) const override
    {
        for (int i = -n; i < n; ++i)
            for (int j = -n; j < n; ++j)
                out[(i + n) * 2 * n + (j + n)] = Point3D(x + j, planeHeight, z + i);
        return true;
    }
    bool surfaceKind(float, float, std::uint8_t& k) const override
    {
        k = kind;
        return true;
    }
    bool surface(float x, float z, std::uint8_t& k, float& s) const override
    {
        k = kind;
        s = share;
        if (surfaceAt)
            surfaceAt(x, z, k, s);
        return true;
    }
    Matrix4 slopeFrame(Point3D& p) const override
    {
        p.y = planeHeight;
        return Matrix4();
    }
};

// A window that counts the calls the entities make.
struct RecordingWindow : Frost::Window {
    RecordingWindow() : Frost::Window(nullptr, "") {}
    Frost::Vector2 defaultSize() const override { return Frost::Vector2(100, 20); }
    void loadLook(const std::string&, const std::string&) override {}
    void draw() override {}
    void onShow() override { ++shows; }
    void onHide() override { ++hides; }
    void onMove() override { ++moves; }
    int shows = 0, hides = 0, moves = 0;
};

// The camera's vertical field of view (60 degrees), in radians.
constexpr float kViewFieldOfView = 3.14159265f / 3.0f;

// Named stand-ins found through EntityFactory::findEntity.
inline std::map<std::string, AbstractEntity*>& namedEntities()
{
    static std::map<std::string, AbstractEntity*> entities;
    return entities;
}

// Installs the fakes; everything is restored when it ends.
struct ViewScope {
    WorldEntityServices saved = worldEntityServices();
    EntityLookup savedLookup = getEntityLookup();
    FakeGround ground;
    EntityCameraView view;
    std::vector<RefPtr<GSMessage>> posted;

    ViewScope()
    {
        view.projection.perspective(kViewFieldOfView, 640.0f / 480.0f, 1.0f, 10000.0f);
        view.viewport[2] = 640;
        view.viewport[3] = 480;
        WorldEntityServices& s = worldEntityServices();
        s.ground = [this]() -> const EntityGround* { return &ground; };
        s.cameraView = [this](EntityCameraView& v) {
            v = view;
            return true;
        };
        s.cameraMatrix = [this](Matrix4& m) {
            m = view.camera;
            return true;
        };
        s.addToScene = [](AbstractEntity* e) {
            namedEntities()[e->getName()] = e;
            return true;
        };
        s.postMessage = [this](GSMessage* m) { posted.push_back(RefPtr<GSMessage>(m)); };
        s.milliseconds = [this] { return clock; };
        s.updateIntervalMs = [] { return 8; };
        setEntityLookup([](const std::string& name) -> AbstractEntity* {
            auto it = namedEntities().find(name);
            return it == namedEntities().end() ? nullptr : it->second;
        });
    }
    ~ViewScope()
    {
        namedEntities().clear();
        setEntityLookup(savedLookup);
        worldEntityServices() = saved;
    }
    // Eye at e looking along -z (back +z).
    void placeEye(const Point3D& e)
    {
        view.camera = Matrix4();
        view.camera.m[12] = e.x;
        view.camera.m[13] = e.y;
        view.camera.m[14] = e.z;
        view.eye = e;
        view.back = Point3D(0.0f, 0.0f, 1.0f);
    }
    uint32_t clock = 1000;
};

} // namespace entitytest
