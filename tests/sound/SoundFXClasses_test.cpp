// The play rules of the effect classes, driven update by update with 8 ms ticks.
#include "sound/SoundFXClasses.h"

#include "SoundTestFixture.h"
#include "debug/Tweaker.h"
#include "sound/SoundLoudness.h"

using namespace snd;

namespace {

// The rider state r lives for the whole test and is not reset by make, so a test that builds
// several effects carries its earlier field values along.
struct Effects : soundtest::SoundFixture {
    RiderSoundState r;
    RefPtr<SoundFX> fx;

    // Replaces the effect under test and empties the call record, so counts start at the first
    // play. A fatal assertion in here leaves this helper but not the calling test.
    void make(const char* name)
    {
        fx = CreateEffect(name);
        ASSERT_TRUE(fx) << name;
        fx->load();
        lib.take();
    }
    // Plays up to n updates; returns the update (1-based) in which the library saw the call
    // ("playSound": a start, "stopSound": a stop), 0 if none.
    int playUntil(const std::string& call, int n, void* driver)
    {
        for (int i = 1; i <= n; ++i) {
            const int before = lib.count(call);
            // A null driver is replaced by r, so a test that needs to pass a real null has to call
            // fx->play itself, as the wind test does.
            fx->play(driver ? driver : &r);
            if (lib.count(call) > before)
                return i;
        }
        return 0;
    }
    int playUntilStarted(int n, void* driver = nullptr) { return playUntil("playSound", n, driver); }
    int playUntilStopped(int n, void* driver = nullptr) { return playUntil("stopSound", n, driver); }
    int volume() const { return lib.volumeOf(fx->getChannel()); }
    bool absolute() const { return lib.channels.at(fx->getChannel()).absolute; }
    // The cast cuts off the fraction instead of rounding.
    int scaled(float k) const { return static_cast<int>(sfx() * k); }
};

} // namespace

TEST_F(Effects, GameOverCallsOneSecondAfterTheLimitAndStopsWhenItClears)
{
    make("SoundFXRiderGameOver");
    r.gameOver = true;
    // 125 updates of 8 ms are exactly 1000 ms, and the start falls in the update that reaches the
    // limit.
    EXPECT_EQ(playUntilStarted(200), 125);
    EXPECT_EQ(volume(), scaled(255));
    EXPECT_TRUE(lib.playing(fx->getChannel()));
    r.gameOver = false;
    EXPECT_EQ(playUntilStopped(5), 1);
    EXPECT_EQ(fx->getStarted(), 0);
}

TEST_F(Effects, TrickJingleRestartsEvery700MsWhileTheLevelHolds)
{
    make("SoundFXBonusFlip");
    r.flipLevel = 2;
    EXPECT_EQ(playUntilStarted(1), 1);
    // 87 updates are 696 ms, still short of 700; the 88th makes 704 and stops the sound. With the
    // level still at 2, the next update starts it again.
    EXPECT_EQ(playUntilStopped(200), 87); // the 88th update counting the start
    EXPECT_EQ(playUntilStarted(1), 1);
    // Dropping to level 1 does not cut the running jingle: it plays out its time and then stays
    // silent. The flip needs more than level 1, and so does the spin below, while the grab already
    // sounds at 1.
    r.flipLevel = 1;
    EXPECT_EQ(playUntilStopped(200), 87);
    EXPECT_EQ(playUntilStarted(200), 0);

    make("SoundFXBonusGrab");
    r.grabLevel = 1;
    EXPECT_EQ(playUntilStarted(1), 1);
    make("SoundFXBonusSpin");
    r.spinLevel = 1;
    EXPECT_EQ(playUntilStarted(10), 0);
}

TEST_F(Effects, LandingLoudnessFollowsSpeedAndLastsOverOneSecond)
{
    struct Case {
        float speed;
        float level;
    };
    // The level is 0.5 plus half the speed: 0.5 + 0.5 * 0.5 gives 0.75 in the last case, and a
    // landing at standstill still sounds at half loudness.
    for (Case c : {Case{1.0f, 1.0f}, Case{0.0f, 0.5f}, Case{0.5f, 0.75f}}) {
        make("SoundFXRiderLanding");
        r.speed = c.speed;
        r.landed = true;
        ASSERT_EQ(playUntilStarted(1), 1);
        EXPECT_EQ(volume(), scaled(255 * c.level)) << c.speed;
        r.landed = false;
        // After 125 updates, the start included, exactly 0 ms remain and the sound goes on; it
        // takes the 126th, at -8, to stop it.
        EXPECT_EQ(playUntilStopped(200), 125) << c.speed; // remaining 1000 - 8 * 126 < 0
    }
}

