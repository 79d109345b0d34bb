// The camera manager per tick: the chase camera following a rider over generated ground (springs,
// the 33-entry up history, one ground ray a tick), and the frustum test of 1000 boxes.

#include "camera/Cam3rd.h"
#include "camera/Camera.h"
#include "camera/CameraServices.h"
#include "data/TerrainStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "utils/Random.h"

#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// 513 samples a side enclose 512 cells, and 512 x 4 m gives the 2048 m.
constexpr unsigned kFieldSize = 513; // 2048 m at 4 m cells

// The default terrain set's ground; rays march half a cell at a time.
class FieldGround : public CameraGround {
  public:
    // Keeps a reference, so the field must outlive this object. The X extent serves both axes,
    // which suits the square field built here.
    explicit FieldGround(const HeightField& f) : field_(f), half_(0.5f * f.getExtentX()) {}
    bool height(float x, float z, float& h) const override
    {
        // Refuses points within 8 m of the border or beyond it: with a 2048 m extent, anything
        // past 1016 m from the centre on either axis. h is then left as it was.
        if (std::fabs(x) > half_ - 8.0f || std::fabs(z) > half_ - 8.0f)
            return false;
        // Callers use coordinates centred on the origin, while the field counts from its corner: x
        // = -1000 is looked up at 24.
        h = field_.getInterpolatedHeight(x + half_, z + half_);
        return true;
    }
    bool pickRay(const Point3D& o, const Point3D& d, Point3D& hit) const override
    {
        // With 4 m cells the step is 2 m, so a unit-length direction is sampled at 2, 4, ... 498
        // m: at most 249 height look-ups.
        const float step = 0.5f * field_.getCellSize();
        float h = 0.0f;
        for (float t = step; t < 500.0f; t += step) {
            const Point3D p = o + d * t;
            if (!height(p.x, p.z, h))
                return false;
            // The first sample at or under the ground is the hit, with no refinement back to the
            // surface, so it can lie up to one step too far along the ray.
            if (p.y <= h) {
                hit = p;
                return true;
            }
        }
        return false;
    }

  private:
    const HeightField& field_;
    float half_;
};

class BenchServices : public CameraServices {
  public:
    // Not owned; stays null unless the benchmark sets it.
    const CameraGround* groundPtr = nullptr;
    CameraTarget target;
    int updateInterval() const override { return 8; }
    void screenSize(int& w, int& h) const override
    {
        w = 1024;
        h = 768;
    }
    // Answers with the same target whatever the name, copied as it stands at the call.
    bool findTarget(const std::string&, CameraTarget& out) override
    {
        out = target;
        return true;
    }
    const CameraGround* ground() override { return groundPtr; }
};

const HeightField& field()
{
    static std::unique_ptr<HeightField> f;
    // Generated on the first call and then shared. The chase benchmark asks for it before its
    // loop, so generation is not timed.
    if (!f) {
        qbbench::QuietStdout quiet;
        f = std::make_unique<HeightField>(kFieldSize, kFieldSize);
        HeightFieldGenerator().generate(*f, TerrainStruct());
    }
    return *f;
}

} // namespace

static void BM_CameraUpdateChase(benchmark::State& state)
{
    FieldGround ground(field());
    BenchServices services;
    services.groundPtr = &ground;
    qbbench::QuietStdout quiet;
    Camera camera(services);
    camera.targetObjectName_ = "rider0";
    CameraTarget& t = services.target;
    t.isRider = true;
    t.rider.speedRange = 4;
    float angle = 0.0f;
    Point3D p(0, 0, 0);
    ground.height(p.x, p.z, p.y);
    t.position = p;
    camera.initCamera(CAM_3RD, 0, 0, 0, 0, 0, 0);
    camera.setCamID(CAM_3RD);
    for (auto _ : state) {
        // A slow circle of radius about 200 m at 12 m/s.
        angle += 0.0005f;
        // The radius is step over turn: 0.096 / 0.0005 = 192 m. Starting at the origin, the path
        // stays within 384 m of it, well inside the field.
        const Point3D dir(std::cos(angle), 0.0f, -std::sin(angle));
        p += dir * 0.096f;
        ground.height(p.x, p.z, p.y);
        t.position = p;
        t.forward = -dir;
        t.rider.velocity = dir * 12.0f;
        // The steering swings through a full cycle in about 251 ticks, some 2 s at 8 ms each.
        t.rider.steer = std::sin(angle * 50.0f);
        camera.update();
        benchmark::DoNotOptimize(camera.getCameraMatrix());
    }
}
BENCHMARK(BM_CameraUpdateChase);

static void BM_CameraClassifyBox1000(benchmark::State& state)
{
    BenchServices services;
    qbbench::QuietStdout quiet;
    Camera camera(services);
    camera.targetObjectName_ = "rider0";
    CamBlind view;
    view.lookAt(Point3D(0, 50, 0), Point3D(100, 20, -300));
    // The pose is set before the only update, so the timed loop tests every box against one fixed
    // view.
    camera.getCamera(CAM_WAYPOINT)->setCameraMatrix(view.cameraMatrix());
    camera.setCamID(CAM_WAYPOINT);
    camera.update();
    // Boxes of 8 m scattered over 2 km around the eye: some inside, many outside, a few straddling.
    std::vector<BoundingBox> boxes(1000);
    // The fixed seed scatters the boxes identically on each run, keeping results comparable.
    qb::Random random(12345);
    for (BoundingBox& b : boxes) {
        const float x = 2000.0f * random.nextUnit() - 1000.0f;
        const float z = 2000.0f * random.nextUnit() - 1000.0f;
        b.min = Point3D(x - 4, 0, z - 4);
        b.max = Point3D(x + 4, 8, z + 4);
    }
    for (auto _ : state) {
        int visible = 0;
        for (BoundingBox& b : boxes)
            visible += camera.classifyBox(b) != 0;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CameraClassifyBox1000);
