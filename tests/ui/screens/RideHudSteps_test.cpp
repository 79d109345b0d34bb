// The HUD manager's per-update half: the score line, the edge-pressure bar, the speed panel, the
// run message and trick lines, the impact indicator, the cinema rule and the rider's HUD lines,
// all at the normal 8-ms update.
#include "RideScreenTestSupport.h"
#include "support/LogCapture.h"

#include "rider/RiderGamePlayParams.h"
#include "ui/HUDManager.h"
#include "ui/screens/FreerideRunPanels.h"
#include "ui/screens/RideIndicators.h"
#include "ui/screens/StatusLines.h"

#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

#include <memory>

using namespace Frost;
using namespace hudtest;
using namespace ridetest;

namespace {

// The two heights the run record carries.
struct RunRecord {
    // Only the y values differ from zero in these tests: 1200.5 at the start and 1000 at the last
    // position, a drop of 200.5 that the height line shows as 200.
    Point3D startPosition_;
    Point3D lastPosition_;
};

// A null screen, or one whose product is not built yet, counts as not shown, so the tests can ask
// about a panel before anything has created its window.
template <class Screen> bool shown(Screen* screen)
{
    return screen && screen->product() && isShown(*screen->product()->window());
}

class RideHudStepTest : public RideScreenTest {
  protected:
    void SetUp() override
    {
        RideScreenTest::SetUp();
        // Swallows what the constructors print until SetUp returns, so that it stays out of the
        // test output.
        StdoutLines quiet;
        hud = std::make_unique<HUDManager>();
        rider = std::make_unique<RiderGamePlayParams>("rider0", "player");
        // With the limit at 1 the impact reads as a fraction of the full bar: 0.5 is expected as
        // 50 and 0.75 as 75.
        rider->impact().limit = 1.0f;
        run.startPosition_ = Point3D(0, 1200.5f, 0);
        run.lastPosition_ = Point3D(0, 1000.0f, 0);
    }
    void TearDown() override
    {
        // The manager was handed the rider's raw pointer, so it goes first, and both go before the
        // base fixture tears down.
        hud.reset();
        rider.reset();
        RideScreenTest::TearDown();
    }
    void startRide()
    {
        // The rider and the run record come first: showRideInfo() without them leaves the score
        // text empty, as the first test checks.
        hud->setRider(rider.get(), &run);
        hud->showRideInfo();
    }
    // Each call stands for one 8 ms tick, so a count times 8 gives the milliseconds that the hold
    // times below are measured in.
    void updates(int count)
    {
        for (int i = 0; i < count; ++i)
            hud->update();
    }
    static std::string textOf(StaticText* element) { return GlobalMessageDatabase::toAscii(element->text()); }

    std::unique_ptr<HUDManager> hud;
    std::unique_ptr<RiderGamePlayParams> rider;
    RunRecord run;
};

} // namespace

TEST_F(RideHudStepTest, BeforeSetRiderTheStepsDoNothing)
{
    hud->showRideInfo();
    hud->showBailIndicator();
    // The fixture's rider carries an impact, but the manager was never given this rider, so the
    // indicator must stay hidden. The bail step still prints its line on each of the three
    // updates.
    rider->impact().impact = 0.5f;
    qbtest::TraceLines out;
    updates(3);
    const std::vector<std::string> lines = out.lines();
    EXPECT_FALSE(shown(hud->getSpeedHUD()));
    EXPECT_FALSE(shown(hud->getImpactMeterHUD()));
    EXPECT_FALSE(shown(hud->getEdgePressureHUD()));
    EXPECT_EQ(textOf(hud->getFreerideInfoHUD()->product()->pText1_), "") << "no score without a rider";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "updateBailHUD"), 3);
}

TEST_F(RideHudStepTest, ScoreHeightAndSpeedLines)
{
    startRide();
    rider->score().displayed = 1234;
    // The speed is in metres per second: 10 x 3.6 gives the 36 km/h expected below.
    rider->speed().speed = 10.0f;
    rider->speed().speedRange = 1;
    hud->update();
    const IngameInfoHUD3T& info = *hud->getFreerideInfoHUD()->product();
    EXPECT_EQ(textOf(info.pText1_), "Score: 1234");
    EXPECT_EQ(textOf(info.pText2_), "Heightmeters: 200");
    EXPECT_TRUE(shown(hud->getFreerideInfoHUD()));
    EXPECT_TRUE(shown(hud->getSpeedHUD()));
    EXPECT_EQ(textOf(hud->getSpeedHUD()->product()->pText1_), "36 km/h");

    rider->speed().speedRange = -1;
    hud->update();
    EXPECT_FALSE(shown(hud->getSpeedHUD())) << "a speed range below 0 hides the panel";
}

