// The drop tools' picking and dropping against a fake game: a flat terrain with a rock strip
// under a camera looking straight down, so the eye's height is the pick distance.
#include "editor/DropGuard.h"
#include "editor/DropTools.h"
#include "editor/EditorMessages.h"

#include "DropToolFakes.h"

#include <gtest/gtest.h>

using droptest::FakeDropServices;
using droptest::RecordingRace;

namespace {

// Runs one FrameMove and returns what it printed.
std::string tick(AbstractEntity& tool)
{
    ::testing::internal::CaptureStdout();
    // The capture wraps this single call, so the returned text belongs to one frame and a search
    // in it cannot match a line printed by an earlier tick.
    tool.FrameMove();
    return ::testing::internal::GetCapturedStdout();
}

// One row of the table further down: where the eye stands, whether the button is held, and the
// permission, cursor and text expected after one tick. The z coordinate is not part of a row
// because it stays at 500.
struct PointerCase {
    const char* name;
    float eyeX;
    float height;
    bool held;
    bool allowed;
    int cursor;
    const char* printed; // "" when nothing is printed
};

// The row travels in as the test parameter, so each row runs and reports as a test of its own,
// under its name field.
class PointerTools : public ::testing::TestWithParam<PointerCase> {};

} // namespace

// The shared drop test, on the cone (no race condition) and on the bonus with an open race.
TEST_P(PointerTools, DropTestOverFlatTerrain)
{
    const PointerCase& c = GetParam();
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "cone" : "bonus");
        // Both fakes are made anew for each tool, so the cursor left by the cone cannot pass for
        // the bonus's. They are declared before the tool because locals are destroyed in reverse
        // order, and the bonus is given a pointer to the race.
        FakeDropServices game;
        RecordingRace race;
        // With the race open, the bonus has no reason of its own to refuse, so both tools must
        // give the same answer for the same terrain.
        race.raceOpen = true;
        RefPtr<PointerDropTool> tool;
        if (which == 0) {
            tool = new EntityDropCone;
        } else {
            auto* bonus = new EntityDropBonus;
            bonus->setRace(&race);
            tool = bonus;
        }
        tool->setDropMode(true);
        game.eyeAbove(c.eyeX, 500.0f, c.height);
        game.leftHeld = c.held;
        const std::string out = tick(*tool);
        EXPECT_EQ(tool->isDropAllowed(), c.allowed);
        EXPECT_EQ(game.cursor, c.cursor);
        // The marker must show in refused rows as well. Its visibility and the permission to drop
        // are separate results, and only the second changes from row to row.
        EXPECT_TRUE(tool->isMarkerShown());
        EXPECT_TRUE(tool->isPointerInView());
        // The camera looks straight down, so the pick must land under the eye. A refused place is
        // still picked: the Rock row expects x 150 here although nothing may be dropped there.
        EXPECT_NEAR(tool->getPickPoint().x, c.eyeX, 0.01f);
        EXPECT_NEAR(tool->getPickPoint().z, 500.0f, 0.01f);
        // An empty text does not demand silence. It only rules out the two zoom hints, so other
        // output from a tool would not break such a row.
        if (*c.printed) {
            EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("zoom"), std::string::npos) << out;
        }
        // This matters in the refused rows with the button held, such as At4000: a bonus added
        // there would show in the race. The cone is not given the race, so for it the check holds
        // trivially.
        if (!c.allowed) {
            EXPECT_TRUE(race.bonuses.empty());
        }
    }
}