TEST_F(Effects, DriftLoudnessTable)
{
    struct Case {
        const char* name;
        float share, speed, drift, brake;
        int surface, air, ground;
        float level;
    };
    // Ice, first rows: 0.5 * 0.5 * 0.5 + 0.5 * 0.5 * 0.2 = 0.175, halved at 500 ms on the ground.
    // Snow: 0.5 + 0.5 * 0.5 = 0.75, and 0.8 + 0.8 is cut to 1. With the brake, the size of the
    // drift counts and not its sign: 0.5 * 0.4 = 0.2. At speed 0.05 the sum 0.05 + 0.01 = 0.06 is
    // halved by the ramp. Snow still sounds at 300 ms of air time, while ice is silent at 301.
    const Case cases[] = {
        // Ice: F = d s share + share s 0.2, faded in over the first second on the ground.
        {"SoundFXDriftIce", 0.5f, 0.5f, 0.5f, 0, 2, 0, 500, 0.175f * 0.5f},
        {"SoundFXDriftIce", 0.5f, 0.5f, 0.5f, 0, 2, 0, 2000, 0.175f},
        {"SoundFXDriftIce", 0.5f, 0.5f, 0.5f, 0, 0, 0, 2000, 0},   // not on ice
        {"SoundFXDriftIce", 0.5f, 0.5f, 0.5f, 0, 2, 301, 2000, 0}, // airborne
        {"SoundFXDriftIce", 0.5f, 0.5f, 0.0f, 0, 2, 0, 2000, 0},   // no drift
        // Snow: F = min(s + d s, 1); with the brake held G = d c; speed ramp below s = 0.1.
        {"SoundFXDriftSnow", 1, 0.5f, 0.5f, 0, 0, 300, 2000, 0.75f},
        {"SoundFXDriftSnow", 1, 0.8f, 1.0f, 0, 0, 0, 2000, 1.0f},
        {"SoundFXDriftSnow", 1, 0.5f, -0.5f, 0.4f, 0, 0, 2000, 0.2f},
        {"SoundFXDriftSnow", 1, 0.05f, 0.2f, 0, 0, 0, 2000, 0.5f * 0.06f},
        {"SoundFXDriftSnow", 1, 0.5f, 0.5f, 0, 2, 0, 2000, 0}, // on ice
    };
    for (const Case& c : cases) {
        // A new instance per row keeps the loudness of one row out of the next; the fields of r
        // that the table covers are all overwritten for the same reason.
        make(c.name);
        r.surfaceShare = c.share;
        r.speed = c.speed;
        r.drift = c.drift;
        r.brake = c.brake;
        r.surface = c.surface;
        r.airTime = c.air;
        r.groundTime = c.ground;
        EXPECT_EQ(playUntilStarted(1), 1) << c.name; // started at the first play, whatever the level
        EXPECT_TRUE(absolute());
        // The factors are multiplied in this order on purpose: float rounding before the cut to
        // int can shift the result by one, so scaled(255 * level) is not a sure replacement.
        EXPECT_EQ(volume(), static_cast<int>(sfx() * c.level * 255)) << c.name << " " << c.speed << " " << c.drift;
    }
}

TEST_F(Effects, DriftSnowRightHoldsItsLevelForThreeSeconds)
{
    make("SoundFXDriftSnowRight");
    r.lateral = 0;
    EXPECT_EQ(playUntilStarted(100), 0);
    r.lateral = 0.5f;
    r.speed = 0.5f;
    EXPECT_EQ(playUntilStarted(1), 1);
    EXPECT_TRUE(absolute());
    EXPECT_EQ(volume(), static_cast<int>(sfx() * 0.5f * 255));
    // At 375 updates the rest is exactly 0 and the sound still runs. The lateral value is still
    // 0.5 after the stop, so the next update starts a new round.
    EXPECT_EQ(playUntilStopped(1000), 375); // 3000 - 8 * 376 < 0, counting the start
    EXPECT_EQ(playUntilStarted(1), 1);
}

TEST_F(Effects, AirstreamSitsAtTheCameraAndGrowsWithAirTime)
{
    make("SoundFXRiderAirstream");
    services.view.eye = Point3D(4, 5, 6);
    struct Case {
        float speed;
        int air;
        float level;
    };
    // Air time counts as airTime / 3000, so 1500 gives 0.5 and 3000 gives 1. Full speed on the
    // ground gives 0.3, and the last row shows that the level is capped at 1. All four rows run on
    // one instance, which starts its sound once and then just changes the volume.
    for (Case c : {Case{1, 0, 0.3f}, Case{0, 1500, 0.5f}, Case{0, 3000, 1.0f}, Case{1, 6000, 1.0f}}) {
        r.speed = c.speed;
        r.airTime = c.air;
        fx->play(&r);
        EXPECT_EQ(volume(), scaled(255 * c.level)) << c.speed << " " << c.air;
    }
    EXPECT_EQ(lib.count("playSound"), 1);
    EXPECT_FLOAT_EQ(lib.channels.at(fx->getChannel()).position[2], 6);
}

