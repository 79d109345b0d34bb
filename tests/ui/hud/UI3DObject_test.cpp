// The interface root's timing with an injected clock (8-ms updates): overlay fades, the cinema
// bars and the HUD's cinema flag, the screen transition and the grain switch.
#include "HudTestSupport.h"
#include "InterfaceTestSupport.h"

#include "services/Settings.h"
#include "support/LogCapture.h"
#include "ui/hud/UI3DObject.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

using hudtest::FakeUIServices;

namespace {

// The time one FrameMove stands for. The tests count updates and multiply, so no real time passes.
constexpr float kUpdateSeconds = 0.008f;

class UI3DObjectTimingTest : public ::testing::Test {
  protected:
    // Updates until done() holds (at most limit); returns the seconds that took.
    template <class Done> float secondsUntil(Done done, int limit = 1000)
    {
        // The condition is tested before each update, so one that already holds takes 0 seconds. A
        // condition that never comes true stops at the limit, 1000 updates or 8 seconds, and the
        // caller's time check then fails.
        int n = 0;
        while (!done() && n < limit) {
            ui.FrameMove();
            ++n;
        }
        return n * kUpdateSeconds;
    }

    // Declared before the root, which is constructed with a reference to it: members are built in
    // this order and destroyed in the reverse one.
    FakeUIServices services;
    UI3DObject ui{"ui", services};
};

} // namespace

TEST_F(UI3DObjectTimingTest, OverlaysFadeAtTheirKindsRates)
{
    struct Case {
        int kind;
        bool in;
        float seconds;
    };
    // Each time is one over the overlay's rate, which differs by kind and direction: 0.83 s is
    // about 1.2 per second, 0.42 s about 2.4. The tolerance of 0.012 s is one and a half updates.
    for (const Case& c : {Case{5, true, 0.83f}, Case{5, false, 0.42f}, Case{1, false, 0.53f}, Case{2, true, 1.67f},
                          Case{0, false, 1.11f}}) {
        if (c.in) {
            ui.fadeInOverlay(c.kind);
            // Starting a fade in does not move the opacity yet; the first change comes with the
            // next update.
            EXPECT_TRUE(ui.isOverlayHidden(c.kind));
            EXPECT_NEAR(secondsUntil([&] { return ui.isOverlayShown(c.kind); }), c.seconds, 0.012f) << c.kind;
        } else {
            ui.fadeOutOverlay(c.kind);
            // Kinds 1 and 0 were never faded in, yet they count as shown here: a fade out starts
            // from full opacity whatever the state before.
            EXPECT_TRUE(ui.isOverlayShown(c.kind));
            EXPECT_NEAR(secondsUntil([&] { return ui.isOverlayHidden(c.kind); }), c.seconds, 0.012f) << c.kind;
        }
        // A finished fade stays where it ended.
        const float opacity = ui.overlayOpacity(c.kind);
        // The condition is never true, so this simply runs 50 more updates, 0.4 s.
        secondsUntil([] { return false; }, 50);
        EXPECT_EQ(ui.overlayOpacity(c.kind), opacity);
    }
}

TEST_F(UI3DObjectTimingTest, KindsOutsideTheOverlaysAreIgnored)
{
    // The valid kinds are 0 to 5, so -1 and 6 are the nearest values outside. For such a kind both
    // questions answer false, so "not shown" must not be read as "hidden".
    for (int kind : {-1, 6, 99}) {
        ui.fadeInOverlay(kind);
        ui.fadeOutOverlay(kind);
        EXPECT_FALSE(ui.isOverlayShown(kind));
        EXPECT_FALSE(ui.isOverlayHidden(kind));
    }
    // The update gives a stray fade the chance to show up in one of the real overlays, none of
    // which was started.
    ui.FrameMove();
    for (int kind = 0; kind < UI3DObject::kOverlayCount; ++kind)
        EXPECT_TRUE(ui.isOverlayHidden(kind));
}

