// The highscore list of one local course, filled from fixture courses written by the library.
#include "RaceMenuTestSupport.h"

#include "frostgui/core/ListControl.h"

using namespace racetest;
using hudtest::StdoutLines;

namespace {

// Fills the highscore window from fixture courses and reads back its title, rows and selection.
// Each case loads courses into the workspace, and show() turns a course name into the library
// index that showCourseHighscores() expects. The course's category decides both the title and the
// second column: a time for races, points for trick courses and nothing for a free ride. A missing
// course must still leave a usable, empty list.
class HighscoreListHUDTest : public RaceMenuTest {
  protected:
    std::vector<std::vector<std::string>> rows()
    {
        std::vector<std::vector<std::string>> out;
        for (unsigned i = 0; i < scores->list()->itemCount(); ++i) {
            std::vector<std::string> cells;
            for (const std::string& cell : scores->list()->row(i).cells)
                cells.push_back(GlobalMessageDatabase::toAscii(cell));
            out.push_back(cells);
        }
        return out;
    }
    std::string title() { return GlobalMessageDatabase::toAscii(scores->titleText().text()); }
    // The default row of 99 lies beyond every fixture list, so a plain show() selects nothing.
    void show(const std::string& name, int row = 99) { scores->showCourseHighscores(space->index(name), row); }
};

} // namespace

TEST_F(HighscoreListHUDTest, IsBuiltHiddenAtItsPlace)
{
    EXPECT_TRUE(hudtest::isRegistered(scores));
    EXPECT_FALSE(hudtest::isShown(*scores));
    EXPECT_EQ(scores->size().x, 480);
    EXPECT_EQ(scores->size().y, 330);
    EXPECT_EQ(scores->position().x, 15);
    EXPECT_EQ(scores->position().y, 20);
    EXPECT_EQ(title(), "Highscores for Challenge:");
    EXPECT_EQ(GlobalMessageDatabase::toAscii(scores->updateText1()->text()), "Last Update: 15-06-2005");
    EXPECT_EQ(scores->list()->numberOfColumns(), 2u);
}

TEST_F(HighscoreListHUDTest, EachCategoryListsItsOwnColumnUnderItsOwnTitle)
{
    // One set of entries serves three categories, so the differing second column comes from the
    // category and not from the data. For a race Ann shows her time 83450 as "1:23:45", for a
    // trick course her 1200 points.
    const std::vector<HighscoreStruct> entries = {{"Ann", 83450, 1200}, {"Bo", 3723040, 800}};
    space->load({{"Race", 1, 0, true, 2, entries},
                 {"Trick", 3, 0, true, 2, entries},
                 {"Ride", 7, 0, true, 2, entries},
                 {"Empty", 2, 0, true, 2, {}}});

    show("Race");
    EXPECT_EQ(title(), "Race Challenge: Race");
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"Ann", "1:23:45"}, {"Bo", "2:3:4"}}));

    show("Trick");
    EXPECT_EQ(title(), "Trick Challenge: Trick");
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"Ann", "1200"}, {"Bo", "800"}}));

    // A free ride names itself (not the previous course) and lists names only; a second fill
    // leaves only its own rows.
    show("Ride");
    EXPECT_EQ(title(), "Highscores for Challenge: Ride");
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[0][0], "Ann");
    // The cell exists but is empty, so rows keep two cells in this category too.
    EXPECT_EQ(rows()[0][1], "");

    // This course has no entries, so rows left over from "Ride" would show up here.
    show("Empty");
    EXPECT_EQ(title(), "Race Challenge: Empty");
    EXPECT_TRUE(rows().empty());
}

TEST_F(HighscoreListHUDTest, TheRowToSelectSelectsOnlyAnExistingRow)
{
    space->load({{"Race", 1, 0, true, 2, {{"Ann", 1000, 0}, {"Bo", 2000, 0}, {"Cy", 3000, 0}}}});
    // Row 1 of three exists and is selected. Row 99 does not, and it must also drop the earlier
    // selection instead of keeping it.
    show("Race", 1);
    EXPECT_EQ(scores->list()->selectedIndex(), 1);
    show("Race", 99);
    EXPECT_EQ(scores->list()->selectedIndex(), -1);
}

TEST_F(HighscoreListHUDTest, AMissingCourseLeavesAnEmptyListInsteadOfEndingTheGame)
{
    space->load({{"Race", 1, 0, true, 2, {{"Ann", 1000, 0}}}});
    // Filled with one row first, so that the empty list at the end proves that a missing course
    // clears it.
    show("Race");
    ASSERT_EQ(rows().size(), 1u);
    StdoutLines out;
    scores->showCourseHighscores(7, 99);
    scores->showCourseHighscores(-1, 99);
    const auto lines = out.take();
    // One line is logged for each bad index, one past the end and one negative.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("no local course 7"), std::string::npos);
    EXPECT_TRUE(rows().empty());
}

TEST(HighscoreTimeText, DropsWholeHours)
{
    // Times are in milliseconds and come out as minutes, seconds and hundredths without leading
    // zeros. 83450 is 1 minute, 23 seconds and 45 hundredths. 3723040 is 1 hour, 2 minutes, 3
    // seconds and 4 hundredths, and the hour is left out. A negative time reads as zero.
    const std::pair<int, const char*> cases[] = {
        {83450, "1:23:45"}, {3723040, "2:3:4"}, {0, "0:0:0"}, {59990, "0:59:99"}, {-5, "0:0:0"}};
    for (const auto& c : cases)
        EXPECT_EQ(HighscoreListHUD::formatTime(c.first), c.second) << c.first;
}