// The rows fix the edges of the reach: exactly 20 is allowed and 10 is not, while exactly 4000 is
// already refused. A zoom hint needs both a held button and a distance outside the range, which is
// why the released row at 10 expects no text.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerTools,
    ::testing::Values(PointerCase{"At20", 500.0f, 20.0f, false, true, PointerDropTool::kCursorMove, ""},
                      PointerCase{"Mid", 500.0f, 300.0f, false, true, PointerDropTool::kCursorMove, ""},
                      // The green marker is drawn at 4000, but the drop is refused (no zoom hint).
                      PointerCase{"At4000", 500.0f, 4000.0f, true, false, PointerDropTool::kCursorArrow, ""},
                      PointerCase{"Under20Held", 500.0f, 10.0f, true, false, PointerDropTool::kCursorArrow,
                                  "zoom out pressed - but user should use freecam"},
                      PointerCase{"Over4000Held", 500.0f, 5000.0f, true, false, PointerDropTool::kCursorArrow,
                                  "zoom in pressed - but user should use freecam"},
                      PointerCase{"Under20Released", 500.0f, 10.0f, false, false, PointerDropTool::kCursorArrow, ""},
                      PointerCase{"Rock", 150.0f, 300.0f, false, false, PointerDropTool::kCursorArrow, ""}),
    [](const ::testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

TEST(PointerDropTools, OverAWindowTheArrowShowsThePatchGoesAndTheMarkerStays)
{
    FakeDropServices game;
    RefPtr<EntityDropCone> cone(new EntityDropCone);
    cone->setDropMode(true);
    // The first tick runs over the view to give the marker a place and to show the patch. Without
    // it the later checks would have no earlier state to compare with.
    game.eyeAbove(500.0f, 500.0f, 300.0f);
    tick(*cone);
    ASSERT_TRUE(cone->isPatchShown());
    // This is a copy, so the second tick cannot change the value the last check compares with.
    const Point3D marker = cone->getPickPoint();
    game.overGui = true;
    // The eye moves while the pointer is over a window. A tool that still picked would carry the
    // marker from x 500 to 800, and the last check would see it.
    game.eyeAbove(800.0f, 800.0f, 300.0f);
    tick(*cone);
    EXPECT_FALSE(cone->isPointerInView());
    EXPECT_FALSE(cone->isPatchShown());
    EXPECT_TRUE(cone->isMarkerShown());
    EXPECT_EQ(game.cursor, PointerDropTool::kCursorArrow);
    EXPECT_FLOAT_EQ(cone->getPickPoint().x, marker.x) << "the marker keeps its last place";
}

TEST(PointerDropTools, PassiveToolsNeitherPickNorShow)
{
    FakeDropServices game;
    // No mode is switched on, so this also fixes the state a new tool starts in: passive.
    RefPtr<EntityDropBonus> bonus(new EntityDropBonus);
    game.eyeAbove(500.0f, 500.0f, 300.0f);
    tick(*bonus);
    // Counting the rays shows that the tick does no picking at all, which is stronger than finding
    // no visible result.
    EXPECT_EQ(game.rays, 0);
    EXPECT_FALSE(bonus->isPatchShown());
    // The fake still holds -1, so the tool has not asked for any cursor, not even the arrow. A
    // passive tool must leave the cursor to whoever else sets it.
    EXPECT_EQ(game.cursor, -1);
}

TEST(DropBonus, WithoutAnOpenRaceTheMarkerIsGreenButAClickAddsNothing)
{
    FakeDropServices game;
    // The race is handed to the tool but raceOpen is left alone, which separates "no open race"
    // from "no race set".
    RecordingRace race;
    RefPtr<EntityDropBonus> bonus(new EntityDropBonus);
    bonus->setRace(&race);
    bonus->setDropMode(true);
    game.eyeAbove(500.0f, 500.0f, 300.0f);
    game.leftHeld = true;
    // The button stays down for three ticks, so a bonus added a frame late would be caught too.
    for (int i = 0; i < 3; ++i)
        tick(*bonus);
    // Height 300 over plain terrain is a place the cone accepts, so here the refusal comes from
    // the race and not from the ground. The marker shows regardless.
    EXPECT_TRUE(bonus->isMarkerShown());
    EXPECT_FALSE(bonus->isDropAllowed());
    EXPECT_TRUE(race.bonuses.empty());
}

TEST(DropBonus, OneClickAddsOneBonusAtThePickEvenWhenTheButtonWasHeldBeforeTheDropWasAllowed)
{
    FakeDropServices game;
    RecordingRace race;
    race.raceOpen = true;
    RefPtr<EntityDropBonus> bonus(new EntityDropBonus);
    // The callback plays the race editor, which ends drop mode from inside the add. The tool must
    // therefore cope with its mode changing while its own FrameMove is still running. The lambda
    // holds the RefPtr by reference, so it may run only while this test's locals live.
    race.onBonus = [&] { bonus->setDropMode(false); };
    bonus->setRace(&race);
    bonus->setDropMode(true);
    // The button goes down before the place is valid and is not released in between. The drop thus
    // has to follow from the held state once the place becomes valid, not from a fresh press.
    game.leftHeld = true;
    game.eyeAbove(500.0f, 700.0f, 10.0f); // too near: held, nothing yet
    tick(*bonus);
    EXPECT_TRUE(race.bonuses.empty());
    game.eyeAbove(500.0f, 700.0f, 300.0f);
    // Five ticks with the button held would add up to five bonuses if the tool went on dropping
    // after the callback had switched it off.
    for (int i = 0; i < 5; ++i)
        tick(*bonus);
    ASSERT_EQ(race.bonuses.size(), 1u) << "the race editor switches the tool off at the drop";
    // Elements 12, 13 and 14 of the matrix carry the position, so x, y and z must equal the pick
    // at (500, 0, 700).
    EXPECT_NEAR(race.bonuses[0].m[12], 500.0f, 0.01f);
    EXPECT_NEAR(race.bonuses[0].m[13], 0.0f, 0.01f);
    EXPECT_NEAR(race.bonuses[0].m[14], 700.0f, 0.01f);
    EXPECT_NEAR(bonus->getDropPoint().z, 700.0f, 0.01f);
}

TEST(DropBonus, ClearsTheFogOncePerCellAndNeverOffTheMap)
{
    FakeDropServices game;
    RefPtr<EntityDropBonus> bonus(new EntityDropBonus);
    bonus->setDropMode(true);
    game.eyeAbove(500.0f, 500.0f, 300.0f);
    // The pointer rests on one cell for 125 ticks. Clearing on each of them would push the count
    // far above the two writes expected below.
    for (int i = 0; i < 125; ++i)
        tick(*bonus);
    // The first tick clears under the start point (the origin's cell), then the picked cell.
    EXPECT_EQ(game.fogWrites, 2);
    // An x of -300 lies off the map. The picked point has no fog cell there, so the tool has to
    // skip the write instead of computing an index from it.
    game.eyeAbove(-300.0f, 500.0f, 300.0f);
    for (int i = 0; i < 125; ++i)
        tick(*bonus);
    // The two counters work together: the first shows that no write went outside, the second that
    // the point was not moved to a cell at the edge and cleared there.
    EXPECT_EQ(game.offMapFogWrites, 0);
    EXPECT_EQ(game.fogWrites, 2);
}

TEST(DropCone, ADropLogsAndSwitchesTheToolOff)
{
    FakeDropServices game;
    RefPtr<EntityDropCone> cone(new EntityDropCone);
    cone->setDropMode(true);
    // Select mode is switched on as well, so the test can see that one drop ends both modes.
    cone->setSelectMode(true);
    game.eyeAbove(600.0f, 500.0f, 300.0f);
    game.leftHeld = true;
    EXPECT_NE(tick(*cone).find("CONE DROPED\n"), std::string::npos);
    EXPECT_FALSE(cone->getDropMode());
    EXPECT_FALSE(cone->getSelectMode());
    EXPECT_NEAR(cone->getDropPoint().x, 600.0f, 0.01f);
    // The button is still down in this second tick. Empty output shows that the finished drop is
    // not repeated and that a switched-off cone prints nothing.
    EXPECT_EQ(tick(*cone), "");
}

TEST(DropBox, ReportsThePointEveryTickOverTheViewAlsoAfterAMiss)
{
    FakeDropServices game;
    RefPtr<EntityDropBox> box(new EntityDropBox);
    box->setDropMode(true);
    game.eyeAbove(500.0f, 900.0f, 300.0f);
    tick(*box);
    tick(*box);
    // From here the ray finds no ground. The third tick must still post, using the point found
    // before, which is why the loop below expects the same position in all three messages.
    game.groundMissing = true;
    tick(*box);
    // The fake keeps every posted message, and this picks out those of one type. The counts in
    // this test therefore add up over its ticks: three stays three when a later tick posts
    // nothing.
    auto messages = game.postedOf<MsgEBS_BoxSelected>();
    ASSERT_EQ(messages.size(), 3u);
    for (auto* m : messages) {
        EXPECT_EQ(m->number, 666);
        EXPECT_NEAR(m->position.x, 500.0f, 0.01f);
        EXPECT_NEAR(m->position.z, 900.0f, 0.01f);
    }
    game.overGui = true;
    tick(*box);
    EXPECT_EQ(game.postedOf<MsgEBS_BoxSelected>().size(), 3u) << "nothing over a window";
    // Only shown: follows the pointer, picks nothing.
    game.overGui = false;
    box->setDropMode(false);
    // Being shown and being in drop mode are separate. With drop mode off the box still tracks
    // whether the pointer is in view, but the message count must not move.
    box->setShown(true);
    tick(*box);
    EXPECT_TRUE(box->isPointerInView());
    EXPECT_EQ(game.postedOf<MsgEBS_BoxSelected>().size(), 3u);
}

TEST(DropBox, AClickLogsBoxAndEndsDropAndSelectMode)
{
    FakeDropServices game;
    RefPtr<EntityDropBox> box(new EntityDropBox);
    box->setDropMode(true);
    box->setSelectMode(true);
    game.eyeAbove(500.0f, 900.0f, 300.0f);
    game.leftHeld = true;
    // One tick does the whole drop: it logs the word, records the drop point and clears both
    // modes, so no later tick is needed to finish.
    EXPECT_NE(tick(*box).find("BOX\n"), std::string::npos);
    EXPECT_FALSE(box->getDropMode());
    EXPECT_FALSE(box->getSelectMode());
    EXPECT_NEAR(box->getDropPoint().z, 900.0f, 0.01f);
}

namespace {

// A buoy tool with a guard switched on, a recording race editor with "Alpha" open among two
// courses, and the fake game.
struct BuoyFixture : ::testing::Test {
    // The pick at (500, 500) and the buoy's own point at (501, 3, 502) differ on purpose. A test
    // can then tell whether a position came from the terrain or from the buoy.
    BuoyFixture() : guard(nullptr), tool(new DropBuoyEntity)
    {
        // The buoy tool does nothing while the guard is off, so most tests here would see no
        // effect without this line.
        guard.setEnabled(true);
        race.raceOpen = true;
        // The current race is an index into the course list set below, so 0 makes "Alpha" the open
        // one and "Bravo" another.
        race.current = 0;
        game.courses = {"Alpha", "Bravo"};
        tool->setRace(&race);
        game.eyeAbove(500.0f, 500.0f, 300.0f);
        game.buoyPoint = Point3D(501.0f, 3.0f, 502.0f);
    }
    // Sets which buoy the fake reports under the pointer. Tests that do not call it work over bare
    // terrain.
    void buoyOf(const char* course, int number)
    {
        game.buoyCourse = course;
        game.buoyNumber = number;
    }
    // The order of these members matters: the game is built first and destroyed last, so the guard
    // and the tool have its services for their whole life.
    FakeDropServices game;
    RecordingRace race;
    DropGuard guard;
    RefPtr<DropBuoyEntity> tool;
};

} // namespace

TEST_F(BuoyFixture, SelectingABuoyOfTheOpenRaceReportsItAndInsertsNothingThatTick)
{
    buoyOf("Alpha", 3);
    tool->setSelectMode(true);
    // Both modes are on and one click could serve either. Selecting has to win, or the click would
    // also place a buoy on top of the one it selects.
    tool->setDropMode(true);
    game.leftHeld = true;
    tick(*tool);
    auto selected = game.postedOf<MsgEBS_BuoySelected>();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->courseName, "Alpha");
    EXPECT_EQ(selected[0]->number, 3);
    // Height 3 is the buoy's; the terrain lies at 0. The message thus carries the buoy's point and
    // not the terrain pick.
    EXPECT_FLOAT_EQ(selected[0]->position.y, 3.0f);
    EXPECT_TRUE(race.inserted.empty());
    // Zero questions to the race shows that the insertion is skipped before it starts, not merely
    // turned down.
    EXPECT_EQ(race.canInsertAsks, 0);
}

