// The challenge browser's refresh over a large course library: indexing every course into the
// five sort indices, sorting by height and filling the list (cells, colours, row codes).

#include "data/CourseIO.h"
#include "net/NetClient.h"
#include "ui/screens/ChallengeBrowser.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Answers the browser without a running game: the given library, no net client, a launcher count
// of -1 and no slope frame. It keeps only a reference, so the library must outlive it.
class BenchServices : public ChallengeBrowserServices {
  public:
    explicit BenchServices(CourseIO& library) : library_(library) {}
    CourseIO* courses() override { return &library_; }
    NetClient* netClient() override { return nullptr; }
    int launcherCourseCount() override { return -1; }
    void saveSetupRecord() override {}
    bool hasPendingStateCommands() override { return false; }
    void popState() override {}
    bool terrainSlopeFrame(const Point3D&, Matrix4&) override { return false; }

  private:
    CourseIO& library_;
};

void BM_ChallengeBrowser_Refresh(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    // Declared before the library, so it is destroyed after it and also silences anything the
    // library prints on its way out.
    qbbench::QuietStdout quiet;
    const int count = static_cast<int>(state.range(0));
    CourseIO library;
    for (int i = 0; i < count; ++i) {
        CourseStruct record;
        record.course_id = i;
        record.course_name = "Course " + std::to_string(i);
        // 7919 shares no factor with 3000, so up to 3000 courses get distinct heights out of
        // order: course 1 gets 1919.25, course 2 gets 838.25.
        record.height_diff = static_cast<float>((i * 7919) % 3000) + 0.25f;
        record.best_playername = "Rider" + std::to_string(i % 37);
        // The product fits a 32-bit int up to course 20505; the argument below stops at 1000.
        record.best_time = 30000 + (i * 104729) % 300000;
        record.total_runs = i % 50;
        library.addServerCourse(record);
    }
    MessageQueue queue;
    BenchServices services(library);
    RefPtr<ChallengeBrowser> browser(new ChallengeBrowser(queue, services));
    browser->build();
    browser->hideAll();
    for (auto _ : state) {
        browser->refresh();
        benchmark::DoNotOptimize(browser->getRowCodes().data());
    }
    // Read after the loop: the row codes left by the last refresh.
    state.counters["rows"] = static_cast<double>(browser->getRowCodes().size());
    browser->shutDown();
}

BENCHMARK(BM_ChallengeBrowser_Refresh)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
