#pragma once
// Scripted services for the camera manager and its cameras: a settable update interval and
// screen, named targets (a rider double among them), and grounds made of functions (planes,
// ramps, fields) whose rays march along the surface.

#include "camera/Camera.h"
#include "camera/CameraServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cameratest {

// A ground y = f(x, z) over |x|, |z| <= extent; rays step along the surface and refine the hit.
class FunctionGround : public CameraGround {
  public:
    explicit FunctionGround(std::function<float(float, float)> f, float extent = 1e6f)
        : f_(std::move(f)), extent_(extent)
    {
    }
    bool height(float x, float z, float& h) const override
    {
        if (std::fabs(x) > extent_ || std::fabs(z) > extent_) {
            h = 0.0f;
            return false;
        }
        h = f_(x, z);
        return true;
    }
    bool pickRay(const Point3D& origin, const Point3D& direction, Point3D& hit) const override
    {
        ++rays;
        constexpr float kStep = 0.25f, kReach = 2000.0f;
        float h = 0.0f;
        if (!height(origin.x, origin.z, h))
            return false;
        float prevT = 0.0f;
        float prevAbove = origin.y - h;
        for (float t = kStep; t <= kReach; t += kStep) {
            const Point3D p = origin + direction * t;
            if (!height(p.x, p.z, h))
                return false;
            const float above = p.y - h;
            if (above <= 0.0f && prevAbove > 0.0f) {
                const float s = prevT + (t - prevT) * prevAbove / (prevAbove - above);
                hit = origin + direction * s;
                return true;
            }
            prevT = t;
            prevAbove = above;
        }
        return false;
    }
    mutable int rays = 0;

  private:
    std::function<float(float, float)> f_;
    float extent_;
};

class ScriptedServices : public CameraServices {
  public:
    int dt = 8;
    int width = 800, height = 600;
    std::map<std::string, CameraTarget> targets;
    const CameraGround* groundPtr = nullptr;
    InputEngine* inputEngine = nullptr;
    // The world's solids near the cameras (all handed out, whatever the reach), and a scripted
    // ray test for the world objects (none hit without one).
    std::vector<CameraSolid> solids;
    std::function<bool(const Point3D& origin, const Point3D& direction, float length, float& distance)> solidRay;

    int updateInterval() const override { return dt; }
    void screenSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    bool findTarget(const std::string& name, CameraTarget& out) override
    {
        auto it = targets.find(name);
        if (it == targets.end())
            return false;
        out = it->second;
        return true;
    }
    const CameraGround* ground() override { return groundPtr; }
    InputEngine* input() override { return inputEngine; }
    void solidsNear(const Point3D&, float, std::vector<CameraSolid>& out) override
    {
        out.insert(out.end(), solids.begin(), solids.end());
    }
    bool solidOnRay(const Point3D& origin, const Point3D& direction, float length, float& distance) override
    {
        return solidRay && solidRay(origin, direction, length, distance);
    }

    // A rider at p riding along travel (unit, horizontal) at the speed, in speed range r, in
    // regular stance with the board along the travel. A rider's forward axis points against its
    // travel (the chase camera looks along -forward).
    CameraTarget& rider(const std::string& name, const Point3D& p, const Point3D& travel, float speed, int r)
    {
        CameraTarget& t = targets[name];
        t.position = p;
        t.forward = -travel;
        t.up = Point3D(0.0f, 1.0f, 0.0f);
        t.right = t.up.cross(t.forward);
        t.isRider = true;
        t.rider.velocity = travel * speed;
        t.rider.speedRange = r;
        return t;
    }
};

// Scripted services with the actions, the camera mouse and the ray casts scripted too.
class ScriptedInputServices : public ScriptedServices {
  public:
    std::deque<std::string> actions;
    AbstractController* controller = nullptr;
    // Ray casts; without a script nothing is hit.
    std::function<bool(const Point3D& origin, const Point3D& direction, int type, Point3D& hit)> rayHit;
    std::function<bool(Point3D& position, const Point3D& direction, float distance)> terrainRay;

    bool isAction(const std::string& name) override
    {
        if (actions.empty() || actions.front() != name)
            return false;
        actions.pop_front();
        return true;
    }
    AbstractController* cameraController() override { return controller; }
    bool raycastHit(const Point3D& origin, const Point3D& direction, int type, Point3D& hit) override
    {
        return rayHit && rayHit(origin, direction, type, hit);
    }
    bool raycastTerrain(Point3D& position, const Point3D& direction, float distance) override
    {
        return terrainRay && terrainRay(position, direction, distance);
    }

    // A plain entity (not a rider) at p with the identity axes.
    CameraTarget& entity(const std::string& name, const Point3D& p)
    {
        CameraTarget& t = targets[name];
        t = CameraTarget();
        t.position = p;
        return t;
    }
};

// A manager over scripted services; its creation lines are swallowed.
struct CameraFixture : ::testing::Test {
    ScriptedServices services;
    std::unique_ptr<Camera> camera;

    void SetUp() override
    {
        testing::internal::CaptureStdout();
        camera = std::make_unique<Camera>(services);
        testing::internal::GetCapturedStdout();
    }

    // setCamID without its printed line.
    void select(int id)
    {
        testing::internal::CaptureStdout();
        camera->setCamID(id);
        testing::internal::GetCapturedStdout();
    }
};

// A manager whose services also script actions, the camera mouse and ray casts, for the cameras
// that read them.
struct CameraSetFixture : ::testing::Test {
    ScriptedInputServices services;
    std::unique_ptr<Camera> camera;

    void SetUp() override
    {
        testing::internal::CaptureStdout();
        camera = std::make_unique<Camera>(services);
        testing::internal::GetCapturedStdout();
    }
    template <class T> T& cam(int id)
    {
        T* c = dynamic_cast<T*>(camera->getCamera(id));
        EXPECT_NE(c, nullptr) << "camera " << id;
        return *c;
    }
    // What f printed on standard output.
    template <class F> std::string printed(F f)
    {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
    // Setup of camera id through the manager, its lines swallowed.
    void init(int id, float a = 0, float b = 0, float c = 0, float d = 0, float e = 0, float f = 0)
    {
        printed([&] { camera->initCamera(id, a, b, c, d, e, f); });
    }
    void updateQuietly(AbstractCamera& c, int times = 1)
    {
        printed([&] {
            for (int i = 0; i < times; ++i)
                c.Update();
        });
    }
};

inline bool finiteMatrix(const Matrix4& m)
{
    for (float v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

inline Point3D translationOf(const Matrix4& m)
{
    return Point3D(m.m[12], m.m[13], m.m[14]);
}

} // namespace cameratest