TEST_F(BuoyFixture, OpenRaceModeAloneAsksForTheRaceWithNumberZeroAndEnds)
{
    buoyOf("Bravo", 5);
    tool->setOpenRaceMode(true);
    game.leftHeld = true;
    tick(*tool);
    auto open = game.postedOf<MsgEBS_OpenRace>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->courseName, "Bravo");
    // The buoy under the pointer is number 5, yet 0 is sent: with open race mode alone the click
    // asks for a race, not for one of its buoys.
    EXPECT_EQ(open[0]->number, 0);
    EXPECT_FALSE(tool->isOpenRaceMode());
    // The button is still held. Because the mode ended with the first message, this tick must not
    // ask again.
    tick(*tool);
    EXPECT_EQ(game.postedOf<MsgEBS_OpenRace>().size(), 1u);
}

TEST_F(BuoyFixture, BothModesOnABuoyOfAnotherRaceOpenItWithItsNumber)
{
    buoyOf("Bravo", 5);
    tool->setOpenRaceMode(true);
    // Select mode is what changes the result from the test before: the race is opened with buoy 5
    // named in the request, where open race mode alone sends 0.
    tool->setSelectMode(true);
    game.leftHeld = true;
    tick(*tool);
    EXPECT_TRUE(game.postedOf<MsgEBS_BuoySelected>().empty());
    auto open = game.postedOf<MsgEBS_OpenRace>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->number, 5);
}

