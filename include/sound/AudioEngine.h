#pragma once
// The owner of the sound library for the whole game. The engine hub creates one AudioEngine,
// calls init() during its initialisation, update() once per engine update while the game is not
// paused, and destroys it at shut-down. It opens the output, creates the playlist client and the
// jukebox, moves the 3-D listener with the camera, counts down the "now playing" window and
// hands a finished music track over to the jukebox on the main thread.
//
// While sound is disabled (before init, or when the output could not be opened) every operation
// does nothing, except that the effects volume can still be set and read; effects are then
// silent stand-ins, so the game runs unchanged without sound.

#include <memory>

class JukeboxEngine;
class JukeboxClient;

class AudioEngine {
  public:
    // Sound disabled. The new engine becomes the one audioEngine() returns.
    AudioEngine();
    // When enabled: destroys the jukebox (closing its stream), then the playlist client (which
    // saves the playlist as it stands), forgets the cached samples and closes the library.
    virtual ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Checks the library version (too old: log and exit with status 1), opens the output at
    // 44100 Hz with 32 channels (failure: one "sound library Error:" log line, sound stays disabled),
    // then creates the client and the jukebox on "../Media/music/filelist.m3u".
    void init();
    // Countdown, listener, finished-track hand-over, library update.
    void update();
    // Keeps the music window up for the next 150 updates.
    void showTrackInfo();

    void setSfxVolume(int value);
    int getSfxVolume() const;
    // Stores the music volume and applies it to the playing music; does nothing while disabled.
    void setMusicVolume(int value);
    // 0 while disabled.
    int getMusicVolume() const;
    // Effects 200, music 50 (the defaults of the settings window); applies the music volume
    // when a jukebox exists.
    void resetVolumes();

    bool isEnabled() const { return enabled_; }
    JukeboxEngine* getJukebox() const { return jukebox_.get(); }
    JukeboxClient* getJukeboxClient() const { return client_.get(); }
    // Remaining countdown steps of the music window, -1 when idle.
    int getTrackInfoCountdown() const { return trackInfoCountdown_; }

  private:
    int trackInfoCountdown_ = -1;
    std::unique_ptr<JukeboxEngine> jukebox_;
    std::unique_ptr<JukeboxClient> client_;
    bool enabled_ = false;
};

namespace snd {
// The live audio engine (the one the hub owns), null when there is none. The effect factory and
// the jukebox ask it whether sound is enabled.
AudioEngine* audioEngine();
// True when an audio engine exists and its sound is enabled.
bool soundEnabled();
} // namespace snd