TEST_F(Effects, OncePerInstanceSounds)
{
    make("SoundFXBonusSpeed");
    r.speedBonusCount = 1;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(playUntilStarted(1), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "SOUNDFX count > count_old = 1 > 0\n");
    // The count rises again, but this instance has had its one start; a new one is needed to hear
    // the sound again.
    r.speedBonusCount = 2;
    EXPECT_EQ(playUntilStarted(50), 0);

    make("SoundFXHeliReleaseSignal");
    HeliSoundState h;
    EXPECT_EQ(playUntilStarted(5, &h), 0);
    h.released = 1;
    EXPECT_EQ(playUntilStarted(5, &h), 1);
    EXPECT_EQ(volume(), scaled(100));
    EXPECT_EQ(playUntilStarted(50, &h), 0);
}

TEST_F(Effects, HeliRotorFollowsTheModelVariant)
{
    make("SoundFXHeli");
    EXPECT_EQ(lib.loads("../Media/sound/SoundFXHeliEC.ogg"), 0); // loaded before take()
    HeliSoundState h;
    h.position = Point3D(1, 2, 3);
    EXPECT_EQ(playUntilStarted(1, &h), 1);
    EXPECT_EQ(volume(), scaled(150));
    const sndlib::Channel first = fx->getChannel();
    // The sample of the new variant is loaded during play and not in load(), yet the channel
    // already running stays as it is.
    h.variant = 2;
    fx->play(&h); // a running rotor keeps its sample
    EXPECT_EQ(lib.loads("../Media/sound/SoundFXHeliCH.ogg"), 1);
    EXPECT_EQ(fx->getChannel(), first);

    make("SoundFXHeli");
    h.variant = 7; // no such model: no sample, no sound
    EXPECT_EQ(playUntilStarted(3, &h), 0);
}

TEST_F(Effects, BailStopsAtOnceWhenTheBailEnds)
{
    make("SoundFXRiderBail");
    r.bailing = 1;
    EXPECT_EQ(playUntilStarted(1), 1);
    r.bailing = 0;
    // Clears the record of the start, so the exact comparison below sees what this one update
    // does: a single stop and no further call.
    lib.take();
    fx->play(&r);
    EXPECT_EQ(lib.take(), std::vector<std::string>{"stopSound c0"});
}

TEST_F(Effects, JumpSoundsAtTouchDownWithItsHeightAndRearmsAfterALongFlight)
{
    make("SoundFXRiderJump");
    // The flight is silent, but its height is kept for the touch-down: 2.0 * 0.4 gives level 0.8,
    // although the height is back to 0 by then.
    r.height = 2.0f;
    r.airTime = 500;
    EXPECT_EQ(playUntilStarted(3), 0);
    r.height = 0;
    r.airTime = 0;
    EXPECT_EQ(playUntilStarted(1), 1);
    EXPECT_EQ(volume(), scaled(255 * (2.0f * 0.4f)));
    r.height = 1.0f;
    r.airTime = 500;
    fx->play(&r);
    r.height = 0;
    EXPECT_EQ(playUntilStarted(1), 0); // still armed from the last touch-down
    // A flight of 500 ms was too short to arm the sound again. This one of 1200 ms does so, and it
    // stops the old sound while still in the air, so the next touch-down can start a new one.
    r.height = 1.0f;
    r.airTime = 1200;
    EXPECT_EQ(playUntilStopped(1), 1);
    r.height = 0;
    r.airTime = 0;
    EXPECT_EQ(playUntilStarted(1), 1);
}

TEST_F(Effects, SpeedCriticalClearsTheSignalAndRunsThreeSeconds)
{
    make("SoundFXSpeedCritical");
    r.restartSignal = 1;
    EXPECT_EQ(playUntilStarted(1), 1);
    // The effect clears the field in the state it was given, so the driver has to pass its live
    // state and not a constant or a throwaway copy.
    EXPECT_EQ(r.restartSignal, 0);
    // Here a rest of exactly 0 already stops the sound, one update earlier than in the three
    // seconds of the snow drift: 3000 - 8 * 375 = 0.
    EXPECT_EQ(playUntilStopped(1000), 374); // 3000 - 8 * 375 <= 0, counting the start
}