TEST_F(BuoyFixture, SelectModeAloneOnAnotherRaceDoesNothing)
{
    buoyOf("Bravo", 5);
    tool->setSelectMode(true);
    game.leftHeld = true;
    tick(*tool);
    // No message of any type may appear: a buoy of another race can be neither selected nor opened
    // without open race mode.
    EXPECT_TRUE(game.posted.empty());
}

TEST_F(BuoyFixture, ARefusedInsertionShowsTheNoDropCursorAndAnAcceptedOneInserts)
{
    tool->setDropMode(true);
    race.acceptBuoys = false;
    // No button is held in this tick, so the no-drop cursor must come from asking the race while
    // the pointer merely hovers.
    tick(*tool);
    EXPECT_EQ(game.cursor, PointerDropTool::kCursorNoDrop);
    EXPECT_TRUE(race.inserted.empty());
    race.acceptBuoys = true;
    game.leftHeld = true;
    const std::string out = tick(*tool);
    EXPECT_EQ(game.cursor, PointerDropTool::kCursorMove);
    EXPECT_NE(out.find("insert new buoy pressed - but is the user in the correct state ??"), std::string::npos);
    ASSERT_EQ(race.inserted.size(), 1u);
    EXPECT_NEAR(race.inserted[0].m[12], 500.0f, 0.01f);
    EXPECT_TRUE(tool->getInsertResult());
}

