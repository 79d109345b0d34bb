/*
 * Starts and shuts down the sound library, owns the jukebox and its playlist client, and drives
 * both sound and music from update. Until init succeeds enabled_ stays false, and update does
 * nothing. Volumes live in GlobalSoundParameters, from which the jukebox reads the music level.
 * Other code reaches the engine through snd::audioEngine.
 */
#include "sound/AudioEngine.h"

#include "sound/GlobalSoundParameters.h"
#include "sound/JukeboxClient.h"
#include "sound/JukeboxEngine.h"
#include "sound/SoundServices.h"
#include "sound/SoundTools.h"
#include "sound/layer/SoundLibrary.h"
#include "utils/Log.h"

#include <cstdlib>

namespace {

AudioEngine* liveEngine = nullptr;

const char* const kMediaDir = "../Media/";
constexpr float kRequiredVersion = 3.70f;

} // namespace

namespace snd {
AudioEngine* audioEngine()
{
    return liveEngine;
}
bool soundEnabled()
{
    return liveEngine && liveEngine->isEnabled();
}
} // namespace snd

AudioEngine::AudioEngine()
{
    liveEngine = this;
}

AudioEngine::~AudioEngine()
{
    if (enabled_) {
        // The client saves the list as it stands. (Emptying it first would replace the player's
        // playlist with the built-in tracks at every shut-down.)
        jukebox_.reset();
        // The client's destructor writes the playlist. The jukebox had to go before the library
        // closes, because its destructor still stops and closes its stream there.
        client_.reset();
        sndlib::library().close();
        // Closing freed every sample: cached handles would name nothing.
        if (snd::SoundTools* tools = snd::SoundTools::instance())
            tools->clear();
    }
    // A newer engine may have registered itself since; its entry must stay.
    if (liveEngine == this)
        liveEngine = nullptr;
}

void AudioEngine::init()
{
    if (enabled_)
        return; // one initialisation per engine
    enabled_ = false;
    sndlib::SoundLibrary& lib = sndlib::library();
    if (static_cast<double>(lib.getVersion()) < static_cast<double>(kRequiredVersion)) {
        logMessage(LOG_ERROR, "Error : You are using the wrong DLL version!  You should be using sound library %.02f",
                   static_cast<double>(kRequiredVersion));
        std::exit(1);
    }
    // Failing here only leaves the game silent, whereas a library that is too old ends the program
    // above.
    if (!lib.init(44100, 32, 0)) {
        logMessage(LOG_ERROR, "sound library Error:%s", sndlib::errorString(lib.getError()));
        return;
    }
    enabled_ = true;
    const std::string playlist = std::string(kMediaDir) + "music/filelist.m3u";
    client_ = std::make_unique<JukeboxClient>(playlist);
    // Must come before the jukebox is built, which reads this file in its constructor. The client
    // has dropped the built-in tracks, so they are written back only if the player has none of
    // their own.
    client_->writePlaylist();
    jukebox_ = std::make_unique<JukeboxEngine>(playlist);
    lib.setSfxMasterVolume(255);
    jukebox_->setVolume(200);
    trackInfoCountdown_ = -1;
    logMessage(LOG_PROGRESS, "AudioEngine: sound initialised (library %.2f, 44100 Hz, 32 channels)",
               static_cast<double>(lib.getVersion()));
}

void AudioEngine::update()
{
    if (!enabled_)
        return;
    snd::SoundServices& services = snd::services();

    // Falls by two per update: 300 keeps the window up for 150 updates.
    if (trackInfoCountdown_ > 0) {
        // From 2, this step leaves 1 and the next leaves 0; the window is then hidden and -1 marks
        // the countdown as idle.
        if (--trackInfoCountdown_ == 0)
            services.hideMusicWindow();
        if (trackInfoCountdown_ > 0)
            --trackInfoCountdown_;
        if (trackInfoCountdown_ == 0) {
            services.hideMusicWindow();
            trackInfoCountdown_ = -1;
        }
    }

    sndlib::SoundLibrary& lib = sndlib::library();
    snd::CameraView view;
    // Without a camera the listener stays where it was last put.
    if (services.getCamera(view)) {
        const float eye[3] = {view.eye.x, view.eye.y, view.eye.z};
        const float zero[3] = {0, 0, 0};
        lib.setListener(eye, zero, view.forward.x, view.forward.y, view.forward.z, view.up.x, view.up.y, view.up.z);
    }

    // The stream callback only records which stream ended; the next track is started from here.
    if (jukebox_)
        jukebox_->handleTrackEnd();
    lib.update();
}

// Calling it while the window is up starts the full countdown again.
void AudioEngine::showTrackInfo()
{
    if (enabled_)
        trackInfoCountdown_ = 300;
}

void AudioEngine::setSfxVolume(int value)
{
    GlobalSoundParameters::instance()->setSfxVolume(value);
}

int AudioEngine::getSfxVolume() const
{
    return static_cast<int>(GlobalSoundParameters::instance()->getSfxVolume() * 255.0);
}

// Ignored without sound, unlike the effects volume, which is stored either way.
void AudioEngine::setMusicVolume(int value)
{
    if (!enabled_)
        return;
    GlobalSoundParameters::instance()->setMusicVolume(value);
    if (jukebox_)
        jukebox_->setMusicVolume();
}

int AudioEngine::getMusicVolume() const
{
    return enabled_ ? GlobalSoundParameters::instance()->getMusicVolume() : 0;
}

void AudioEngine::resetVolumes()
{
    // Both values are stored even without sound, and before the jukebox is told, since it reads
    // the music level back from there.
    GlobalSoundParameters::instance()->setSfxVolume(200);
    GlobalSoundParameters::instance()->setMusicVolume(50);
    // Without sound there is no jukebox to tell.
    if (jukebox_)
        jukebox_->setMusicVolume();
}
