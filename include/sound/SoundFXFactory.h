#pragma once
// The registry of effect classes. Each class of SoundFXClasses.h registers one prototype under
// its class name (without the namespace) before main runs; clients ask for effects by that name
// with CreateEffect and get a fresh instance, which they must load() before playing it.

#include "sound/SoundFX.h"

#include <map>
#include <string>
#include <vector>

class SoundFXFactory {
  public:
    // The factory, created empty (not initialised) on first use and kept for the whole run.
    static SoundFXFactory* instance();
    // Tests install a factory of their own; null goes back to the global one.
    static void setInstance(SoundFXFactory* factory);

    SoundFXFactory() = default;
    SoundFXFactory(const SoundFXFactory&) = delete;
    SoundFXFactory& operator=(const SoundFXFactory&) = delete;

    // Registers a new prototype under its name. A name that is taken prints
    // "WARNING: Effect<name>already registered. Ignoring this one." and drops the newcomer.
    void registerEffect(snd::SoundFX* fx);
    // A new instance for the name: a silent NoSoundFX while sound is disabled; null (with a log
    // line) when the factory is not initialised or the name is unknown (exact, case-sensitive).
    RefPtr<snd::SoundFX> create(const std::string& name);
    void initialize() { initialized_ = true; }
    bool isInitialized() const { return initialized_; }
    // Registered names in registration order.
    const std::vector<std::string>& names() const { return order_; }

  private:
    std::map<std::string, RefPtr<snd::SoundFX>> prototypes_;
    std::vector<std::string> order_;
    bool initialized_ = false;
};

// What every client calls: SoundFXFactory::instance()->create(name), with a log line when no
// effect came out.
RefPtr<snd::SoundFX> CreateEffect(const std::string& name);

namespace snd {
// Once, at the hub's start-up after the audio engine's init: creates the sample cache and makes
// the factory usable.
void Init();
} // namespace snd
