/*
 * Drives the tweak registry through key releases and checks the bound variables directly, without
 * drawing anything. A variable is registered by address with its bounds, step and group; keys then
 * move the selection, switch the group or change the selected value in place. The registry is one
 * shared instance, so the fixture resets it before each test.
 */
#include "debug/Tweaker.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

struct TweakerFixture : ::testing::Test {
    Tweaker* t = Tweaker::instance();
    // Entries from an earlier test point at its locals, so they must go before a key is handled.
    // The panel must be visible, or it ignores the editing keys.
    void SetUp() override
    {
        t->resetForTest();
        t->setVisible(true);
    }
    // Needs at least one registered value, since the selected entry is dereferenced.
    std::string text() const
    {
        std::string s;
        const_cast<Tweaker*>(t)->getSelected()->valueText(s);
        return s;
    }
};

enum Key { Up = 273, Down = 274, Right = 275, Left = 276, PageUp = 280, PageDown = 281, End = 279, Tab = 9 };

} // namespace

TEST_F(TweakerFixture, IntStepsAndClampsAtBothBounds)
{
    int v = 10;
    t->addTweakable("GameEngine Modul:", &v, 0, 10, 1, "General");
    // 10 + 1 is cut back to the maximum 10, yet the key still counts as consumed.
    EXPECT_TRUE(t->processKeyRelease(Right));
    EXPECT_EQ(v, 10);
    t->processKeyRelease(PageDown);
    EXPECT_EQ(v, 0);
    t->processKeyRelease(Left);
    EXPECT_EQ(v, 0);
    t->processKeyRelease(PageUp);
    EXPECT_EQ(v, 10);
}

TEST_F(TweakerFixture, FloatIsClampedAtMaxAndFormattedShortest)
{
    float f = 0.95f;
    t->addTweakable("fade", &f, 0.0f, 1.0f, 0.1f, "General");
    // 0.95 + 0.1 would pass the maximum; clamping yields exactly 1, so an exact comparison holds.
    t->processKeyRelease(Right);
    EXPECT_EQ(f, 1.0f);
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.5f, "0.5"}, {120.0f, "120"}, {1.0f, "1"}, {0.123456789f, "0.123457"}};
    for (const auto& c : cases) {
        // Written behind the registry's back: the text is read through the address, and 120 shows
        // that formatting doesn't clamp to the bounds.
        f = c.value;
        EXPECT_EQ(text(), c.text);
    }
    bool b = true;
    t->resetForTest();
    t->addTweakable("flag", &b, false, true, true, "General");
    EXPECT_EQ(text(), "1");
}

TEST_F(TweakerFixture, SelectionWrapsAndGroupsCycle)
{
    int v[5] = {};
    for (int i = 0; i < 5; ++i)
        t->addTweakable("v" + std::to_string(i), &v[i], 0, 9, 1, "General");
    t->processKeyRelease(Up);
    EXPECT_EQ(t->selectedIndex(), 4);
    t->processKeyRelease(Down);
    EXPECT_EQ(t->selectedIndex(), 0);

    int a = 0, b = 0;
    t->addTweakable("a", &a, 0, 1, 1, "Stats");
    t->addTweakable("b", &b, 0, 1, 1, "tune"); // groups: General, Stats, tune
    // Digits count groups from 1, so '3' selects index 2; Tab then wraps to 0, and '5' names no
    // group and changes nothing.
    t->processKeyRelease('3');
    EXPECT_EQ(t->currentGroupIndex(), 2);
    EXPECT_FALSE(t->processKeyRelease(Tab)); // tab is not consumed
    EXPECT_EQ(t->currentGroupIndex(), 0);
    t->processKeyRelease('5');
    EXPECT_EQ(t->currentGroupIndex(), 0);
}

TEST_F(TweakerFixture, SelectionBeyondANewGroupIsClamped)
{
    int v[5] = {};
    for (int i = 0; i < 5; ++i)
        t->addTweakable("v" + std::to_string(i), &v[i], 0, 9, 1, "General");
    int one = 3;
    t->addTweakable("one", &one, 0, 9, 1, "tune");
    t->processKeyRelease(Up);  // index 4 in General
    t->processKeyRelease('2'); // "tune" holds one value
    // Index 4 doesn't exist in "tune", so the selection falls back to its only entry, which steps
    // from 3 to 4.
    t->processKeyRelease(Right);
    EXPECT_EQ(one, 4);
}

TEST_F(TweakerFixture, HiddenPanelIgnoresKeysButTheToggle)
{
    int v = 5;
    t->addTweakable("v", &v, 0, 9, 1, "General");
    t->setVisible(false);
    EXPECT_FALSE(t->processKeyRelease(Right));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(t->processKeyRelease(Tweaker::kToggleKey));
    EXPECT_TRUE(t->isVisible());
}

TEST_F(TweakerFixture, GroupFilesAndDyingOwners)
{
    qbtest::TempDir dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    int modul = 10;
    t->addTweakable("GameEngine Modul:", &modul, 0, 10, 1, "tune");
    {
        auto owner = std::make_unique<TweakableOwner>();
        auto loud = std::make_unique<float>(0.25f);
        owner->add("loudness", loud.get(), 0.0f, 1.0f, 0.05f, "tune");
        // The owner dies first: its value must leave the registry with it.
        owner.reset();
        loud.reset();
    }
    // End writes one file per group into the working directory, hence the chdir above. General
    // gets a file with just its header although it holds no value.
    t->processKeyRelease(End);
    EXPECT_EQ(qbtest::readFile(dir.file("tweaker_tune.txt")), "[tune]\nGameEngine Modul: = 10\n");
    EXPECT_EQ(qbtest::readFile(dir.file("tweaker_General.txt")), "[General]\n");
    ASSERT_EQ(chdir(cwd), 0);
}
