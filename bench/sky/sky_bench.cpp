// The sky's per-tick costs: one solar position, the 1536 sky colours of a dome recolouring (the
// colour computation alone; the buffer upload is the graphics driver's), and the time-of-day
// update on a tick that does not advance the clock.

#include "sky/Enviro.h"
#include "sky/SunAngles.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;
const float kRings[17] = {0, 5, 10, 15, 20, 30, 35, 50, 60, 70, 75, 78, 80, 82, 84, 86, 88};

void BM_SunPosition(benchmark::State& state)
{
    sky::SunAngles angles;
    sky::SunInput in;
    int minute = 0;
    for (auto _ : state) {
        in.minute = minute;
        minute = (minute + 1) % 60;
        benchmark::DoNotOptimize(angles.compute(in));
    }
}
BENCHMARK(BM_SunPosition);

void BM_DomeColours(benchmark::State& state)
{
    Enviro enviro;
    enviro.setTimeOfDay(12.5f);
    enviro.update(true);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int band = 0; band < 16; ++band)
            for (int o = 0; o < 360; o += 15)
                for (int k = 0; k < 4; ++k) {
                    const float z = std::fmin(kRings[band + (k & 1)] * kDegToRad, 1.5341444f);
                    const float p = static_cast<float>(o + (k >> 1) * 15) * kDegToRad;
                    float r, g, b;
                    enviro.getSkyColor(z, p, r, g, b);
                    sum += r + g + b;
                }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DomeColours)->Unit(benchmark::kMicrosecond);

void BM_EnviroUpdateWithoutAdvance(benchmark::State& state)
{
    Enviro enviro;
    // A clock that stands still: every update is one that does not advance.
    enviro.setClockSource([] { return 1000u; });
    enviro.setBadWeather(0.6f);
    for (auto _ : state)
        enviro.update(false);
}
BENCHMARK(BM_EnviroUpdateWithoutAdvance);

} // namespace
