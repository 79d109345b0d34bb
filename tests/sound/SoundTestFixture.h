#pragma once
// Shared set-up of the sound tests: a recording sound library, services with a settable camera
// and tick, and a working directory "bin" beside a "Media" folder holding the built-in tracks
// and the start playlist, as in the runtime tree.

#include "sound/AudioEngine.h"
#include "sound/BuiltInTracks.h"
#include "sound/GlobalSoundParameters.h"
#include "sound/SoundFXFactory.h"
#include "sound/SoundServices.h"
#include "support/RecordingSoundLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace soundtest {

struct FakeServices : snd::SoundServices {
    bool haveCamera = true;
    snd::CameraView view;
    int tick = 8;
    bool barsHidden = true;
    std::vector<std::string> shown;
    int hidden = 0;

    bool getCamera(snd::CameraView& v) override
    {
        v = view;
        return haveCamera;
    }
    int tickLengthMs() override { return tick; }
    bool areCinemaBarsHidden() override { return barsHidden; }
    void showMusicWindow(const std::string& text) override { shown.push_back(text); }
    void hideMusicWindow() override { ++hidden; }
};

// A runtime-like tree in a temp folder; the working directory is its bin/ while it lives.
struct RuntimeTree {
    qbtest::TempDir dir;
    std::filesystem::path oldCwd = std::filesystem::current_path();
    std::string bin = dir.file("bin");
    std::string music = dir.file("Media/music");
    std::string playlist = dir.file("Media/music/filelist.m3u");

    RuntimeTree()
    {
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(music);
        for (const char* t : snd::kBuiltInTracks)
            qbtest::writeFile(bin + "/" + t, "track");
        std::filesystem::current_path(bin);
    }
    ~RuntimeTree() { std::filesystem::current_path(oldCwd); }
    // The full path the playlist client gives a name.
    std::string full(const std::string& name) const { return (std::filesystem::current_path() / name).string(); }
    // The playlist of the game's own tracks, as the generator and the client write it: names
    // relative to bin/, no path of this machine.
    std::string builtInList() const
    {
        std::string s;
        for (const char* t : snd::kBuiltInTracks)
            s += std::string(t) + "\n";
        return s;
    }
};

// Everything at once: tree, library, services, an initialised engine and snd::Init.
struct SoundFixture : ::testing::Test {
    RuntimeTree tree;
    qbtest::ScopedRecordingLibrary recording;
    qbtest::RecordingSoundLibrary& lib = recording.lib;
    FakeServices services;
    std::unique_ptr<AudioEngine> engine;

    void SetUp() override
    {
        snd::setServices(&services);
        GlobalSoundParameters::instance()->setSfxVolume(200);
        GlobalSoundParameters::instance()->setMusicVolume(50);
        startEngine();
    }
    void TearDown() override
    {
        engine.reset();
        snd::setServices(nullptr);
    }
    virtual void startEngine()
    {
        engine = std::make_unique<AudioEngine>();
        engine->init();
        snd::Init();
        lib.take();
    }
    float sfx() const { return GlobalSoundParameters::instance()->getSfxVolume(); }
};

} // namespace soundtest