TEST_F(RideHudStepTest, TheImpactIndicatorStaysThreeHundredMillisecondsAfterTheLastImpact)
{
    startRide();
    rider->impact().impact = 0.5f;
    hud->update();
    ASSERT_TRUE(shown(hud->getImpactMeterHUD()));
    EXPECT_FLOAT_EQ(hud->getImpactMeterHUD()->product()->pProgressBar_->value, 50.0f);
    EXPECT_EQ(textOf(hud->getImpactMeterHUD()->product()->pText0_), "Impact-O-Meter");
    rider->impact().impact = 0.0f;
    updates(36); // 8 + 36 x 8 = 296 ms
    EXPECT_TRUE(shown(hud->getImpactMeterHUD()));
    // This update brings the total to 304 ms, the first tick past the 300 ms hold.
    hud->update();
    EXPECT_FALSE(shown(hud->getImpactMeterHUD()));
}

TEST_F(RideHudStepTest, TheEdgeBarShowsThePressureAndHoldsHalfASecondAfterItFalls)
{
    startRide();
    rider->edgeTracker().carvingStrength = 0.35f;
    hud->update();
    ASSERT_TRUE(shown(hud->getEdgePressureHUD()));
    EXPECT_FLOAT_EQ(hud->getEdgePressureHUD()->product()->pProgressBar_->value, 35.0f);
    // 0.05 is too weak to keep the bar up by itself, so only the hold from the earlier 0.35 does.
    // The next update after these 61 reaches 504 ms and hides it.
    rider->edgeTracker().carvingStrength = 0.05f;
    updates(61); // 8 + 61 x 8 = 496 ms
    EXPECT_TRUE(shown(hud->getEdgePressureHUD()));
    EXPECT_FLOAT_EQ(hud->getEdgePressureHUD()->product()->pProgressBar_->value, 5.0f) << "the current value";
    hud->update();
    EXPECT_FALSE(shown(hud->getEdgePressureHUD()));
}

TEST_F(RideHudStepTest, AStatusTextTakesTheRunLineAndGoesWithTheTrickLine)
{
    startRide();
    hud->showTrickText("Backflip", 5000);
    // The text waits in the manager until the next update, which moves it to the run line, empties
    // the stored status and hides the trick line.
    hud->setStatusText("landing OK - 120 points scored");
    EXPECT_FALSE(shown(hud->getRunInfoTextHUD())) << "shown at the next update";
    hud->update();
    EXPECT_TRUE(shown(hud->getRunInfoTextHUD()));
    EXPECT_FALSE(shown(hud->getTrickTextHUD()));
    EXPECT_EQ(textOf(hud->getRunInfoTextHUD()->product()->pText0_), "landing OK - 120 points scored");
    EXPECT_TRUE(hud->getStatusText().empty());
    updates(61);
    EXPECT_TRUE(shown(hud->getRunInfoTextHUD()));
    hud->showTrickText("Frontflip", 5000); // shown again, still under the message timer
    // Cuts the 5000 ms just set to a single tick, so the next update brings the timer to 0 and
    // both lines must hide together.
    hud->setMessageTimer(8);
    hud->update();
    EXPECT_FALSE(shown(hud->getRunInfoTextHUD()));
    EXPECT_FALSE(shown(hud->getTrickTextHUD()));
}

TEST_F(RideHudStepTest, ATakeOffHidesTheRunLine)
{
    startRide();
    hud->setStatusText("Bailed - No Score");
    hud->update();
    ASSERT_TRUE(shown(hud->getRunInfoTextHUD()));
    // The run line was just shown and its time has not run out, so only the take-off can explain
    // its hiding.
    rider->airGround().tookOff = true;
    hud->update();
    EXPECT_FALSE(shown(hud->getRunInfoTextHUD()));
}

TEST_F(RideHudStepTest, CarvingGivesTheRudidirBonusLine)
{
    startRide();
    // The bonus in the text is the carving strength times 100, so 0.25 gives 25.
    rider->edgeTracker().carvingStrength = 0.25f;
    hud->update();
    EXPECT_TRUE(shown(hud->getRunInfoTextHUD()));
    EXPECT_EQ(textOf(hud->getRunInfoTextHUD()->product()->pText0_), "Rudidir Bonus 25");
}