TEST_F(UI3DObjectTimingTest, TheMainTitleReportsTheEndsOfItsFades)
{
    // The capture must begin before the first fade, as each end is printed during the update that
    // reaches it. The printed 1 and 0 show that the opacity stops exactly at its limits.
    hudtest::StdoutLines out;
    ui.fadeInOverlay(UI3DObject::FadeLogo_MainTitle);
    secondsUntil([&] { return ui.isOverlayShown(0); });
    ui.fadeOutOverlay(UI3DObject::FadeLogo_MainTitle);
    secondsUntil([&] { return ui.isOverlayHidden(0); });
    EXPECT_EQ(out.take(), (std::vector<std::string>{"IN fFadeLogoAlpha_[FadeLogo_MainTitle] 1",
                                                    "OUT fFadeLogoAlpha_[FadeLogo_MainTitle] 0"}));
}

TEST_F(UI3DObjectTimingTest, CinemaBarsTellTheHudWhenTheyStartAndWhenTheyAreGone)
{
    ui.setCinemaBarsShown();
    EXPECT_EQ(services.cinemaEntered, 0) << "shown at once without the HUD's cinema mode";
    EXPECT_TRUE(ui.areCinemaBarsShown());
    EXPECT_FALSE(ui.areCinemaBarsMoving());

    ui.hideCinemaBars();
    // 1 / 0.8 per second = 1.25 s: the 157th update passes below 0.
    for (int i = 0; i < 156; ++i)
        ui.FrameMove();
    EXPECT_EQ(services.cinemaLeft, 0);
    EXPECT_FALSE(ui.areCinemaBarsHidden());
    EXPECT_TRUE(ui.areCinemaBarsMoving());
    ui.FrameMove();
    EXPECT_EQ(services.cinemaLeft, 1);
    EXPECT_TRUE(ui.areCinemaBarsHidden());
    // One update more, to show that bars already gone do not report again.
    ui.FrameMove();
    EXPECT_EQ(services.cinemaLeft, 1) << "once";

    ui.showCinemaBars();
    // Entering is reported by the call itself, before any update, while leaving is reported only
    // when the bars are gone.
    EXPECT_EQ(services.cinemaEntered, 1);
    const float shownAfter = secondsUntil([&] { return ui.areCinemaBarsShown(); });
    EXPECT_GT(ui.cinemaAmount(), 0.9f);
    // The first update above 0.9 can overshoot by at most one step of 0.0064: 140 updates give
    // 0.896 and the 141st gives 0.9024.
    EXPECT_LT(ui.cinemaAmount() - 0.9f, 0.0065f) << "shown from 0.9 on";
    EXPECT_NEAR(shownAfter, 0.9f / 0.8f, 0.01f);
    // Shown does not mean at rest: the bars go on from 0.9 until they stop at exactly 1.
    secondsUntil([&] { return !ui.areCinemaBarsMoving(); });
    EXPECT_EQ(ui.cinemaAmount(), 1.0f);
}

// The ends a player waits for are logged once each: an overlay fully faded in (by its number) and
// the cinema bars gone.
TEST_F(UI3DObjectTimingTest, TheLogSaysWhenAnOverlayIsInAndWhenTheBarsAreGone)
{
    qbtest::LogCapture log;
    ui.fadeInOverlay(UI3DObject::FadeLogo_FirstDescent);
    secondsUntil([&] { return ui.isOverlayShown(UI3DObject::FadeLogo_FirstDescent); });
    ui.fadeOutOverlay(UI3DObject::FadeLogo_FirstDescent);
    secondsUntil([&] { return ui.isOverlayHidden(UI3DObject::FadeLogo_FirstDescent); });
    ui.setCinemaBarsShown();
    ui.hideCinemaBars();
    // 400 updates are 3.2 s, well past the 1.25 s the bars need, so a message repeated in later
    // updates would be counted too.
    secondsUntil([] { return false; }, 400);
    const std::string text = log.text();
    const auto count = [&text](const std::string& line) {
        int n = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("UI3DObject: overlay 5 faded in"), 1) << text;
    // The shorter text matches the message of any overlay, so a second one under another number
    // would also be found.
    EXPECT_EQ(count("faded in"), 1) << "a fade out says nothing\n" << text;
    EXPECT_EQ(count("UI3DObject: cinema bars gone"), 1) << text;
}

