// The course markers and the drop-point course choice, over the course overview menu of a
// course library with fixture courses and server courses.
#include "RaceMenuTestSupport.h"

#include "net/NetMessages.h"
#include "ui/menus/ButtonMarkerManager.h"
#include "ui/menus/SelectDropPointRaceMenu.h"
#include "ui/widgets/QbButtonMarker.h"
#include "ui/widgets/QbMsgBoxHUD.h"

#include <algorithm>

using namespace racetest;
using hudtest::StdoutLines;

namespace {

// Adds a marker manager to the race menu fixture. The manager shares the fixture's message queue
// and the menu holds a plain pointer to it, so tests can reach it by direct calls, by marker
// signals or by posted network codes.
class MarkerTest : public RaceMenuTest {
  protected:
    void SetUp() override
    {
        RaceMenuTest::SetUp();
        markers = std::make_unique<ButtonMarkerManager>(queue);
        // The menu gets the bare pointer; the fixture stays the owner.
        menu->setMarkerManager(markers.get());
    }
    void TearDown() override
    {
        {
            StdoutLines quiet;
            // The manager goes before the base fixture takes down the queue and the menu it works
            // with; what its destruction prints is kept out of the test output.
            markers.reset();
        }
        RaceMenuTest::TearDown();
    }
    void post(int code)
    {
        queue.post(new MsgNET_Notifier(code), false);
        // Delivers the message at once, so a test can check the effect on its next line.
        queue.flush();
    }
    std::vector<std::string> serverNames()
    {
        std::vector<std::string> names;
        for (const auto& c : space->library->serverCoursesSnapshot())
            names.push_back(c->course_name);
        return names;
    }

    std::unique_ptr<ButtonMarkerManager> markers;
};

} // namespace

TEST_F(MarkerTest, AClickedMarkerSelectsItsCourseWithTheActionsThatSuitIt)
{
    space->load({{"Public", 1, 0, true}, {"Private", 2, 0, false}});
    space->addServerCourse("Wolke");
    // A marker is given as name, x, y, kind and course. Kind 1 is a server course and kind 0 a
    // local one, and the course index counts within that kind's own list. The result is the
    // marker's own index, from 0.
    EXPECT_EQ(markers->addMarker({"Wolke", 10, 20, 1, 0}), 0);
    EXPECT_EQ(markers->addMarker({"Public", 40, 50, 0, space->index("Public")}), 1);
    EXPECT_EQ(markers->addMarker({"Private", 70, 80, 0, space->index("Private")}), 2);
    EXPECT_TRUE(hudtest::isRegistered(markers->getMarker(1)));
    EXPECT_TRUE(hudtest::isRegistered(markers->getMarker(1)->infoWindow()));
    markers->showAllMarkers();

    // Emits the marker's own signal with marker, kind and course, which also shows that addMarker
    // connected it to the manager.
    markers->getMarker(1)->activated.emit(1, 0, space->index("Public"));
    EXPECT_FALSE(hudtest::isShown(*markers->getMarker(0)->infoWindow()));
    EXPECT_TRUE(hudtest::isShown(*markers->getMarker(1)->infoWindow()));
    EXPECT_EQ(markers->getSelectedMarker(), 1);
    EXPECT_EQ(menu->getSelectedName(), "Public");
    EXPECT_EQ(menu->getContext(), GeneralRaceMenu::kPublicCourse);

    struct Case {
        int marker, kind, course;
        const char* name;
        int context;
    };
    const Case cases[] = {{0, 1, 0, "Wolke", GeneralRaceMenu::kServerCourse},
                          {2, 0, space->index("Private"), "Private", GeneralRaceMenu::kPrivateCourse}};
    for (const Case& c : cases) {
        // Calls the handler directly; course 0 of kind 1 is the server's "Wolke", while the same 0
        // with kind 0 would be a local course.
        markers->onMarkerClicked(c.marker, c.kind, c.course);
        EXPECT_EQ(menu->getSelectedName(), c.name);
        EXPECT_EQ(menu->getContext(), c.context);
    }
    // Another kind selects nothing.
    markers->onMarkerClicked(1, 5, 0);
    // The selection of the last case stays as it was.
    EXPECT_EQ(menu->getSelectedName(), "Private");
}