// Trick hold times are whole multiples of the 8-ms tick: a timer that ends exactly on 0 must
// still hide the line.
TEST_F(RideHudStepTest, TrickLinesHideWhenTheirTimerRunsOutExactly)
{
    startRide();
    const struct {
        int milliseconds;
        int updates;
    } cases[] = {{5000, 625}, {3000, 375}, {8000, 1000}, {20, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        hud->showTrickText("McTwist 540", c.milliseconds);
        EXPECT_EQ(textOf(hud->getTrickTextHUD()->product()->pText0_), "McTwist 540");
        updates(c.updates - 1);
        EXPECT_TRUE(shown(hud->getTrickTextHUD()));
        hud->update();
        EXPECT_FALSE(shown(hud->getTrickTextHUD()));
        EXPECT_EQ(hud->getMessageTimer(), 0);
    }
}

TEST_F(RideHudStepTest, TheBailStepShowsTheImpactAndPrintsItsLine)
{
    // showRideInfo() is left out on purpose here, so the bail step runs without the score line and
    // the speed panel has to stay hidden.
    hud->setRider(rider.get(), &run);
    hud->showBailIndicator();
    rider->impact().impact = 0.75f;
    qbtest::TraceLines out;
    hud->update();
    // Comparing the whole output, not searching it, also proves that the update printed nothing
    // else.
    EXPECT_EQ(out.lines(), std::vector<std::string>{"updateBailHUD"});
    ASSERT_TRUE(shown(hud->getImpactMeterHUD()));
    EXPECT_FLOAT_EQ(hud->getImpactMeterHUD()->product()->pProgressBar_->value, 75.0f);
    rider->impact().impact = 0.0f;
    StdoutLines quiet;
    updates(36);
    EXPECT_TRUE(shown(hud->getImpactMeterHUD()));
    hud->update();
    EXPECT_FALSE(shown(hud->getImpactMeterHUD()));
    EXPECT_FALSE(shown(hud->getSpeedHUD())) << "the bail step leaves the score line alone";
}

TEST_F(RideHudStepTest, UnderTheCinemaBarsTheJukeboxLineLastsOneUpdate)
{
    hud->getMusicPlayerHUD()->setTitle("now playing: Powder Morning by The Glacier Drifters");
    hud->getMusicPlayerHUD()->show();
    hud->update();
    EXPECT_TRUE(shown(hud->getMusicPlayerHUD()));
    hud->enterCinemaMode();
    // The first update left the line up without the bars. Showing it again under them proves that
    // the next update takes it down. No rider is set, so the rule does not depend on one.
    hud->getMusicPlayerHUD()->show();
    hud->update();
    EXPECT_FALSE(shown(hud->getMusicPlayerHUD()));
}

TEST_F(RideHudStepTest, HidingTheRideScreensStopsTheScoreLine)
{
    startRide();
    rider->speed().speedRange = 2;
    hud->getEdgePressureHUD()->show();
    hud->update();
    ASSERT_TRUE(shown(hud->getSpeedHUD()));
    hud->hideRideHUDs();
    EXPECT_FALSE(hud->isScoreLineOn());
    EXPECT_FALSE(shown(hud->getSpeedHUD()));
    EXPECT_FALSE(shown(hud->getFreerideInfoHUD()));
    // The speed range is still 2, which would bring the panel back if the score line step were
    // still running.
    hud->update();
    EXPECT_FALSE(shown(hud->getSpeedHUD()));
    // Shown by hand just before hideAll(), with no update between them that could change the bar's
    // visibility.
    hud->getEdgePressureHUD()->show();
    hud->hideAll();
    EXPECT_TRUE(shown(hud->getEdgePressureHUD())) << "hideAll leaves the edge bar";
}

TEST_F(RideHudStepTest, TheBonusPanelShowsTheRevealedLettersOfTheCurrentEvent)
{
    startRide();
    hud->update();
    EXPECT_FALSE(shown(hud->getFreerideBonusHUD())) << "no current event: nothing happens";
    rider->edgeTracker().carvingStrength = 0.5f;
    {
        StdoutLines quiet;
        rider->bonusEvents().update(); // starts the carving bonus
        rider->bonusEvents().update();
    }
    AbstractBonusEvent* event = rider->bonusEvents().getCurrent();
    ASSERT_NE(event, nullptr);
    // The two updates above may not have revealed a letter yet. One is revealed here because the
    // panel hides while the visible text is empty.
    if (event->getVisibleText().empty())
        event->revealNext();
    hud->update();
    EXPECT_TRUE(shown(hud->getFreerideBonusHUD()));
    EXPECT_EQ(textOf(hud->getFreerideBonusHUD()->product()->pText1_), event->getVisibleText());
    event->setText("");
    hud->update();
    EXPECT_FALSE(shown(hud->getFreerideBonusHUD())) << "no letters: the panel hides";
}
