// The highscore table of a challenge: headline, rows, the dragged title and "Back".

#include "ScreenTestSupport.h"

#include "data/Course.h"
#include "ui/screens/InfoTable.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/StaticText.h"

using namespace screentest;

namespace {

// Drives the highscore table through its life: built hidden, shown, filled from a course, moved
// along with its title, and closed by "Back". The fixture builds one table on the shared message
// queue and connects its closed signal to a counter, so that a press can be followed from the
// button to the signal. Filling reads the course's highscores and writes one row for each, and the
// cells are read back from the list control as plain text.
class InfoTableTest : public ScreenTest {
  protected:
    void SetUp() override
    {
        // The base runs first, because the table is built on what it sets up; the tear-down goes
        // the other way and drops the table before the base.
        ScreenTest::SetUp();
        table = new ChallengeInfoTable(queue);
        table->build();
        table->closed.connect(&counter, &Counter::count);
        course.course_id = 42;
        course.best_playername = "Ann";
    }
    void TearDown() override
    {
        table = nullptr;
        ScreenTest::TearDown();
    }
    Frost::ListControl& rows() { return *table->getHUD()->getTable()->pListControl_; }
    // Cells hold text in screen form, so it is turned back to ASCII before comparing.
    std::string cell(unsigned r, unsigned c) { return GlobalMessageDatabase::toAscii(rows().row(r).cells[c]); }

    struct Counter : Frost::SlotHolder {
        void count() { ++n; }
        int n = 0;
    };
    // Connected to the table's signal, so it has to stay alive as long as the table can emit.
    Counter counter;
    Course course;
    RefPtr<ChallengeInfoTable> table;
};

} // namespace

TEST(ChallengeTimeText, HoursMinutesSecondsWithoutLeadingZeros)
{
    struct Case {
        int ms;
        const char* text;
    };
    // 3723450 ms is 1 h, 2 min, 3 s and 450 ms; the rest is cut, not rounded, so 59999 stays at 59
    // seconds. Hours simply grow to two digits at 36000000.
    for (const Case& c : {Case{3723450, "1:2:3"}, Case{59999, "0:0:59"}, Case{61500, "0:1:1"}, Case{0, "0:0:0"},
                          Case{36000000, "10:0:0"}})
        EXPECT_EQ(challengeTimeText(c.ms), c.text) << c.ms;
}

TEST_F(InfoTableTest, BuiltHiddenWithOnlyBackToSee)
{
    InfoTableHUD& hud = *table->getHUD();
    EXPECT_FALSE(isShown(*hud.getTitle()->window()));
    EXPECT_FALSE(isShown(*hud.getTable()->window()));
    EXPECT_EQ(textOf(hud.getTitle()->window()), "Challenge Info");
    EXPECT_EQ(textOf(hud.getTitle()->pText0_), "Challenge Name");
    EXPECT_EQ(textOf(hud.getTable()->getButton(0)), "Player Name");
    EXPECT_EQ(textOf(hud.getTable()->getButton(1)), "Height");
    EXPECT_EQ(textOf(hud.getTable()->getButton(2)), "Time");
    table->show();
    EXPECT_TRUE(isShown(*hud.getButtonBar()->window()));
    // The bar has four buttons, but only the last has a use here; showing the bar must not bring
    // the other three back.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(hud.getButtonBar()->getButton(i)->isVisible()) << i;
    EXPECT_TRUE(hud.getButtonBar()->getButton(3)->isVisible());
    EXPECT_EQ(textOf(hud.getButtonBar()->getButton(3)), "Back");
    EXPECT_EQ(hud.getTitle()->window()->position(), Frost::Vector2(50, 53));
}

TEST_F(InfoTableTest, FillShowsTheHeadlineAndOneRowPerHighscore)
{
    // The time comes before the height in this call, while the table's columns run name, height,
    // time.
    course.getHighscoreManager().insert("Twentycharactername1", 3723450, 1500, 0, true);
    course.getHighscoreManager().insert("Bo", 59999, 700, 0, true);
    table->fill(&course);
    // The table hands back the very address it was given, so the course has to outlive its use
    // there.
    EXPECT_EQ(table->getCourse(), &course);
    EXPECT_EQ(textOf(table->getHUD()->getTitle()->pText0_), "Challenge #42 is dominated by player: Ann");
    ASSERT_EQ(rows().itemCount(), 2u);
    // Names are cut to 12 characters: the 20 of this one end after "Twentycharac".
    EXPECT_EQ(cell(0, 0), "Twentycharac");
    EXPECT_EQ(cell(0, 1), "1500");
    EXPECT_EQ(cell(0, 2), "1:2:3");
    EXPECT_EQ(cell(1, 0), "Bo");
    EXPECT_EQ(cell(1, 2), "0:0:59");
    EXPECT_FALSE(rows().row(0).hasColor());

    // A course without highscores must clear the two old rows, not merely add none.
    Course empty;
    empty.course_id = 7;
    empty.best_playername = "Cy";
    table->fill(&empty);
    EXPECT_EQ(rows().itemCount(), 0u);
    EXPECT_EQ(textOf(table->getHUD()->getTitle()->pText0_), "Challenge #7 is dominated by player: Cy");

    // A null course is ignored: the course filled before remains the current one.
    table->fill(nullptr);
    EXPECT_EQ(table->getCourse(), &empty);
}

TEST_F(InfoTableTest, TheTableFollowsTheDraggedTitle)
{
    table->show();
    InfoTableHUD& hud = *table->getHUD();
    // Moves only the title, as a drag would; the table and the button bar are placed again by the
    // relayout call.
    hud.getTitle()->window()->setPosition(Frost::Vector2(120, 300));
    table->relayout();
    const float titleHeight = hud.getTitle()->window()->size().y;
    EXPECT_EQ(hud.getTable()->window()->position(), Frost::Vector2(120, 300 + titleHeight));
    // The parts are stacked by their real heights, so the bar stands below title and table
    // together.
    EXPECT_EQ(hud.getButtonBar()->window()->position().y, 300 + titleHeight + hud.getTable()->window()->size().y);
}

TEST_F(InfoTableTest, BackHidesEveryPartAndSignalsOncePerPress)
{
    table->show();
    InfoTableHUD& hud = *table->getHUD();
    wm->onMouseMove(0, 0);
    click(*hud.getButtonBar()->getButton(3));
    EXPECT_EQ(counter.n, 1);
    EXPECT_FALSE(isShown(*hud.getTitle()->window()));
    EXPECT_FALSE(isShown(*hud.getTable()->window()));
    EXPECT_FALSE(isShown(*hud.getButtonBar()->window()));
    // Opening the screen again must not connect the signal twice: the second press brings the
    // count to 2, not 3.
    table->show();
    click(*hud.getButtonBar()->getButton(3));
    EXPECT_EQ(counter.n, 2);
}