TEST_F(MarkerTest, MovingFollowsOnlySelectedMarkersAndWarnsBeyondTheList)
{
    markers->addMarker({"A", 0, 0, 0, 0});
    markers->addMarker({"B", 0, 0, 0, 1});
    markers->moveMarker(1, 100, 120);
    EXPECT_EQ(markers->getMarker(1)->position().x, 100);
    // The info window moves along with its marker, kept at a fixed distance to the right.
    EXPECT_EQ(markers->getMarker(1)->infoWindow()->position().x, 100 + QbButtonMarker::kInfoOffsetX);
    {
        StdoutLines out;
        // With two markers the valid indices are 0 and 1; index 5 gives a warning and moves
        // nothing.
        markers->moveMarker(5, 1, 1);
        EXPECT_EQ(out.take(), std::vector<std::string>{"Warning: More Markers than Button Markers 5"});
    }
    // Deselecting without a selected marker does nothing; a deselected marker stays put.
    markers->deselectMarker();
    // New markers start in the selected state although the manager has no selected marker yet,
    // which is why the move above worked without a selection.
    EXPECT_TRUE(markers->getMarker(0)->isSelected());
    markers->selectMarker(0);
    markers->deselectMarker();
    EXPECT_FALSE(markers->getMarker(0)->isSelected());
    markers->moveMarker(0, 300, 300);
    // Still at the 0 it was added with, not at 300.
    EXPECT_EQ(markers->getMarker(0)->position().x, 0);
    {
        StdoutLines out;
        markers->deleteAllMarkers();
        EXPECT_EQ(out.take(), (std::vector<std::string>{"Delete Button Marker 0", "Delete Button Marker 1"}));
    }
    EXPECT_EQ(markers->getMarkerCount(), 0);
}

// Markers for server courses come first, in the green look, then those for local courses; each
// one's id is the course's index in its own list.
TEST_F(MarkerTest, TheMapAddsOneMarkerPerCourseAtItsStartBuoy)
{
    space->load({{"Local", 1, 0, true, 2}, {"NoBuoys", 2, 0, true, 0}});
    space->addServerCourse("Wolke");
    // Different offsets for x and y show that the map's x and z are used, in that order: a start
    // buoy at x 50 and z 50 lands on 51, 52.
    const auto project = [](const Point3D& p, int& x, int& y) {
        x = static_cast<int>(p.x) + 1;
        y = static_cast<int>(p.z) + 2;
        return true;
    };
    // Three courses but two markers: "NoBuoys" has no start buoy to place one at.
    EXPECT_EQ(markers->addCourseMarkers(project), 2);
    ASSERT_EQ(markers->getMarkerCount(), 2);
    EXPECT_TRUE(markers->getMarker(0)->isGreenLook());
    EXPECT_EQ(markers->getMarker(0)->id(), 0);
    EXPECT_FALSE(markers->getMarker(1)->isGreenLook());
    EXPECT_EQ(markers->getMarker(1)->id(), space->index("Local"));
    EXPECT_EQ(markers->getMarker(0)->position().x, 51);
    EXPECT_EQ(markers->getMarker(0)->position().y, 52);
    // The same buoys are projected again with a new mapping: x is 50 * 2 = 100 and y is fixed at
    // 7.
    markers->moveCourseMarkers([](const Point3D& p, int& x, int& y) {
        x = static_cast<int>(p.x) * 2;
        y = 7;
        return true;
    });
    EXPECT_EQ(markers->getMarker(0)->position().x, 100);
    EXPECT_EQ(markers->getMarker(1)->position().y, 7);
}

TEST_F(MarkerTest, AFinishedDownloadTakesOutTheCourseThatWasDownloaded)
{
    space->addServerCourse("Wolke");
    space->addServerCourse("Nebel");
    // Puts the course's file in place beforehand, as the finished download would, so the library
    // can find it as a local course later.
    CourseWorkspace::write({"Nebel", 2, 0, true});
    menu->onServerToggle();
    // Row 1 is "Nebel"; the download started below remembers this course, whatever is selected
    // afterwards.
    selectRow(menu->listDialog(), 1);
    {
        StdoutLines quiet;
        menu->doAction(GeneralRaceMenu::kDownload);
    }
    // The player has moved on to another server course meanwhile.
    selectRow(menu->listDialog(), 0);

    // Inactive: nothing.
    post(MsgNET_Notifier::kDownloadFinished);
    EXPECT_EQ(serverNames(), (std::vector<std::string>{"Wolke", "Nebel"}));

    // From here on the manager acts on network codes; the same finished code was ignored before.
    markers->setActive(true);
    post(MsgNET_Notifier::kDownloadCancelled);
    EXPECT_EQ(serverNames().size(), 2u);
    {
        StdoutLines out;
        post(MsgNET_Notifier::kDownloadFinished);
        // The number is the course's place in the server list before it is taken out: "Wolke" is
        // 0, "Nebel" 1.
        EXPECT_TRUE(contains(out.take(), " NET::DOWNLOAD_FINISHED: course_num1"));
    }
    EXPECT_EQ(serverNames(), std::vector<std::string>{"Wolke"});
    // The course has changed lists: gone from the server's, it is now the first local one, and the
    // menu has switched to the local list.
    EXPECT_EQ(space->index("Nebel"), 0);
    EXPECT_EQ(titleOf(menu->listDialog()), "All Local Courses");
    EXPECT_EQ(menu->listDialog().itemCount(), 1);

    // Without the terrain the map is not up: nothing.
    space->services.terrain = false;
    // "Wolke" is made the awaited course, so the missing terrain is what keeps it in the server
    // list.
    space->library->queueCourseToLoad("Wolke");
    post(MsgNET_Notifier::kDownloadFinished);
    EXPECT_EQ(serverNames(), std::vector<std::string>{"Wolke"});
}