// The press that placed a buoy, still held over the next ticks (as a hand holds a click), does not
// also select the new buoy under it once the race editor turns select mode back on; a new press
// on it does.
TEST_F(BuoyFixture, ThePressThatPlacedABuoySelectsNothingANewPressSelects)
{
    tool->setDropMode(true);
    game.leftHeld = true;
    tick(*tool);
    ASSERT_EQ(race.inserted.size(), 1u);
    // What the race editor does as it takes the buoy; the new buoy now stands under the pointer.
    tool->setDropMode(false);
    tool->setSelectMode(true);
    buoyOf("Alpha", 0);
    // Twelve held ticks over the new buoy give the old press many chances to select it.
    for (int held = 0; held < 12; ++held)
        tick(*tool);
    EXPECT_TRUE(game.postedOf<MsgEBS_BuoySelected>().empty());
    // The tool needs one tick with the button up to see the press end. Without it, the next held
    // tick would still belong to the click that placed the buoy.
    game.leftHeld = false;
    tick(*tool);
    game.leftHeld = true;
    tick(*tool);
    EXPECT_EQ(game.postedOf<MsgEBS_BuoySelected>().size(), 1u);
    // The new press must select without placing, so the count stays at the one buoy from the
    // start.
    EXPECT_EQ(race.inserted.size(), 1u);
}

