// Replays: one recorded tick, and a 10,000-entry replay (80 s of riding) written to and read from
// a file.
#include "game/Replay.h"

#include "input/AbstractController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

class StillController : public AbstractController {
  public:
    bool update(Point3D) override { return true; }
};

constexpr int kEntries = 10000;

std::string benchFile()
{
    return (std::filesystem::temp_directory_path() / "qb_bench_replay.rpl").string();
}

ReplayRecord tenThousand()
{
    ReplayRecord record;
    record.entries.resize(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        ReplayEntry& e = record.entries[std::size_t(i)];
        e.axes[2] = 0.001f * float(i % 100);
        e.tickLength = 8;
        e.x = float(i);
        e.z = -float(i);
    }
    record.entries.back().endMarker = -1;
    return record;
}

// A ride's worth of ticks per recorder (the room a record reserves), so that what is measured is
// the tick's own work and not a vector growing past any ride's length.
void BM_ReplayRecordFrame(benchmark::State& state)
{
    StillController controller;
    auto recorder = std::make_unique<ReplayRecorder>(&controller, benchFile(), [] { return 8; });
    float x = 0;
    int n = 0;
    for (auto _ : state) {
        recorder->recordFrame(x, 0.0f, -x);
        x += 1.0f;
        if (++n == 9999) {
            state.PauseTiming();
            benchmark::DoNotOptimize(recorder->record().entries.data());
            recorder = std::make_unique<ReplayRecorder>(&controller, benchFile(), [] { return 8; });
            n = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ReplayRecordFrame);

void BM_ReplayWrite10000(benchmark::State& state)
{
    const ReplayRecord record = tenThousand();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeReplayFile(benchFile(), record));
    std::filesystem::remove(benchFile());
}
BENCHMARK(BM_ReplayWrite10000)->Unit(benchmark::kMillisecond);

void BM_ReplayRead10000(benchmark::State& state)
{
    writeReplayFile(benchFile(), tenThousand());
    for (auto _ : state) {
        ReplayRecord record;
        benchmark::DoNotOptimize(readReplayFile(benchFile(), record));
    }
    std::filesystem::remove(benchFile());
}
BENCHMARK(BM_ReplayRead10000)->Unit(benchmark::kMillisecond);

} // namespace
