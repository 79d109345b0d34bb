/*
 * Checks the drivers that own the effects and feed them a state update by update. init() fetches
 * the effects from the current factory and then loads them, and update() plays them; the rider
 * driver uses a different order for each of these steps. Most tests run on spies that write
 * create, load, play and destroy into one journal, so a whole sequence can be compared at once.
 * The last test uses the real effects on the recorded library and looks at samples and live
 * channels.
 */
#include "sound/SoundLogic.h"

#include "SoundTestFixture.h"

namespace {

// An effect that writes what happens to it into a shared journal.
struct Spy : snd::SoundFX {
    std::vector<std::string>* journal;
    Spy(const std::string& name, std::vector<std::string>* j) : snd::SoundFX(name.c_str()), journal(j) {}
    ~Spy() override { journal->push_back("destroy " + name_); }
    // Instances are handed out by cloning the registered one. The entry is written here and not in
    // the constructor, so registering the prototypes leaves the journal empty.
    snd::SoundFX* clone() const override
    {
        journal->push_back("create " + name_);
        return new Spy(name_, journal);
    }
    void load() override { journal->push_back("load " + name_); }
    void play(void*) override { journal->push_back("play " + name_); }
};

const std::vector<std::string> kRiderCreation = {
    "SoundFXEdge",          "SoundFXDriftSnow",    "SoundFXDriftIce",   "SoundFXRiderBail",
    "SoundFXRiderGameOver", "SoundFXRiderLanding", "SoundFXRiderJump",  "SoundFXRiderVorspann",
    "SoundFXRiderFlutter",  "SoundFXBonusSpeed",   "SoundFXBonusScore", "SoundFXBonusGrab",
    "SoundFXBonusFlip",     "SoundFXBonusSpin",    "SoundFXNearDead",   "SoundFXSpeedCritical"};
// The end of this order matters: grab, flip and spin share a sample, and its loop mode belongs to
// the sample and not to the effect, so the last one loaded decides it for all three.
const std::vector<std::string> kRiderLoad = {
    "SoundFXSpeedCritical", "SoundFXNearDead",   "SoundFXEdge",          "SoundFXDriftSnow",
    "SoundFXDriftIce",      "SoundFXBonusSpeed", "SoundFXRiderBail",     "SoundFXRiderGameOver",
    "SoundFXRiderLanding",  "SoundFXRiderJump",  "SoundFXRiderVorspann", "SoundFXRiderFlutter",
    "SoundFXBonusScore",    "SoundFXBonusGrab",  "SoundFXBonusFlip",     "SoundFXBonusSpin"};
// Fifteen names against sixteen created and loaded: SoundFXEdge is missing here.
const std::vector<std::string> kRiderUpdate = {
    "SoundFXRiderFlutter", "SoundFXBonusScore",   "SoundFXBonusSpin", "SoundFXSpeedCritical", "SoundFXNearDead",
    "SoundFXDriftSnow",    "SoundFXRiderLanding", "SoundFXRiderJump", "SoundFXRiderVorspann", "SoundFXRiderGameOver",
    "SoundFXRiderBail",    "SoundFXDriftIce",     "SoundFXBonusGrab", "SoundFXBonusFlip",     "SoundFXBonusSpeed"};

std::vector<std::string> prefixed(const std::string& verb, const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (auto& n : names)
        out.push_back(verb + " " + n);
    return out;
}

struct SpyFactory : soundtest::SoundFixture {
    // Spies write to the journal even in their destructor. It is declared before the factory
    // because members are destroyed in reverse order, so it is still there when the factory goes.
    std::vector<std::string> journal;
    SoundFXFactory factory;

