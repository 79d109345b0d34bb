/*
 * Keeps one prototype per effect name and hands out clones of them. The static Registration
 * objects at the end fill the factory, and snd::Init later installs the SoundTools and initializes
 * it; until then create refuses to clone while sound is enabled. Clients normally go through
 * CreateEffect, whose result can be empty and has to be checked.
 */
#include "sound/SoundFXFactory.h"

#include "sound/AudioEngine.h"
#include "sound/SoundFXClasses.h"
#include "sound/SoundTools.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <cstdio>

namespace {

// Both are constant-initialized, so they are already null when static constructors call
// instance().
SoundFXFactory* globalFactory = nullptr;
SoundFXFactory* installedFactory = nullptr;

} // namespace

// An installed factory takes precedence over the global one. The global one is built on first use,
// which lets the registrations run during static initialization without a factory object having to
// be constructed first.
SoundFXFactory* SoundFXFactory::instance()
{
    if (installedFactory)
        return installedFactory;
    if (!globalFactory)
        globalFactory = new SoundFXFactory; // kept for the whole run
    return globalFactory;
}

void SoundFXFactory::setInstance(SoundFXFactory* factory)
{
    // Null brings the global factory back. Prototypes are not carried over: they stay in the
    // factory that was current when they were registered.
    installedFactory = factory;
}

// Takes over the ownership of fx, which must not be null. The first effect registered under a name
// wins.
void SoundFXFactory::registerEffect(snd::SoundFX* fx)
{
    QB_ASSERT(fx);
    RefPtr<snd::SoundFX> holder(fx); // a refused newcomer is released with it
    const std::string& name = fx->getName();
    if (prototypes_.count(name)) {
        logOutput(LOG_WARNING, "WARNING: Effect%salready registered. Ignoring this one.\n", name.c_str());
        return;
    }
    if (prototypes_.emplace(name, holder).second) {
        // Reached only for accepted effects, so order_ holds no duplicates.
        order_.push_back(name);
        logMessage(LOG_PROGRESS, "Registration of %s succeeded!", name.c_str());
    } else {
        logMessage(LOG_ERROR, "Registration of %s failed!", name.c_str());
    }
}

RefPtr<snd::SoundFX> SoundFXFactory::create(const std::string& name)
{
    // Checked first, so that with sound disabled callers get an object even for an unknown name or
    // before Init.
    if (!snd::soundEnabled())
        return RefPtr<snd::SoundFX>(new snd::NoSoundFX);
    if (!initialized_) {
        // The hub has not run snd::Init yet: a wiring mistake, reported loudly but not fatal,
        // since every client copes with a missing effect.
        logMessage(LOG_ERROR, "SoundFXFactory: Factory not initialized!!! Bailing out!");
        return nullptr;
    }
    auto it = prototypes_.find(name);
    if (it == prototypes_.end()) {
        logMessage(LOG_WARNING, "SoundFXFactory: Cannot find requested SFX (%s)!", name.c_str());
        return nullptr;
    }
    // A clone keeps the playback state of one client apart from that of another. The prototype
    // stays in the table for later requests.
    return RefPtr<snd::SoundFX>(it->second->clone());
}

// Adds a second log line with the effect's name, which the message for an uninitialized factory
// lacks.
RefPtr<snd::SoundFX> CreateEffect(const std::string& name)
{
    RefPtr<snd::SoundFX> fx = SoundFXFactory::instance()->create(name);
    if (!fx)
        logMessage(LOG_WARNING, "CreateEffect: Something went wrong with %s!", name.c_str());
    return fx;
}

namespace snd {

// Has to run before effects are created with sound enabled. A SoundTools installed earlier is
// kept, so a program can supply its own beforehand.
void Init()
{
    SoundFXFactory* factory = SoundFXFactory::instance();
    if (!SoundTools::instance())
        SoundTools::setInstance(new SoundTools); // kept for the whole run
    factory->initialize();
}

} // namespace snd

// ---- registrations -----------------------------------------------------------------------------
// One per class, in this order, before main runs. They live in this file so that every program
// that uses the factory links them in.

namespace {

// Constructing the object is the registration; it holds no data. The new prototype passes straight
// to registerEffect, which owns it from then on.
template <class T> struct Registration {
    Registration() { SoundFXFactory::instance()->registerEffect(new T); }
};

using namespace snd;
Registration<SoundFXAlienJingle> regAlienJingle;
Registration<SoundFXHeli> regHeli;
Registration<SoundFXHeliReleaseSignal> regHeliReleaseSignal;
Registration<SoundFXJump> regJump;
Registration<SoundFXTotem> regTotem;
Registration<SoundFXUfo> regUfo;
Registration<SoundFXWind> regWind;
Registration<SoundFXBonusFlip> regBonusFlip;
Registration<SoundFXBonusGrab> regBonusGrab;
Registration<SoundFXBonusScore> regBonusScore;
Registration<SoundFXBonusSpeed> regBonusSpeed;
Registration<SoundFXBonusSpin> regBonusSpin;
Registration<SoundFXDriftIce> regDriftIce;
Registration<SoundFXDriftSnow> regDriftSnow;
Registration<SoundFXDriftSnowLeft> regDriftSnowLeft;
Registration<SoundFXDriftSnowRight> regDriftSnowRight;
Registration<SoundFXEdge> regEdge;
Registration<SoundFXNearDead> regNearDead;
Registration<SoundFXRiderAirstream> regRiderAirstream;
Registration<SoundFXRiderBail> regRiderBail;
Registration<SoundFXRiderBrake> regRiderBrake;
Registration<SoundFXRiderFlutter> regRiderFlutter;
Registration<SoundFXRiderGameOver> regRiderGameOver;
Registration<SoundFXRiderJump> regRiderJump;
Registration<SoundFXRiderLanding> regRiderLanding;
Registration<SoundFXRiderSpray> regRiderSpray;
Registration<SoundFXRiderVorspann> regRiderVorspann;
Registration<SoundFXRocketBag> regRocketBag;
Registration<SoundFXSpeedCritical> regSpeedCritical;
Registration<SoundFXRudidir> regRudidir;

} // namespace