// A click in drop mode that places no buoy says why, once a click: held over several ticks it
// is said once, a new press says it again, and a click that places says nothing of the kind.
struct BuoyRefusal {
    // Besides its name, each row holds the setup for one refusal and the words expected right
    // after the common prefix.
    const char* name;
    float eyeX;
    float height;
    bool groundMissing;
    bool raceTakesIt;
    const char* reason;
};

TEST_F(BuoyFixture, ARefusedClickSaysWhyOnceAClick)
{
    const char* const kWord = "Race editor: no buoy placed: ";
    const BuoyRefusal cases[] = {
        {"rock under the pointer", 150.0f, 300.0f, false, true, "rock"},
        {"terrain too near", 500.0f, 10.0f, false, true, "the terrain there is nearer"},
        {"terrain too far", 500.0f, 5000.0f, false, true, "the terrain there is farther"},
        {"no terrain on the ray", 500.0f, 300.0f, true, true, "the pointer's ray meets no terrain"},
        {"the course's own rule", 500.0f, 300.0f, false, false, "the course takes no buoy there"},
    };
    for (const BuoyRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        // All three conditions are set again for each row, so nothing carries over from the row
        // before. The last row has good terrain and a refusing race, which leaves the course's
        // rule as the one possible reason.
        game.eyeAbove(c.eyeX, 500.0f, c.height);
        game.groundMissing = c.groundMissing;
        race.acceptBuoys = c.raceTakesIt;
        tool->setDropMode(true);
        game.leftHeld = false;
        // This tick has the button up, so it shows both that hovering stays silent and that the
        // next held tick counts as a new click.
        EXPECT_EQ(tick(*tool).find(kWord), std::string::npos) << "no click, no word";
        game.leftHeld = true;
        const std::string first = tick(*tool);
        EXPECT_NE(first.find(std::string(kWord) + c.reason), std::string::npos) << first;
        EXPECT_EQ(tick(*tool).find(kWord), std::string::npos) << "still held: the same click";
        game.leftHeld = false;
        // The released tick between the two presses is what allows the reason to be said again.
        tick(*tool);
        game.leftHeld = true;
        EXPECT_NE(tick(*tool).find(kWord), std::string::npos) << "a new click";
        game.leftHeld = false;
        tick(*tool);
        EXPECT_TRUE(race.inserted.empty());
    }
    // On snow within reach the click places, and nothing is refused.
    game.eyeAbove(500.0f, 500.0f, 300.0f);
    game.groundMissing = false;
    race.acceptBuoys = true;
    game.leftHeld = true;
    const std::string placed = tick(*tool);
    EXPECT_EQ(placed.find(kWord), std::string::npos) << placed;
    EXPECT_EQ(race.inserted.size(), 1u);
}

TEST_F(BuoyFixture, WithTheGuardOffNothingChanges)
{
    buoyOf("Bravo", 5);
    tool->setOpenRaceMode(true);
    tool->setDropMode(true);
    game.leftHeld = true;
    // The guard goes off after the modes are set and the button is down, so everything needed for
    // an action is there except the guard.
    guard.setEnabled(false);
    tick(*tool);
    // The mode survives because the click was not acted on; with the guard on, the same click
    // would have ended it.
    EXPECT_TRUE(tool->isOpenRaceMode());
    EXPECT_FALSE(tool->isPointerInView());
    EXPECT_EQ(game.rays, 0);
    EXPECT_EQ(game.cursor, -1);
    EXPECT_TRUE(game.posted.empty());
    EXPECT_TRUE(race.inserted.empty());
}

