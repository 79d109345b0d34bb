// The main thread's share of a course check: the accepted records replace the course
// library's server list in one main-thread task.
#include "data/CourseIO.h"
#include "net/OnlineNetClient.h"

#include <benchmark/benchmark.h>

#include <string>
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

} // namespace