TEST_F(MarkerTest, TheCountsBoxAndItsUpdateButton)
{
    space->load({{"A", 1, 0, true}, {"B", 1, 0, true}});
    QbMsgBoxHUD& box = markers->getMsgBox();
    EXPECT_TRUE(hudtest::isRegistered(&box));
    EXPECT_EQ(box.position().x, 3);
    EXPECT_EQ(box.position().y, 47);
    {
        StdoutLines quiet;
        markers->showCounts();
    }
    EXPECT_TRUE(hudtest::isShown(menu->listDialog()));
    EXPECT_EQ(GlobalMessageDatabase::toAscii(box.upperText->text()), "2 Local Courses");
    EXPECT_EQ(GlobalMessageDatabase::toAscii(box.lowerText->text()), "0 Server Courses");
    {
        StdoutLines quiet;
        // The server count is taken from the argument; the library holds no server course here and
        // the box still shows 4.
        markers->updateCounts(4);
    }
    EXPECT_EQ(GlobalMessageDatabase::toAscii(box.lowerText->text()), "4 Server Courses");
    EXPECT_TRUE(menu->listDialog().toggle(2)->isEnabled()) << "the server toggle";
    box.buttonPressed.emit();
    // The exact comparison also shows that showing and updating the counts made no network call of
    // their own.
    EXPECT_EQ(space->services.net.calls, std::vector<std::string>{"check"});
}

TEST_F(MarkerTest, TheDropPointChoiceSelectsInTheOverviewMenu)
{
    space->load({{"Public", 1, 0, true}, {"Private", 2, 0, false}});
    SelectDropPointRaceMenu choice(queue);
    {
        StdoutLines out;
        // Neither call finds a course, and each prints one line. The ASSERT on the count guards
        // the access to the first line below.
        choice.selectCourseByIndex(-1);
        choice.selectCourseByName("Nirgends", 0, 0);
        const auto lines = out.take();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Error Selecting Course in Select Drop Point: TargetChallengeNumber == -1 ");
    }
    choice.selectCourseByIndex(space->index("Public"));
    EXPECT_EQ(menu->getMode(), GeneralRaceMenu::kDropPointMode); // the name before set it
    // Back to overview mode, so that the next check can show that choosing by index leaves the
    // mode alone.
    menu->setMode(GeneralRaceMenu::kOverviewMode);
    {
        StdoutLines quiet;
        choice.selectCourseByIndex(space->index("Private"));
    }
    EXPECT_EQ(menu->getMode(), GeneralRaceMenu::kOverviewMode);
    EXPECT_EQ(menu->getContext(), GeneralRaceMenu::kPrivateCourse);
    EXPECT_EQ(choice.getTargetName(), "Private");

    {
        StdoutLines quiet;
        // Choosing by name, unlike by index, also puts the menu into drop-point mode.
        choice.selectCourseByName("Public", 1, 2);
    }
    EXPECT_EQ(menu->getMode(), GeneralRaceMenu::kDropPointMode);
    EXPECT_EQ(menu->getSelectedName(), "Public");
    EXPECT_EQ(menu->getContext(), GeneralRaceMenu::kPublicCourse);
    EXPECT_EQ(menu->getActions(), (std::array<int, 4>{1, 0, 7, 5}));

    // Transfer ends hide the highscore list; other codes leave it.
    for (int code : {2, 3, 4, 9, 5}) {
        // Shown again for each code, so one code's hiding cannot stand in for the next one's.
        scores->show();
        StdoutLines quiet;
        post(code);
        // The list may stay up for code 5 alone; 2, 3, 4 and 9 must each hide it.
        EXPECT_EQ(hudtest::isShown(*scores), code == 5) << code;
    }
}