TEST_F(BuoyFixture, ABuoyOffTheMapClearsNoFog)
{
    buoyOf("Alpha", 1);
    // Both coordinates are off the map, while the pointer's own pick stays on it. The fog position
    // in select mode is therefore tested with the buoy's point.
    game.buoyPoint = Point3D(-50.0f, 0.0f, 9000.0f);
    tool->setSelectMode(true);
    for (int i = 0; i < 125; ++i)
        tick(*tool);
    EXPECT_EQ(game.offMapFogWrites, 0);
    EXPECT_LE(game.fogWrites, 1) << "only the start point's cell";
}

namespace {

// The same arrangement as for the buoy tool, without a race. The tool starts with no mode set, and
// each test chooses one.
struct MultiShapeFixture : ::testing::Test {
    MultiShapeFixture() : guard(nullptr), tool(new EntityDropMultiShape)
    {
        guard.setEnabled(true);
        game.eyeAbove(300.0f, 400.0f, 200.0f);
    }
    FakeDropServices game;
    DropGuard guard;
    RefPtr<EntityDropMultiShape> tool;
};

} // namespace

TEST_F(MultiShapeFixture, HoldRightAfterOffStaysHiddenUntilAPlacingMode)
{
    tick(*tool);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_EQ(game.picks, 0);
    // Hold keeps the visibility it finds. Coming from off, the shape stays hidden and nothing is
    // picked; after mode 0 has shown it, the same hold leaves it visible.
    tool->setMode(EntityDropMultiShape::kModeHold);
    tick(*tool);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_EQ(game.picks, 0);
    tool->setMode(0);
    tick(*tool);
    EXPECT_TRUE(tool->isVisible());
    tool->setMode(EntityDropMultiShape::kModeHold);
    tick(*tool);
    EXPECT_TRUE(tool->isVisible());
}

TEST_F(MultiShapeFixture, WithTheGuardOffItMovesButNeverDrops)
{
    guard.setEnabled(false);
    tool->setMode(0);
    game.leftHeld = true;
    tick(*tool);
    tick(*tool);
    // The guard blocks the drops but not the moves: two ticks give two move messages although the
    // button is held throughout.
    EXPECT_EQ(game.postedOf<MsgEBS_MultiShapeMove>().size(), 2u);
    EXPECT_TRUE(game.postedOf<MsgEBS_MultiShapeDropped>().empty());
}

TEST_F(MultiShapeFixture, ThreeHeldTicksDropThreeTimesAtThePick)
{
    tool->setMode(1);
    EXPECT_NE(tick(*tool).find("p console controller buttonstate1 failed | drop allowed 1\n"), std::string::npos);
    game.leftHeld = true;
    // Unlike the cone and the box, this tool stays on after a drop, so each held tick posts
    // another one. Whoever receives the messages must ignore the extra ones.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(tick(*tool).find("p console controller buttonstate1 drop allowed: \n"), std::string::npos);
    auto drops = game.postedOf<MsgEBS_MultiShapeDropped>();
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_NEAR(drops[2]->position.x, 300.0f, 0.05f);
    EXPECT_NEAR(drops[2]->position.z, 400.0f, 0.05f);
    EXPECT_NEAR(tool->getShapePosition().x, 300.0f, 0.05f);
    // Over a window: the arrow and nothing posted.
    game.overGui = true;
    tick(*tool);
    EXPECT_EQ(game.cursor, PointerDropTool::kCursorArrow);
    // Four moves are one from the tick without the button and three from the held ones. The tick
    // over the window adds none.
    EXPECT_EQ(game.postedOf<MsgEBS_MultiShapeMove>().size(), 4u);
}

TEST_F(MultiShapeFixture, AMissPostsNothingAndKeepsThePosition)
{
    tool->setMode(0);
    // A position that no pick here could give, so a miss that overwrote it would show.
    tool->setShapePosition(1, 2, 3);
    game.groundMissing = true;
    game.leftHeld = true;
    tick(*tool);
    EXPECT_TRUE(game.posted.empty());
    EXPECT_FLOAT_EQ(tool->getShapePosition().z, 3.0f);
}
