// A played effect reaches the output: OpenAL Soft's wave-file output records what the library
// plays. OpenAL reads its driver choice once per process, so the playing runs in a child
// process (this test executable again, with the wave driver configured).
#include "sound/layer/OpenALLibrary.h"

#include "support/TestSupport.h"
#include "support/WaveFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* kChildTest = "SoundCapture.PlayedEffectIsAudibleInTheWaveOutput";

// In the child: play one effect sample through the library and close it.
int playInChild(const std::string& sample)
{
    sndlib::OpenALLibrary lib;
    if (!lib.init(44100, 32, 0))
        return 10;
    sndlib::Sample s = lib.loadSample(sample, sndlib::kHardware3D);
    if (!s)
        return 11;
    lib.setSampleMinMaxDistance(s, 10, 10000);
    lib.setSampleMode(s, sndlib::kLoopOff);
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // some silence first
    sndlib::Channel c = lib.playSound(sndlib::kFreeChannel, s, true);
    const float at[3] = {2, 0, -3};
    lib.set3DAttributes(c, at, nullptr);
    lib.setVolume(c, 255);
    lib.setPaused(c, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    lib.close();
    return 0;
}

} // namespace

TEST(SoundCapture, PlayedEffectIsAudibleInTheWaveOutput)
{
    if (const char* child = std::getenv("QB_CAPTURE_SAMPLE"))
        std::exit(playInChild(child));

    qbtest::TempDir dir;
    const std::string wave = dir.file("out.wav");
    const std::string conf = dir.file("alsoft.conf");
    ASSERT_TRUE(qbtest::writeFile(conf, "[general]\nsample-type = int16\n[wave]\nfile = " + wave + "\n"));
    const std::string sample = qbtest::mediaDir() + "sound/SoundFXRiderLanding.ogg";
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("QB_CAPTURE_SAMPLE", sample.c_str(), 1);
        std::string filter = std::string("--gtest_filter=") + kChildTest;
        execl("/proc/self/exe", "capture-child", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string bytes = qbtest::readFile(wave);
    qbtest::writeFile(qbtest::outputDir() + "sound_capture.wav", bytes);
    qbtest::WaveData data;
    ASSERT_TRUE(qbtest::readWave(bytes, data)) << "no 16-bit wave output (" << bytes.size() << " bytes)";
    ASSERT_GT(data.samples.size(), 0u);
    int peak = 0;
    size_t loud = 0;
    for (int16_t v : data.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        if (std::abs(static_cast<int>(v)) > 500)
            ++loud;
    }
    EXPECT_GT(peak, 2000);
    EXPECT_GT(loud, 1000u); // more than a click: the landing thump was mixed in
    // The recording starts before the sound: its first samples are silent.
    EXPECT_EQ(data.samples[0], 0);
}