TEST_F(Effects, CarvingBonusPlaysOneHandlePerLetterUpToSeven)
{
    make("SoundFXRudidir");
    int starts = 0;
    // The text grows by one letter per pass and the first play of the pass answers with one start.
    // Lengths 8 and 9 add none, so the total stays at 7.
    for (int n = 1; n <= 9; ++n) {
        r.bonusTextLength = n;
        fx->play(&r);
        fx->play(&r); // no new letter: nothing new
        starts = lib.count("playSound");
        EXPECT_EQ(starts, std::min(n, 7)) << n;
    }
    EXPECT_EQ(volume(), scaled(200));
}

TEST_F(Effects, NearDeadVorspannAndScoreCounter)
{
    make("SoundFXNearDead");
    r.impactLevel = 0.5f;
    EXPECT_EQ(playUntilStarted(1), 1);
    EXPECT_EQ(volume(), scaled(255 * 0.5f));
    r.impactLevel = 0;
    EXPECT_EQ(playUntilStopped(1), 1);

    make("SoundFXRiderVorspann");
    r.height = 0.75f;
    EXPECT_EQ(playUntilStarted(1), 1);
    // The height counts from 0.6 upwards: 0.15 * 0.3 / 0.4 gives level 0.1125. An air time above
    // one second then ends the sound although the height is unchanged.
    EXPECT_EQ(volume(), scaled(255 * ((0.75f - 0.6f) * 0.3f / 0.4f)));
    r.airTime = 1001;
    EXPECT_EQ(playUntilStopped(1), 1);

    make("SoundFXBonusScore");
    // The sound runs while the displayed score trails the real one and stops in the update in
    // which both are 500.
    r.score = 500;
    r.displayedScore = 100;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(playUntilStarted(1), 1);
    r.displayedScore = 500;
    EXPECT_EQ(playUntilStopped(1), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "start trigger bonusscore sound\nstop trigger bonusscore sound\n");
}

TEST_F(Effects, WindIsHeardWhileTheCameraStandsStill)
{
    make("SoundFXWind");
    services.view.eye = Point3D(7, 8, 9);
    fx->play(nullptr);
    fx->play(nullptr); // the first play sets the volume before the sound exists
    EXPECT_EQ(volume(), scaled(255));
    EXPECT_FLOAT_EQ(lib.channels.at(fx->getChannel()).position[0], 7);
    // A small camera movement mutes the wind but does not stop it: the channel stays and playSound
    // remains at one call.
    services.view.eyeDisplacement = Point3D(0, 0, 0.01f);
    fx->play(nullptr);
    EXPECT_EQ(volume(), 0);
    EXPECT_EQ(lib.count("playSound"), 1);
}

TEST_F(Effects, LoudnessValuesAreRegisteredOnceIntoStorageThatOutlivesTheEffects)
{
    Tweaker::instance()->resetForTest();
    // The tweaker and this flag belong to the whole process, and other tests create the jump
    // effect too, so both are put back before the registrations are counted.
    loudness::jump.registered = false;
    for (int i = 0; i < 3; ++i)
        make("SoundFXRiderJump"); // three activations of the rider
    const auto& groups = Tweaker::instance()->groups();
    ASSERT_TRUE(groups.count("riderSFX"));
    const Tweaker::Group& group = groups.at("riderSFX");
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0]->getName(), "jump_VOL_base");
    EXPECT_EQ(group[1]->getName(), "jump_VOL_dyn");

    fx = nullptr; // every instance gone: the registered value is still there to tweak
    // Two steps of 0.1 raise the value from 0.4 to 0.6. The new instance below then plays a jump
    // of height 1 at that level, which shows that it reads the shared value.
    group[1]->increase();
    group[1]->increase();
    std::string text;
    group[1]->valueText(text);
    EXPECT_EQ(text, "0.6");
    make("SoundFXRiderJump");
    r.height = 1.0f;
    fx->play(&r);
    r.height = 0;
    fx->play(&r);
    EXPECT_EQ(volume(), scaled(255 * loudness::jump.get(1)));
    // The storage is global, so the old 0.4 has to be restored by hand; the jump test above relies
    // on it whatever the order of the tests.
    loudness::jump.values[1].value = 0.4f;
    Tweaker::instance()->resetForTest();
}

TEST_F(Effects, SilentClassesLoadButNeverPlay)
{
    for (const char* name : {"SoundFXJump", "SoundFXUfo", "SoundFXRiderSpray"}) {
        make(name);
        fx->play(&r);
        // The whole record has to be empty, so beyond not starting a sound these classes make no
        // library call in play at all.
        EXPECT_TRUE(lib.calls.empty()) << name;
    }
}
