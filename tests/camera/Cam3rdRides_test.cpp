// Never under the snow: a rider double rides a table of paths over generated ground (the default
// terrain set and a steep bumpy field) while the manager runs the chase camera, with transitions
// to and from it. After every update the eye stands at least 1 above the ground under it (0.3
// while a transition blends), and the matrices and planes are finite.

#include "camera/Cam3rd.h"

#include "data/TerrainStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"

#include "CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace cameratest;

namespace {

constexpr unsigned kFieldSize = 257; // 1024 m at 4 m cells

// The ground of a height field centred on the origin, without its outermost cells.
FunctionGround fieldGround(const HeightField& field)
{
    const float half = 0.5f * field.getExtentX();
    return FunctionGround([&field, half](float x, float z) { return field.getInterpolatedHeight(x + half, z + half); },
                          half - 2.0f * field.getCellSize());
}

const HeightField& defaultSetField()
{
    static std::unique_ptr<HeightField> field;
    if (!field) {
        field = std::make_unique<HeightField>(kFieldSize, kFieldSize);
        HeightFieldGenerator gen;
        testing::internal::CaptureStdout();
        gen.generate(*field, TerrainStruct());
        testing::internal::GetCapturedStdout();
    }
    return *field;
}

// About 40 degrees down towards +z, with bumps, a crest line and a wall rising across the slope.
const HeightField& steepField()
{
    static std::unique_ptr<HeightField> field;
    if (!field) {
        field = std::make_unique<HeightField>(kFieldSize, kFieldSize);
        for (unsigned r = 0; r < kFieldSize; ++r)
            for (unsigned c = 0; c < kFieldSize; ++c) {
                const float x = 4.0f * c - 512.0f, z = 4.0f * r - 512.0f;
                float h = -0.85f * z + 6.0f * std::sin(x / 23.0f) * std::cos(z / 17.0f);
                h += 25.0f * std::exp(-(z - 100.0f) * (z - 100.0f) / 200.0f); // crest
                h += 60.0f / (1.0f + std::exp(-(z - 300.0f) / 8.0f));         // wall ahead
                field->setHeight(c, r, h + 1000.0f, false);
            }
        testing::internal::CaptureStdout();
        field->update();
        testing::internal::GetCapturedStdout();
    }
    return *field;
}

// One path: the travel direction and speed (m/s) and speed range at time t seconds.
struct Path {
    const char* name;
    std::function<Point3D(float)> direction;
    std::function<float(float)> speed;
    int speedRange;
};

Point3D heading(float angle)
{
    return Point3D(std::sin(angle), 0.0f, std::cos(angle));
}

const Path kPaths[] = {
    {"fall line", [](float) { return heading(0.0f); }, [](float) { return 15.0f; }, 4},
    {"traverse", [](float) { return heading(1.5708f); }, [](float) { return 8.0f; }, 2},
    {"hairpin",
     [](float t) {
         return heading(std::fmod(t, 6.0f) < 3.0f ? 3.1416f * t / 3.0f : 3.1416f * (6.0f - std::fmod(t, 6.0f)) / 3.0f);
     },
     [](float) { return 10.0f; }, 3},
    {"stop", [](float) { return heading(0.3f); }, [](float t) { return std::max(0.0f, 12.0f - 4.0f * t); }, 1},
    {"crest and rise at speed", [](float) { return heading(0.05f); }, [](float) { return 25.0f; }, 5},
};

struct Ride : CameraFixture {
    // Rides the path for ticks updates from start; checks the eye after each.
    void ride(const FunctionGround& ground, const Path& path, const Point3D& start, int ticks)
    {
        services.groundPtr = &ground;
        camera->targetObjectName_ = "rider0";
        Point3D p = start;
        float h = 0.0f;
        ground.height(p.x, p.z, h);
        p.y = h;
        services.rider("rider0", p, path.direction(0.0f), path.speed(0.0f), path.speedRange);
        camera->initCamera(CAM_3RD, 0, 0, 0, 0, 0, 0);
        // Start from a still view high above the start, blending into the chase camera.
        CamBlind still;
        still.lookAt(p + Point3D(0, 40, -40), p);
        camera->getCamera(CAM_WAYPOINT)->setCameraMatrix(still.cameraMatrix());
        select(CAM_WAYPOINT);
        testing::internal::CaptureStdout();
        camera->startTransition(CAM_3RD, 1500);
        float t = 0.0f;
        for (int i = 0; i < ticks; ++i) {
            if (i == ticks - 200)
                camera->startTransition(CAM_WAYPOINT, 1000); // and away from it again
            t += services.dt / 1000.0f;
            const Point3D dir = path.direction(t);
            const float speed = path.speed(t);
            p += dir * (speed * services.dt / 1000.0f);
            if (!ground.height(p.x, p.z, h))
                break;
            p.y = h;
            CameraTarget& target = services.targets["rider0"];
            target.position = p;
            target.forward = -dir;
            target.rider.velocity = dir * speed;
            target.rider.steer = std::sin(t);
            target.rider.driftFactor = 0.3f * std::fabs(std::cos(t));
            target.rider.ragdollUp = Point3D(0.2f * std::sin(t * 3), 1.0f, 0.0f).unit();
            camera->update();
            check(ground, path.name, i);
            if (HasFailure())
                break;
        }
        testing::internal::GetCapturedStdout();
    }

    void check(const FunctionGround& ground, const char* name, int tick)
    {
        const Point3D eye = camera->getEyePosition();
        ASSERT_TRUE(finiteMatrix(camera->getCameraMatrix())) << name << " tick " << tick;
        for (int i = 0; i < Camera::PLANE_COUNT; ++i)
            for (int k = 0; k < 4; ++k)
                ASSERT_TRUE(std::isfinite(camera->getPlane(i)[k])) << name << " tick " << tick;
        float h = 0.0f;
        if (!ground.height(eye.x, eye.z, h))
            return;
        const bool chasing = camera->getCamID() == CAM_3RD;
        const bool blending = camera->isTransitionRunning();
        if (chasing) {
            ASSERT_GE(eye.y, h + 1.0f - 1e-3f) << name << " tick " << tick << " dt " << services.dt;
        } else if (blending) {
            ASSERT_GE(eye.y, h + 0.3f - 1e-3f) << name << " tick " << tick << " dt " << services.dt;
        }
    }
};

} // namespace

TEST_F(Ride, NeverUnderTheSnowOnTheDefaultTerrain)
{
    FunctionGround ground = fieldGround(defaultSetField());
    for (int dt : {8, 24})
        for (const Path& path : kPaths) {
            services.dt = dt;
            ride(ground, path, Point3D(-100, 0, -300), dt == 8 ? 900 : 400);
        }
}

TEST_F(Ride, NeverUnderTheSnowOnASteepField)
{
    FunctionGround ground = fieldGround(steepField());
    int lifted = 0;
    for (int dt : {8, 24})
        for (const Path& path : kPaths) {
            services.dt = dt;
            ride(ground, path, Point3D(10, 0, 0), dt == 8 ? 900 : 600);
            lifted += static_cast<Cam3rd*>(camera->getCamera(CAM_3RD))->getOcclusionTime() > 0;
        }
    // The crest and the wall hide the ground ahead at some point of the fast rides.
    EXPECT_GT(lifted, 0);
}