TEST_F(UI3DObjectTimingTest, ATransitionEndsAfterItsDuration)
{
    // The duration tells three states apart: 0 before the first transition, above 0 while one runs
    // and below 0 once it has ended.
    EXPECT_EQ(ui.transitionDuration(), 0);
    ui.startTransition();
    EXPECT_EQ(ui.transitionDuration(), UI3DObject::kTransitionMs);
    EXPECT_NEAR(secondsUntil([&] { return ui.transitionDuration() < 0; }), 1.0f, 0.001f);
    ui.startTransition(80);
    // 80 ms are ten updates of 8 ms. The tolerance is smaller than one update, so the tenth must
    // already leave the duration negative and not at 0.
    EXPECT_NEAR(secondsUntil([&] { return ui.transitionDuration() < 0; }), 0.08f, 0.001f);
}

TEST_F(UI3DObjectTimingTest, TheGrainSwitchFollowsTheSettingWhileTheSettingsChange)
{
    // The root is never handed this object; it finds the current settings by itself, so they have
    // to exist before the updates below.
    Settings settings;
    EXPECT_TRUE(ui.isNoiseOn());
    ui.FrameMove();
    EXPECT_TRUE(ui.isNoiseOn()) << "a missing key leaves it";
    settings.set("enable_fs_noise", false);
    ui.FrameMove();
    EXPECT_FALSE(ui.isNoiseOn());
    // With the change mark cleared, the next update must keep the last value and not return to the
    // default.
    settings.clearChanged();
    ui.FrameMove();
    EXPECT_FALSE(ui.isNoiseOn());
}

// New grain offsets are drawn only in an update whose millisecond clock reads even while the eye
// moves; a grain clock set on the root is read in place of the services' clock, and clearing it
// goes back to theirs.
TEST_F(UI3DObjectTimingTest, NewGrainOffsetsFollowTheParityOfTheGrainsClock)
{
    // In the rows with a grain clock its parity is the opposite of the services' clock, so the
    // result shows which of the two was read: 2000 with 2001 gives no new offsets, 2001 with 2002
    // does.
    const struct {
        uint32_t servicesMs;
        int grainClockMs; // -1: none set
        float eyeMoved;
        bool newOffsets;
    } cases[] = {
        {2000, -1, 0.5f, true},    {2001, -1, 0.5f, false},  {2000, -1, 0.0f, false},
        {2000, 2001, 0.5f, false}, {2001, 2002, 0.5f, true}, {2001, 2002, 0.0f, false},
    };
    uint32_t seed = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "services " << c.servicesMs << ", grain clock " << c.grainClockMs << ", eye "
                                        << c.eyeMoved);
        services.ms = c.servicesMs;
        services.eyeMoved = c.eyeMoved;
        if (c.grainClockMs >= 0)
            ui.setGrainClock([&c] { return static_cast<uint32_t>(c.grainClockMs); });
        qb::globalRandom().seed(seed++); // each case's draws differ from the last case's
        // A copy taken before the update, so the two states can be compared afterwards.
        const UI3DObject::Grain before = ui.grain();
        ui.FrameMove();
        const UI3DObject::Grain after = ui.grain();
        // One changed offset is enough to count as a new draw.
        EXPECT_EQ(after.u != before.u || after.v != before.v, c.newOffsets);
        // The clock set above refers to this round's case, so it is removed before the next round,
        // which may also need the services' clock back.
        ui.setGrainClock(nullptr);
    }
}
