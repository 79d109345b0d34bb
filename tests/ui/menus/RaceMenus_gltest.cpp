// The course menus drawn in the generated skin over a sky backdrop, for a person to look at
// (courses_overview.png, courses_markers.png, courses_highscores.png, courses_rename.png in the
// test output folder), each checked loosely to draw over its area.
#include "RaceMenuTestSupport.h"

#include "MenuPictures.h"

#include "ui/menus/ButtonMarkerManager.h"
#include "ui/menus/RenameCourse.h"
#include "ui/widgets/QbButtonMarker.h"
#include "ui/widgets/QbMsgBoxHUD.h"

#include "frostgui/core/FrameWindow.h"

#include <algorithm>
#include <array>

using namespace Frost;
using namespace racetest;
using hudtest::StdoutLines;

namespace {

// Draws the course menus over twelve fixture courses and checks that each view covers its area.
// The fixture builds a workspace, a highscore list and a menu as one setup object, and each test
// opens one view, draws it and saves a picture. The plain pointers refer to objects inside that
// setup, so they are valid only until it is reset in the teardown.
class RaceMenusGLTest : public guitest::SkinnedGuiTest {
  protected:
    void SetUp() override
    {
        guitest::SkinnedGuiTest::SetUp();
        clock.advance(10000);
        setup = std::make_unique<MenuOverCourses>(queue);
        space = setup->space.get();
        scores = setup->scores.get();
        menu = setup->menu;
        space->load(twelveCourses());
    }
    void TearDown() override
    {
        // Goes before the base teardown, the reverse of the order in which they were set up.
        setup.reset();
        guitest::SkinnedGuiTest::TearDown();
    }
    int drawAndCount(const Rectangle& area) { return menupictures::drawAndCount(clock, area); }

    guitest::FakeClock clock;
    MessageQueue queue;
    std::unique_ptr<MenuOverCourses> setup;
    CourseWorkspace* space = nullptr;
    HighscoreListHUD* scores = nullptr;
    GeneralRaceMenu* menu = nullptr;
};

} // namespace

TEST_F(RaceMenusGLTest, TheOverviewListsTheCoursesOverTheActionBar)
{
    menu->showOverview();
    menu->showActionBar();
    selectRow(menu->listDialog(), 2);
    // The selection decides the menu's context, so a wrong row stops the test before any picture
    // is taken.
    ASSERT_EQ(menu->getContext(), GeneralRaceMenu::kPublicCourse);
    EXPECT_GT(drawAndCount(menu->listDialog().rectangle()), 5000) << "the list";
    EXPECT_GT(drawAndCount(menu->actionBar().window()->rectangle()), 1000) << "the bar";
    guitest::saveScreenshot("courses_overview");
}

TEST_F(RaceMenusGLTest, TheMarkersAndTheCountsBox)
{
    ButtonMarkerManager markers(queue);
    space->addServerCourse("Wolke");
    // Replaces the camera with a fixed map that ignores height: a point with x 50 and z 50 lands
    // at 240 + 150 = 390 across and 120 + 200 = 320 down.
    markers.addCourseMarkers([](const Point3D& p, int& x, int& y) {
        x = 240 + static_cast<int>(p.x) * 3;
        y = 120 + static_cast<int>(p.z) * 4;
        return true;
    });
    {
        StdoutLines quiet;
        markers.showCounts();
        markers.showAllMarkers();
    }
    // Keeps the course list out of the picture, where its pixels would count as well.
    menu->hideList();
    EXPECT_GT(drawAndCount(markers.getMsgBox().rectangle()), 2000) << "the counts";
    EXPECT_GT(drawAndCount(markers.getMarker(0)->rectangle()), 200) << "a marker";
    guitest::saveScreenshot("courses_markers");
    StdoutLines quiet;
    markers.deleteAllMarkers();
}

TEST_F(RaceMenusGLTest, TheHighscoresOfARaceCourse)
{
    menu->showOverview();
    // Uses the library number as the row number, so the list has to show the courses in library
    // order.
    selectRow(menu->listDialog(), space->index("Grat1"));
    menu->doAction(GeneralRaceMenu::kShowHighscores);
    menu->raiseWindows();
    // This is the same list object that the menu services hand to the menu, so the action's result
    // is visible here.
    EXPECT_GT(drawAndCount(scores->rectangle()), 5000);
    guitest::saveScreenshot("courses_highscores");
}

TEST_F(RaceMenusGLTest, TheRenameDialog)
{
    {
        StdoutLines quiet;
        ASSERT_TRUE(menu->renameCourse().startByName("Grat5"));
    }
    // Only the field's text changes; nothing confirms the dialog, so the picture shows a rename in
    // progress.
    menu->renameCourse().nameDialog().field().setText(GlobalMessageDatabase::toUnicode("Grat5 Neu"));
    EXPECT_GT(drawAndCount(menu->renameCourse().nameDialog().rectangle()), 2000);
    guitest::saveScreenshot("courses_rename");
}
