// The course menus drawn in the generated skin over a sky backdrop, for a person to look at
// (courses_overview.png, courses_markers.png, courses_highscores.png, courses_rename.png in the
// test output folder), each checked loosely to draw over its area.
#include "RaceMenuTestSupport.h"

#include "frostgui/GLTestSupport.h"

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

const std::array<float, 3> kSky{0.42f, 0.64f, 0.90f};

class RaceMenusGLTest : public guitest::SkinnedGuiTest {
  protected:
    void SetUp() override
    {
        guitest::SkinnedGuiTest::SetUp();
        clock.advance(10000);
        space = std::make_unique<CourseWorkspace>();
        scores = std::make_unique<HighscoreListHUD>();
        scores->build();
        space->services.scores = scores.get();
        space->load(twelveCourses());
        StdoutLines quiet;
        space->library->setRaceMenu(std::make_unique<GeneralRaceMenu>(queue));
        menu = space->library->getRaceMenu();
    }
    void TearDown() override
    {
        space.reset();
        scores.reset();
        guitest::SkinnedGuiTest::TearDown();
    }
    // A few frames, the toolkit clock past every fade; the pixels of the area unlike the sky.
    int drawAndCount(const Rectangle& area)
    {
        for (int i = 0; i < 3; ++i) {
            clock.advance(1000);
            guitest::clearScreen(kSky[0], kSky[1], kSky[2]);
            WindowManager::instance()->render();
        }
        const std::array<int, 4> sky{static_cast<int>(kSky[0] * 255), static_cast<int>(kSky[1] * 255),
                                     static_cast<int>(kSky[2] * 255), 255};
        const int x0 = std::max(0, static_cast<int>(area.x));
        const int y0 = std::max(0, static_cast<int>(area.y));
        const int x1 = std::min(guitest::kScreenWidth, static_cast<int>(area.x + area.width));
        const int y1 = std::min(guitest::kScreenHeight, static_cast<int>(area.y + area.height));
        return guitest::pixelsDifferentFrom(x0, y0, x1, y1, sky);
    }

    guitest::FakeClock clock;
    MessageQueue queue;
    std::unique_ptr<CourseWorkspace> space;
    std::unique_ptr<HighscoreListHUD> scores;
    GeneralRaceMenu* menu = nullptr;
};

} // namespace

TEST_F(RaceMenusGLTest, TheOverviewListsTheCoursesOverTheActionBar)
{
    menu->showOverview();
    menu->showActionBar();
    menu->listDialog().selectRow(2);
    ASSERT_EQ(menu->getContext(), GeneralRaceMenu::kPublicCourse);
    EXPECT_GT(drawAndCount(menu->listDialog().window()->rectangle()), 5000) << "the list";
    EXPECT_GT(drawAndCount(menu->actionBar().window()->rectangle()), 1000) << "the bar";
    guitest::saveScreenshot("courses_overview");
}

TEST_F(RaceMenusGLTest, TheMarkersAndTheCountsBox)
{
    ButtonMarkerManager markers(queue);
    space->addServerCourse("Wolke");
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
    menu->listDialog().selectRow(space->index("Grat1"));
    menu->doAction(GeneralRaceMenu::kShowHighscores);
    menu->raiseWindows();
    EXPECT_GT(drawAndCount(scores->rectangle()), 5000);
    guitest::saveScreenshot("courses_highscores");
}

TEST_F(RaceMenusGLTest, TheRenameDialog)
{
    {
        StdoutLines quiet;
        ASSERT_TRUE(menu->renameCourse().startByName("Grat5"));
    }
    menu->renameCourse().nameDialog().setName(GlobalMessageDatabase::toUnicode("Grat5 Neu"));
    EXPECT_GT(drawAndCount(menu->renameCourse().nameDialog().window()->rectangle()), 2000);
    guitest::saveScreenshot("courses_rename");
}
