// The advertising spots' per-tick measurement: 200 tracked spots in front of a camera, most of
// them seen, measured every tick. Reports the allocations per tick (must be 0).

#include "net/AdSpotManager.h"
#include "net/AdTrackingView.h"

#include "support/AllocationCount.h"
#include "support/FakeCamera.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct FakeView : AdTrackingView {
    qbtest::FakeCamera camera;
    Matrix4 clip;
    FakeView()
    {
        camera.lookAt(Point3D(0.0f, 0.0f, 10.0f), Point3D(0.0f, 0.0f, 0.0f));
        // The product is taken once, after the camera is placed. Moving the camera later would
        // leave projectToWindow on the old matrix while isPointInFrustum already follows the new
        // view.
        Matrix4::multiply(clip, camera.getProjectionMatrix(), camera.getViewMatrix());
    }
    // Must agree with the constructor's camera, which looks from z = 10 to the origin, straight
    // down negative z.
    Point3D getViewDirection() const override { return Point3D(0.0f, 0.0f, -1.0f); }
    bool isPointInFrustum(const Point3D& p) const override { return camera.containsPoint(p); }
    void projectToWindow(const Point3D& p, int width, int height, Point3D& window) const override
    {
        projectWithClipMatrix(clip, p, width, height, window);
    }
};

void BM_AdUpdateTracking200(benchmark::State& state)
{
    RefPtr<AdSpotManager> manager(new AdSpotManager);
    manager->setScreenSizeSource([](int& w, int& h) {
        w = 1280;
        h = 1024;
    });
    std::vector<RefPtr<AdSpot>> spots;
    for (int i = 0; i < 200; ++i) {
        spots.push_back(manager->addSpot("bench" + std::to_string(i), 52 + i, 5121200, 4));
        AdSpot& s = *spots.back();
        // A grid of 20 columns and 10 rows, staggered over seven depths: spot 27 stands at x = -3,
        // y = -4, z = -6.
        s.position.set(static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 5.0f,
                       -static_cast<float>(i % 7));
        s.facing.set(0.0f, 0.0f, -1.0f);
        s.width = s.height = 2.0f;
    }
    FakeView view;
    manager->updateTracking(view); // the periods start here
    // Read after the first updateTracking, so what that call allocates to start the periods stays
    // out of the per-tick figure.
    const long long before = qbbench::allocationCount();
    for (auto _ : state)
        manager->updateTracking(view);
    // Taken before the spots are removed, so the difference covers the timed loop only.
    state.counters["allocs/tick"] = benchmark::Counter(static_cast<double>(qbbench::allocationCount() - before) /
                                                       static_cast<double>(state.iterations()));
    // The vector's references keep each spot alive while the manager lets go of it.
    for (const RefPtr<AdSpot>& s : spots)
        manager->removeSpot(s.get());
}
BENCHMARK(BM_AdUpdateTracking200)->Unit(benchmark::kMicrosecond);

} // namespace
