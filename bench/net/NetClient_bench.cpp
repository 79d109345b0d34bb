// The online client's costs to the game: the main thread's share of a course check (the
// accepted records replace the course library's server list in one main-thread task), and the
// processor time the server polling loop takes while it is locked.
#include "data/CourseIO.h"
#include "net/NetMessages.h"
#include "net/OnlineNetClient.h"

#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<CourseStruct> serverRecords(int count)
{
    std::vector<CourseStruct> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CourseStruct& r = records[static_cast<std::size_t>(i)];
        r.course_id = i;
        r.course_name = "Server Ridge " + std::to_string(i);
        r.terrain_name = "test7";
        r.best_playername = "Vandel Rook";
        r.height_diff = 100.0f + static_cast<float>(i);
        r.from_server = true;
    }
    return records;
}

void BM_ApplyCourseCheck(benchmark::State& state)
{
    const std::vector<CourseStruct> records = serverRecords(static_cast<int>(state.range(0)));
    CourseIO library;
    for (auto _ : state) {
        // Built on the worker: outside the figure.
        state.PauseTiming();
        std::vector<CourseIO::Entry> entries;
        entries.reserve(records.size());
        for (const CourseStruct& r : records)
            entries.push_back(CourseIO::makeServerEntry(r));
        state.ResumeTiming();
        // The main thread's task: the swap, then the previous list goes with the task.
        benchmark::DoNotOptimize(OnlineNetClient::applyCourseCheck(library, entries));
        entries.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ApplyCourseCheck)->Arg(1000)->Unit(benchmark::kMillisecond);

// Boxes nobody sees: the polling loop only writes the information line.
class SilentView : public NetClientView {
  public:
    void createConnectionWindows(CancelHandler) override {}
    void createActionWindows(CancelHandler) override {}
    void setTitle(NetBox, const std::string&) override {}
    void setMainLine(NetBox, const std::string&) override {}
    void setSecondLine(NetBox, const std::string&) override {}
    void setButtonText(NetBox, int) override {}
    void hideButton(NetBox) override {}
    void setProgress(NetBox, float) override {}
    void show(NetBox) override {}
    void hide(NetBox) override {}
    void showInfo(bool) override {}
    void setInfoText(const std::string&) override {}
};

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The share of one core the process uses while the polling loop runs locked and this thread
// sleeps: the loop's own cost ("core_percent", to stay under 5).
void BM_LockedPollingCoreShare(benchmark::State& state)
{
    qbbench::QuietStdout quiet;
    OnlineNetClient::Parts parts; // no service configured: no call leaves the process
    parts.view = std::make_unique<SilentView>();
    parts.sink = [](GSMessage* message) { delete message; };
    parts.updaterProgram = parts.gameProgram = "/bin/true";
    OnlineNetClient client(std::move(parts));
    client.setServerUpdateLocked(true);
    client.startServerUpdate();
    double cpu = 0.0, wall = 0.0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpu += processCpuSeconds() - cpuBefore;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    }
    client.stopServerUpdate();
    client.waitIdle(5000);
    state.counters["core_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_LockedPollingCoreShare)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
