#pragma once
// Sound effects. Every effect of the game is an object of a class derived from snd::SoundFX,
// registered by class name with the factory (SoundFXFactory.h) and created by name. Its owner
// calls load() once and then play() once per update with the object that drives it (see
// SoundInputs.h for what each class expects); play starts, shapes and stops the sound by the
// class's rule. Effects are reference counted; the last release destroys the effect, and an
// effect that plays samples stops its channel when it is destroyed.

#include "sound/layer/SoundLibrary.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

#include <string>

namespace snd {

class SoundFX : public Referenced {
  public:
    explicit SoundFX(const char* name) : name_(name) {}
    ~SoundFX() override = default;

    // A new instance of the same class in its initial state (nothing of this one is copied).
    virtual SoundFX* clone() const = 0;
    // Fetches the samples and sets their distances and loop mode.
    virtual void load() {}
    // One update: `driver` is the object that drives the effect (its type depends on the class).
    virtual void play(void* driver) { (void)driver; }

    // The registered name, e.g. "SoundFXRiderJump".
    const std::string& getName() const { return name_; }
    // The channel of the last started sound, -1 before the first.
    sndlib::Channel getChannel() const { return channel_; }
    int getStarted() const { return started_; }

  protected:
    std::string name_;
    sndlib::Channel channel_ = sndlib::kNoChannel;
    int started_ = 0;
};

// The silent stand-in for every effect while sound is disabled.
class NoSoundFX : public SoundFX {
  public:
    NoSoundFX() : SoundFX("NoSoundFX") {}
    SoundFX* clone() const override { return new NoSoundFX; }
};

// Shared machinery of the effects that play samples.
class SampleSoundFX : public SoundFX {
  public:
    using SoundFX::SoundFX;
    // Stops the channel (a stale channel is a no-op).
    ~SampleSoundFX() override;

  protected:
    // "../Media/" + file through the sample cache, then the sample's distances and mode. 0 when
    // the file could not be loaded (the distances and mode are then not set).
    static sndlib::Sample loadSample(const char* file, float minDistance, float maxDistance, unsigned mode);
    // Starts the sample paused on a free channel and marks the effect started.
    void start(sndlib::Sample sample);
    // Stops the channel and clears started.
    void stop();
    // Position (zero velocity), volume sfx × k truncated toward zero, unpause.
    void finish(const Point3D& position, float k);
    // Position, absolute volume as given (truncated), unpause.
    void finishAbsolute(const Point3D& position, float volume);
    // The effects volume 0..1 and the hub's update interval in ms.
    static float sfx();
    static int tick();
};

// clone() for an effect class T with a default constructor.
template <class T, class Base = SampleSoundFX> class SoundFXImpl : public Base {
  public:
    using Base::Base;
    SoundFX* clone() const override { return new T; }
};

} // namespace snd
