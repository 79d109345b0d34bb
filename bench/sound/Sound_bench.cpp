// Per-update cost of the sound: the rider's fifteen played effects and the audio engine's update
// on the real OpenAL library (null output) with the generated samples.
#include "sound/AudioEngine.h"
#include "sound/BuiltInTracks.h"
#include "sound/SoundFXFactory.h"
#include "sound/SoundLogic.h"
#include "sound/layer/TagReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A runtime-like tree in the temp folder (the game's own playlist is never touched).
struct SoundTree {
    fs::path root = fs::temp_directory_path() / "qb_sound_bench";
    fs::path oldCwd = fs::current_path();
    SoundTree()
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        fs::create_directories(root / "Media" / "music");
        fs::create_directory_symlink(std::string(QB_MEDIA_DIR) + "sound", root / "Media" / "sound");
        fs::current_path(root / "bin");
    }
    ~SoundTree()
    {
        fs::current_path(oldCwd);
        fs::remove_all(root);
    }
};

void BM_RiderSoundUpdate(benchmark::State& state)
{
    SoundTree tree;
    AudioEngine engine;
    engine.init();
    snd::Init();
    RiderSoundlogic rider;
    rider.init();
    snd::RiderSoundState r;
    r.speed = 0.6f;
    r.groundTime = 3000;
    r.drift = 0.4f;
    r.surfaceShare = 1;
    int i = 0;
    for (auto _ : state) {
        r.airTime = (i++ % 200) < 100 ? 0 : 500; // jumps now and then
        r.height = r.airTime ? 1.0f : 0.0f;
        rider.update(r);
        engine.update();
    }
}
BENCHMARK(BM_RiderSoundUpdate)->Unit(benchmark::kMicrosecond);

void BM_ReadMusicTags(benchmark::State& state)
{
    const std::string file = std::string(QB_MEDIA_DIR) + "music/song1.mp3";
    for (auto _ : state)
        benchmark::DoNotOptimize(sndlib::readTags(file));
}
BENCHMARK(BM_ReadMusicTags)->Unit(benchmark::kMicrosecond);

} // namespace