    void SetUp() override
    {
        SoundFixture::SetUp();
        for (const auto& n : kRiderCreation)
            factory.registerEffect(new Spy(n, &journal));
        for (const char* n : {"SoundFXHeli", "SoundFXHeliReleaseSignal", "SoundFXWind"})
            factory.registerEffect(new Spy(n, &journal));
        // Must come before the first init() of a driver, since an uninitialized factory refuses
        // requests.
        factory.initialize();
        SoundFXFactory::setInstance(&factory);
    }
    void TearDown() override
    {
        SoundFXFactory::setInstance(nullptr);
        SoundFixture::TearDown();
    }
    std::vector<std::string> take()
    {
        // The swap empties the journal, so a check sees just what happened since the previous
        // take().
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};

} // namespace

TEST_F(SpyFactory, RiderDriverCreatesLoadsAndPlaysInItsOrders)
{
    RiderSoundlogic rider;
    rider.init();
    // All sixteen creations are expected before the first load, not create and load in pairs.
    std::vector<std::string> expected = prefixed("create", kRiderCreation);
    for (auto& l : prefixed("load", kRiderLoad))
        expected.push_back(l);
    EXPECT_EQ(take(), expected);

    snd::RiderSoundState state;
    rider.update(state);
    EXPECT_EQ(take(), prefixed("play", kRiderUpdate)); // the edge sound is never played

    // A new activation replaces all sixteen: the old ones are released.
    rider.init();
    auto second = take();
    // Only the numbers are checked, so the test leaves open whether an old effect is released
    // before or after its successor is created.
    EXPECT_EQ(std::count_if(second.begin(), second.end(), [](auto& l) { return l.rfind("destroy", 0) == 0; }), 16);
    EXPECT_EQ(std::count_if(second.begin(), second.end(), [](auto& l) { return l.rfind("create", 0) == 0; }), 16);
}

TEST_F(SpyFactory, HeliAndEnvironmentDrivers)
{
    HeliSoundlogic heli;
    heli.init();
    EXPECT_EQ(take(), (std::vector<std::string>{"create SoundFXHeli", "create SoundFXHeliReleaseSignal",
                                                "load SoundFXHeli", "load SoundFXHeliReleaseSignal"}));
    snd::HeliSoundState h;
    heli.update(h);
    EXPECT_EQ(take(), (std::vector<std::string>{"play SoundFXHeli", "play SoundFXHeliReleaseSignal"}));

    EnvironmentSoundlogic env;
    env.init();
    env.update(nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"create SoundFXWind", "load SoundFXWind", "play SoundFXWind"}));
}

TEST_F(SpyFactory, AnEffectTheFactoryDoesNotGiveIsSkipped)
{
    // This factory lacks SoundFXHeliReleaseSignal. The journal must then show the rotor alone in
    // all three steps, so update() also has to cope with the gap left by init().
    SoundFXFactory partial;
    partial.registerEffect(new Spy("SoundFXHeli", &journal));
    partial.initialize();
    SoundFXFactory::setInstance(&partial);
    HeliSoundlogic heli;
    heli.init();
    snd::HeliSoundState h;
    heli.update(h);
    EXPECT_EQ(take(), (std::vector<std::string>{"create SoundFXHeli", "load SoundFXHeli", "play SoundFXHeli"}));
    // Puts the fixture's factory back before the local one goes out of scope.
    SoundFXFactory::setInstance(&factory);
}

using RealEffects = soundtest::SoundFixture;

TEST_F(RealEffects, RiderDriverWithTheRealEffects)
{
    RiderSoundlogic rider;
    rider.init();
    // Flip, grab and spin share one file; spin is loaded last, so the jingle plays once.
    const std::string spin = "../Media/sound/SoundFXBonusSpin.ogg";
    // This also guards the loop below, which would pass without checking anything if no sample had
    // this file.
    EXPECT_EQ(lib.loads(spin), 1);
    for (auto& [id, s] : lib.samples)
        if (s.file == spin) {
            EXPECT_EQ(s.mode, sndlib::kLoopOff);
        }

    snd::RiderSoundState state;
    state.speed = 0.5f;
    state.groundTime = 2000;
    state.drift = 0.3f;
    for (int i = 0; i < 10; ++i)
        rider.update(state);
    // The number is taken from the run and not fixed, as it depends on which effects this state
    // sets off.
    const int live = lib.liveChannels();
    EXPECT_GE(live, 3); // drift on snow and ice, flutter: started at their first play
    rider.init();       // re-activation: the first set is released and its loops stop
    EXPECT_EQ(lib.liveChannels(), 0);
    rider.update(state);
    // One update after the restart gives as many channels as ten did before, so the sounds come
    // back at their first play and none is left over from the first set.
    EXPECT_EQ(lib.liveChannels(), live);
}
