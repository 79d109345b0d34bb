/*
 * Checks how effects are made by name and how their samples are loaded. CreateEffect asks the
 * current factory, which must be initialized, and gets a fresh instance or null; load() then
 * fetches the sample through SoundTools, which shares one loaded file between instances. The
 * current factory is a global pointer: a test that installs its own has to set it back to null
 * before that factory is destroyed.
 */
#include "sound/SoundFXFactory.h"

#include "SoundTestFixture.h"
#include "sound/SoundFXClasses.h"
#include "sound/SoundTools.h"

using soundtest::SoundFixture;

// The comparison covers order as well as content, and the order is not alphabetical
// (SoundFXRudidir comes last). A new class has to be entered here at the position where it is
// registered.
TEST(SoundFXFactory, TheThirtyClassesAreRegisteredInTableOrder)
{
    const std::vector<std::string> expected = {
        "SoundFXAlienJingle",    "SoundFXHeli",          "SoundFXHeliReleaseSignal",
        "SoundFXJump",           "SoundFXTotem",         "SoundFXUfo",
        "SoundFXWind",           "SoundFXBonusFlip",     "SoundFXBonusGrab",
        "SoundFXBonusScore",     "SoundFXBonusSpeed",    "SoundFXBonusSpin",
        "SoundFXDriftIce",       "SoundFXDriftSnow",     "SoundFXDriftSnowLeft",
        "SoundFXDriftSnowRight", "SoundFXEdge",          "SoundFXNearDead",
        "SoundFXRiderAirstream", "SoundFXRiderBail",     "SoundFXRiderBrake",
        "SoundFXRiderFlutter",   "SoundFXRiderGameOver", "SoundFXRiderJump",
        "SoundFXRiderLanding",   "SoundFXRiderSpray",    "SoundFXRiderVorspann",
        "SoundFXRocketBag",      "SoundFXSpeedCritical", "SoundFXRudidir"};
    EXPECT_EQ(SoundFXFactory::instance()->names(), expected);
}

TEST(SoundFXFactory, ASecondRegistrationUnderATakenNameIsIgnoredWithAWarning)
{
    SoundFXFactory* f = SoundFXFactory::instance();
    const size_t before = f->names().size();
    ::testing::internal::CaptureStdout();
    f->registerEffect(new snd::SoundFXRiderJump);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "WARNING: EffectSoundFXRiderJumpalready registered. Ignoring this one.\n");
    // The list keeps its length, so the refused effect leaves no second entry under the name.
    EXPECT_EQ(f->names().size(), before);
}

TEST_F(SoundFixture, CreateEffectGivesFreshInstancesSharingOneSampleFile)
{
    RefPtr<snd::SoundFX> a = CreateEffect("SoundFXRiderJump");
    RefPtr<snd::SoundFX> b = CreateEffect("SoundFXRiderJump");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->getName(), "SoundFXRiderJump");
    // The state of an instance that has not played yet: no channel (-1) and no start.
    for (auto* fx : {&a, &b}) {
        EXPECT_EQ((*fx)->getChannel(), -1);
        EXPECT_EQ((*fx)->getStarted(), 0);
    }
    a->load();
    b->load();
    // The second load() finds the file already loaded, but distance and mode are set again on the
    // shared sample s1, hence one load and two calls of each setter.
    EXPECT_EQ(lib.loads("../Media/sound/SoundFXRiderJump.ogg"), 1);
    EXPECT_EQ(lib.count("setSampleMinMaxDistance s1 10 10000"), 2);
    EXPECT_EQ(lib.count("setSampleMode s1 0x1"), 2);
}

TEST_F(SoundFixture, UnknownNamesAndAnUninitialisedFactoryLogAndGiveNothing)
{
    ::testing::internal::CaptureStderr();
    // A failed request writes two log lines, one from the factory with the reason and one from
    // CreateEffect, and yields a null pointer.
    EXPECT_FALSE(CreateEffect("SoundFXRiderjump")); // names are case-sensitive
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(log) SoundFXFactory: Cannot find requested SFX (SoundFXRiderjump)!\n"
              "(log) CreateEffect: Something went wrong with SoundFXRiderjump!\n");

    SoundFXFactory fresh;
    fresh.registerEffect(new snd::SoundFXRiderJump);
    SoundFXFactory::setInstance(&fresh);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(CreateEffect("SoundFXRiderJump"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(log) SoundFXFactory: Factory not initialized!!! Bailing out!\n"
              "(log) CreateEffect: Something went wrong with SoundFXRiderJump!\n");
    // Registering alone is not enough: the same request works once initialize() has run.
    fresh.initialize();
    EXPECT_TRUE(CreateEffect("SoundFXRiderJump"));
    // The factory lives on the stack of this test, so the global pointer must let go of it before
    // the scope ends.
    SoundFXFactory::setInstance(nullptr);
}

TEST_F(SoundFixture, AMissingSampleIsLoggedWithItsFileAndTriedAgain)
{
    const std::string file = "../Media/sound/SoundFXRiderBail.ogg";
    lib.missingFiles.insert(file);
    RefPtr<snd::SoundFX> fx = CreateEffect("SoundFXRiderBail");
    ::testing::internal::CaptureStderr();
    fx->load();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(log) SoundTools::LoadSample: ../Media/sound/SoundFXRiderBail.ogg: File not found\n");
    EXPECT_EQ(lib.count("setSampleMode"), 0);
    // Without a sample the bail sound starts nothing, whatever the rider does.
    snd::RiderSoundState r;
    r.bailing = 1;
    fx->play(&r);
    EXPECT_EQ(lib.count("playSound"), 0);

    lib.missingFiles.clear();
    // A failure is not remembered, so load() goes to the library a second time. A success is: the
    // two direct requests below return the same sample and the count stays at 2.
    fx->load();
    EXPECT_EQ(lib.loads(file), 2);
    EXPECT_EQ(snd::SoundTools::instance()->LoadSample(file), snd::SoundTools::instance()->LoadSample(file));
    EXPECT_EQ(lib.loads(file), 2);
}
