// The challenge browser: its list (order, cells, filter, status), its context menu, its network
// actions with the results a fake client posts, and its requests to the game.

#include "BrowserTestSupport.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

#include <filesystem>

#include <atomic>
#include <chrono>
#include <thread>

using namespace browsertest;

namespace {

// The tests call the browser's handlers directly, as a click would, and play the network's part by
// posting its result messages. A usual run adds courses, calls open() to build and fill the list,
// selects a row with clickRow(), starts an action and then delivers its result. Two conditions are
// followed side by side: getState() tells what the controls allow, while isBusy() tells whether a
// network action still runs, and the second can outlast the first. Printed lines are compared
// whole, so a line that merely contains the text does not count.
bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

// Two local and two server courses; the best times of one local and one server course are equal
// to the first local one's.
class ChallengeBrowserTest : public BrowserTest {
  protected:
    // Ids, heights, players and run counts are all distinct, so sorting by them has one right
    // order. The library counts local and server courses separately, each from 0: "Sky Ridge" is
    // server course 0 and "Pine Run" local course 1, the numbers seen in the client's calls.
    void addStandardCourses()
    {
        addLocal(courseRecord("North Face", 11, 1234.5678f, "Ann", 61500, 3));
        addLocal(courseRecord("Pine Run", 12, 300.0f, "Bo", 61500, 9));
        addServer(courseRecord("Sky Ridge", 21, 800.0f, "Cy", 61500, 1));
        addServer(courseRecord("Cold Bowl", 22, 2000.0f, "Di", 90000, 4));
    }
    // Sets the box and then calls the handler itself, since the test does not click. Box 0 is for
    // the local courses, box 1 for the server's.
    void tick(int box, bool on)
    {
        Frost::CheckBox& b = *hud().getFilterBox()->getCheckBox(box);
        b.setChecked(on);
        browser->onFilterChanged();
    }
    // Looks the id up in the list as it stands now. Sorting, filtering and loading move rows, so a
    // row number should be fetched again after them; -1 means the id is not listed.
    int rowOf(const std::string& id)
    {
        const std::vector<std::string> ids = column(0);
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id)
                return static_cast<int>(i);
        return -1;
    }
    bool downloadBarShown() { return isShown(*hud().getDownloadBar()->window()); }
    float progress() { return hud().getDownloadBar()->pProgressBar_->value; }
};

} // namespace

TEST_F(ChallengeBrowserTest, CellsShowIdHeightPlayerTimeAndRuns)
{
    addLocal(courseRecord("North Face", 11, 1234.5678f, "Annabelle Longname", 61500, 3));
    open();
    ASSERT_EQ(list().itemCount(), 1u);
    EXPECT_EQ(cell(0, 0), "11");
    EXPECT_EQ(cell(0, 1), "1234.57");
    EXPECT_EQ(cell(0, 2), "Annabelle Longn"); // first 15 characters
    // 61500 ms are 61 whole seconds, shown as 0 hours, 1 minute and 1 second without leading
    // zeros; the remaining 500 ms are dropped.
    EXPECT_EQ(cell(0, 3), "0:1:1");
    EXPECT_EQ(cell(0, 4), "3");
    EXPECT_EQ(textOf(hud().getListToolBox()->getButton(2)), "Player Name A-z");
    EXPECT_EQ(textOf(hud().getFilterBox()->window()), "Challenge Browser");
}

TEST_F(ChallengeBrowserTest, EqualKeysKeepIndexingOrderLocalBeforeServer)
{
    addStandardCourses();
    open();
    // Filled by height first: the greatest height difference on top.
    EXPECT_EQ(column(0), (std::vector<std::string>{"22", "11", "21", "12"}));
    // Times ascend. Three courses tie at 61500 and must stay in the order 11, 12, 21, local before
    // server, with 22 and its 90000 last.
    browser->sortByTime();
    EXPECT_EQ(column(0), (std::vector<std::string>{"11", "12", "21", "22"}));
    // Ids and run counts descend (runs 9, 4, 3, 1), while player names ascend from Ann to Di.
    browser->sortById();
    EXPECT_EQ(column(0), (std::vector<std::string>{"22", "21", "12", "11"}));
    browser->sortByRuns();
    EXPECT_EQ(column(0), (std::vector<std::string>{"12", "22", "11", "21"}));
    browser->sortByPlayer();
    EXPECT_EQ(column(0), (std::vector<std::string>{"11", "12", "21", "22"}));
    // A row code of 0 or more is a local index; a negative one is a server index counted from -1,
    // so -1 is server course 0 and -2 is server course 1. The offset keeps server course 0 apart
    // from local course 0.
    EXPECT_EQ(browser->getRowCodes(), (std::vector<int>{0, 1, -1, -2}));
}

TEST_F(ChallengeBrowserTest, FilterBoxesChooseLocalServerBothOrNone)
{
    addStandardCourses();
    open();
    struct Case {
        bool mine, available;
        int mode;
        std::size_t rows;
        int coloured;
    };
    // Only server rows are coloured, so the coloured count is 2 when they are listed and 0 when
    // they are not.
    const Case cases[] = {
        {true, true, ChallengeBrowser::kAll, 4, 2},
        {true, false, ChallengeBrowser::kLocalOnly, 2, 0},
        {false, true, ChallengeBrowser::kServerOnly, 2, 2},
        {false, false, ChallengeBrowser::kNone, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mine) + std::to_string(c.available));
        // Both boxes are set before the mode is checked, because the first tick alone may pass
        // through another combination.
        tick(0, c.mine);
        tick(1, c.available);
        EXPECT_EQ(browser->getFilterMode(), c.mode);
        // Sorting fills the list again, so the filter has to hold after each of the five sorts and
        // not just after the tick.
        for (auto sort : {&ChallengeBrowser::sortById, &ChallengeBrowser::sortByHeight, &ChallengeBrowser::sortByPlayer,
                          &ChallengeBrowser::sortByTime, &ChallengeBrowser::sortByRuns}) {
            ((*browser).*sort)();
            ASSERT_EQ(list().itemCount(), c.rows);
            int coloured = 0;
            for (unsigned r = 0; r < list().itemCount(); ++r) {
                const auto& row = list().row(r);
                if (row.hasColor()) {
                    ++coloured;
                    EXPECT_FLOAT_EQ(row.color[0], 1.0f);
                    EXPECT_FLOAT_EQ(row.color[1], 0.5f);
                    EXPECT_FLOAT_EQ(row.color[2], 0.0f);
                    EXPECT_FLOAT_EQ(row.color[3], 0.2f);
                }
            }
            EXPECT_EQ(coloured, c.coloured);
        }
    }
}

TEST_F(ChallengeBrowserTest, StatusLineCountsLocalCoursesAgainstTheLaunchersCount)
{
    for (int i = 0; i < 4; ++i)
        addLocal(courseRecord("Course " + std::to_string(i), i + 1, 100.0f, "Ann", 1000, 1));
    open();
    // The second number is the distance between the launcher's count and the local courses,
    // without a sign: -1 and 4 are 5 apart.
    EXPECT_EQ(statusText(), "My Ch.:4 / Available Ch. :5"); // course count still -1

    services.courseCount = 10;
    // The new count reaches the status line through a refresh: 10 less the 4 local courses gives
    // 6.
    browser->refresh();
    EXPECT_EQ(statusText(), "My Ch.:4 / Available Ch. :6");
}

TEST_F(ChallengeBrowserTest, OfflineDisablesTheNetworkWhileLocalActionsWork)
{
    // Set before open(), so the browser is built and filled while offline.
    net.online = false;
    addStandardCourses();
    open();
    EXPECT_TRUE(browser->isOffline());
    EXPECT_EQ(statusText(), " You Play Offline ");
    EXPECT_FALSE(hud().getStatusLine()->pButton0_->isEnabled());
    EXPECT_EQ(textOf(hud().getStatusLine()->pButton1_), "Back");
    EXPECT_FALSE(action(0).isEnabled());

    browser->sortById();
    // The server courses are already in the library, so they stay listed without a connection.
    EXPECT_EQ(list().itemCount(), 4u);
    clickRow(rowOf("11"));
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kLocalSelected);
    browser->onHistory();
    EXPECT_TRUE(isShown(*browser->getInfoTable()->getHUD()->getTitle()->window()));
    // Coming back leaves the browser idle with no action under way, so a row is clicked again
    // before the delete.
    browser->getInfoTable()->onBack();
    EXPECT_TRUE(isShown(*hud().getFilterBox()->window()));
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kIdle);

    clickRow(rowOf("12"));
    // Delete removes both the library's entry and its file, leaving one local and two server rows.
    browser->onDelete();
    EXPECT_EQ(library.getNumLocalCourses(), 1);
    EXPECT_FALSE(std::filesystem::exists("userdata/Pine Run.qbc"));
    EXPECT_EQ(list().itemCount(), 3u);
}

TEST_F(ChallengeBrowserTest, AServerRowOffersDownloadAloneAndALocalRowAllFourAtThePointer)
{
    addStandardCourses();
    open();
    Frost::FrameWindow& menu = *hud().getActionBar()->window();
    EXPECT_FALSE(isShown(menu));

    clickRow(rowOf("21"), 420, 310);
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kServerSelected);
    EXPECT_TRUE(isShown(menu));
    EXPECT_EQ(menu.position(), Frost::Vector2(420, 310));
    EXPECT_EQ(textOf(&action(0)), "Download");
    EXPECT_TRUE(action(0).isVisible());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(action(i).isVisible()) << i;

    // The menu is still open from the server row. The same buttons are fitted anew to the local
    // row, so button 0 turns from "Download" into "Update" and the menu moves to the new pointer
    // position.
    clickRow(rowOf("11"), 100, 120);
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kLocalSelected);
    EXPECT_EQ(menu.position(), Frost::Vector2(100, 120));
    const char* captions[] = {"Update", "Fly To", "History", "Delete"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(action(i).isVisible()) << i;
        EXPECT_EQ(textOf(&action(i)), captions[i]);
    }

    StdoutLines lines;
    // Four rows are listed, so row 7 leaves no course to select and the click ends in a message.
    clickRow(7);
    EXPECT_TRUE(contains(lines.take(), "Error : Course Selection is empty "));
}

TEST_F(ChallengeBrowserTest, ADownloadShowsItsProgressThenLoadsTheCourseAndReselectsTheRow)
{
    addStandardCourses();
    open();
    // By height the order is 22, 11, 21, 12, which puts this course in row 2. It keeps its height
    // of 800 once it is local, so the same row is expected to be selected afterwards.
    const int row = rowOf("21");
    clickRow(row);
    browser->onAction();
    EXPECT_EQ(net.calls, (std::vector<std::string>{"download 0"}));
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kDownloading);
    EXPECT_TRUE(browser->isLocked());
    EXPECT_TRUE(downloadBarShown());
    EXPECT_EQ(textOf(hud().getDownloadBar()->pText0_), "... Downloading Challenge ...");
    EXPECT_EQ(browser->getDownloadName(), "Sky Ridge");

    result(new MsgNET_NetProgress(40.0f));
    EXPECT_FLOAT_EQ(progress(), 40.0f);

    // The client stores the downloaded file under the course's name.
    CourseStruct downloaded = courseRecord("Sky Ridge", 21, 800.0f, "Cy", 61500, 1);
    // The fake client only notes the request, so the test must write the file itself before it
    // reports the download as finished; the browser loads the course from it on that message.
    ASSERT_TRUE(writeCourseFile(downloaded));
    result(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFinished));
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kIdle);
    EXPECT_FALSE(browser->isLocked());
    EXPECT_FALSE(downloadBarShown());
    // The course changes sides instead of being listed twice: two and two become three local and
    // one server, still four rows.
    EXPECT_EQ(library.getNumLocalCourses(), 3);
    EXPECT_EQ(library.getNumServerCourses(), 1);
    EXPECT_EQ(library.getCourse(2)->course_name, "Sky Ridge");
    EXPECT_EQ(list().itemCount(), 4u);
    EXPECT_EQ(list().selectedIndex(), row);
    // The row has lost the server colour because the course now counts as local.
    EXPECT_FALSE(list().row(static_cast<unsigned>(rowOf("21"))).hasColor());
    EXPECT_EQ(browser->getDownloadName(), "");
}

TEST_F(ChallengeBrowserTest, FailedDownloadAndUpdateResultsUnlockWithTheirLines)
{
    addStandardCourses();
    open();
    clickRow(rowOf("22"));
    browser->onAction();
    {
        StdoutLines lines;
        result(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFailed));
        EXPECT_TRUE(contains(lines.take(), "Download Failed"));
    }
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kIdle);
    // A failed download leaves the server course in the library, so it can be chosen again.
    EXPECT_EQ(library.getNumServerCourses(), 2);
    EXPECT_EQ(list().itemCount(), 4u);

    struct Case {
        int code;
        const char* line;
    };
    // A refused and a completed update end alike, in the idle state with a full list, and differ
    // in the printed line. The second pass also shows that the first left nothing locked.
    for (const Case& c : {Case{MsgNET_Notifier::kFreerideUpdateRefused, "UPDATE_FREERIDE_FAILED"},
                          Case{MsgNET_Notifier::kFreerideUpdateDone, "UPDATE_FREERIDE_OK"}}) {
        clickRow(rowOf("12"));
        browser->onAction();
        EXPECT_EQ(browser->getState(), ChallengeBrowser::kUpdating);
        EXPECT_EQ(textOf(hud().getDownloadBar()->pText0_), "... Updating Challenge ...");
        StdoutLines lines;
        result(new MsgNET_Notifier(c.code));
        const std::vector<std::string> out = lines.take();
        EXPECT_TRUE(contains(out, c.line)) << c.line;
        EXPECT_TRUE(contains(out, "evaluate 1"));
        EXPECT_EQ(browser->getState(), ChallengeBrowser::kIdle);
        EXPECT_EQ(list().itemCount(), 4u);
    }
    // Both indices are 1, but in different lists: "Cold Bowl" is the second server course and
    // "Pine Run" the second local one.
    EXPECT_EQ(net.calls, (std::vector<std::string>{"download 1", "update 1", "update 1"}));
}

TEST_F(ChallengeBrowserTest, CancelReturnsToIdleWhileTheDownloadKeepsOtherNetworkActionsOut)
{
    addStandardCourses();
    open();
    clickRow(rowOf("21"));
    browser->onAction();
    // Cancel frees the controls without stopping the transfer, so the browser is idle and unlocked
    // yet still busy until the client's result arrives.
    browser->onCancel();
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kIdle);
    EXPECT_FALSE(browser->isLocked());
    EXPECT_FALSE(downloadBarShown());
    EXPECT_TRUE(browser->isBusy());

    {
        StdoutLines lines;
        // Selecting rows still works while busy; download, refresh and delete are each turned away
        // with a line of their own.
        clickRow(rowOf("22"));
        browser->onAction();
        browser->onRefreshAll();
        clickRow(rowOf("11"));
        browser->onDelete();
        const std::vector<std::string> out = lines.take();
        EXPECT_TRUE(contains(out, "LOCKED"));
        EXPECT_TRUE(contains(out, "Refresh Locked"));
        EXPECT_TRUE(contains(out, "Delete Locked"));
    }
    EXPECT_EQ(net.calls, (std::vector<std::string>{"download 0"}));
    // The name outlives the cancel and the refused second download, since it is needed to find the
    // file when the first one finishes.
    EXPECT_EQ(browser->getDownloadName(), "Sky Ridge");
    EXPECT_EQ(library.getNumLocalCourses(), 2);

    // Sorting and the history still work.
    browser->sortById();
    EXPECT_EQ(column(0).front(), "22");
    clickRow(rowOf("11"));
    browser->onHistory();
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kInactive);
    browser->getInfoTable()->onBack();

    ASSERT_TRUE(writeCourseFile(courseRecord("Sky Ridge", 21, 800.0f, "Cy", 61500, 1)));
    // The late result is still taken after the cancel and the visit to the history: it loads the
    // course as local index 2 and ends the busy mark.
    result(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFinished));
    EXPECT_FALSE(browser->isBusy());
    EXPECT_EQ(library.getNumLocalCourses(), 3);
    EXPECT_EQ(library.findCourseIndex("Sky Ridge"), 2);

    // The next action may start.
    clickRow(rowOf("22"));
    browser->onAction();
    EXPECT_EQ(net.calls.back(), "download 0"); // "Cold Bowl" is the only server course left
    EXPECT_EQ(browser->getDownloadName(), "Cold Bowl");
}

TEST_F(ChallengeBrowserTest, AFilterChangeDuringARefreshIdlesTheControlsButKeepsTheBusyMark)
{
    addStandardCourses();
    open();
    browser->onRefreshAll();
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kRefreshing);
    // The bar stands at 50 as soon as the refresh starts, before any progress message.
    EXPECT_FLOAT_EQ(progress(), 50.0f);
    tick(1, false);
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kIdle);
    EXPECT_FALSE(browser->isLocked());
    EXPECT_TRUE(browser->isBusy());
    // The controls are idle again, but the first refresh still runs, so this one must not send a
    // second "check".
    browser->onRefreshAll();
    EXPECT_EQ(net.calls, (std::vector<std::string>{"check"}));

    // The server box is ticked again before the result, so the refilled list can show all five
    // courses: two local, two server and the new one.
    tick(1, true);
    library.addServerCourse(courseRecord("Ice Fall", 23, 10.0f, "Ed", 5000, 2));
    result(new MsgNET_NewCoursesOnline(3));
    EXPECT_FALSE(browser->isBusy());
    EXPECT_EQ(list().itemCount(), 5u);
    EXPECT_EQ(statusText(), "My Ch. 2 / Available Ch.:3");
}

TEST_F(ChallengeBrowserTest, AServerNameThatIsNoFileNameIsNeverDownloaded)
{
    // The course name becomes the file name in "userdata/", and this one would lead to the folder
    // above. The name is therefore checked before the client is asked or the browser becomes busy.
    addServer(courseRecord("../x", 31, 10.0f, "Ed", 5000, 2));
    open();
    clickRow(0);
    StdoutLines lines;
    browser->onAction();
    const std::vector<std::string> out = lines.take();
    EXPECT_TRUE(contains(out, "Download refused: unusable challenge name \"../x\""));
    EXPECT_TRUE(net.calls.empty());
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kIdle);
    EXPECT_FALSE(browser->isBusy());
    // This holds because the test adds no local course; addLocal() would have written a file here.
    EXPECT_TRUE(std::filesystem::is_empty("userdata"));
    EXPECT_FALSE(std::filesystem::exists("../x.qbc"));
}

TEST_F(ChallengeBrowserTest, BackTwiceBeforeTheStateChangesPopsOnce)
{
    open();
    // The first click's pop stays pending in the fake services, which never apply it, so the
    // second click finds a state command waiting and adds none.
    click(*hud().getStatusLine()->pButton1_);
    click(*hud().getStatusLine()->pButton1_);
    EXPECT_EQ(services.pops, 1);
}

TEST_F(ChallengeBrowserTest, FlyToSavesPopsAndAsksForTheCoursesStartOnTheSlope)
{
    addStandardCourses();
    open();
    clickRow(rowOf("12"));
    browser->onFlyTo();
    EXPECT_EQ(services.saves, 1);
    EXPECT_EQ(services.pops, 1);
    EXPECT_TRUE(choices->choices.empty()); // posted for the next flush
    queue.flush();
    ASSERT_EQ(choices->choices.size(), 1u);
    const MsgSDP_DropPointSelected_Challenge& choice = choices->choices[0];
    EXPECT_EQ(choice.courseName, "Pine Run");
    // The start is the course's first buoy, placed at x = 10 + id, so course 12 starts at 22.
    EXPECT_FLOAT_EQ(choice.dropPoint.x, 22.0f);
    EXPECT_FLOAT_EQ(choice.dropPoint.y, 20.0f);
    EXPECT_FLOAT_EQ(choice.dropPoint.z, 30.0f);
    // The slope is asked for at the course's start, not at the camera or the pointer.
    EXPECT_FLOAT_EQ(services.slopeAsked.x, 22.0f);
    // On a slope frame that is the identity, the quarter turn gives a heading of -pi/2.
    EXPECT_NEAR(choice.heading, -1.5707964f, 1e-4f);
}

TEST_F(ChallengeBrowserTest, FlyToWithoutTerrainOrStartDoesNothing)
{
    services.hasTerrain = false;
    addStandardCourses();
    open();
    clickRow(rowOf("11"));
    {
        StdoutLines lines;
        browser->onFlyTo();
        EXPECT_TRUE(contains(lines.take(), "Fly To: no terrain in the scene, challenge \"North Face\" not selected"));
    }
    services.hasTerrain = true;
    // The course's one buoy goes, and with it the start. The terrain is back by now, so the
    // missing start is all that can stop the flight.
    library.getCourse(0)->buoys.eraseBuoy(0);
    clickRow(rowOf("11"));
    browser->onFlyTo();
    queue.flush();
    // The flush would deliver a choice posted by either attempt, and the counters below also cover
    // both.
    EXPECT_TRUE(choices->choices.empty());
    EXPECT_EQ(services.pops, 0);
    EXPECT_EQ(services.saves, 0);
}

TEST_F(ChallengeBrowserTest, ResultsWhileInactiveAreDroppedButEndTheAction)
{
    addStandardCourses();
    open();
    clickRow(rowOf("22"));
    browser->onAction();
    browser->leave();
    // An inactive browser ignores progress, so the bar stays at 0 instead of 70.
    result(new MsgNET_NetProgress(70.0f));
    // The failure does not wake the browser, but it must still clear the busy mark; otherwise
    // network actions would stay locked out when the browser is entered again.
    result(new MsgNET_Notifier(MsgNET_Notifier::kDownloadFailed));
    EXPECT_FLOAT_EQ(progress(), 0.0f);
    EXPECT_EQ(browser->getState(), ChallengeBrowser::kInactive);
    EXPECT_FALSE(browser->isBusy());
    EXPECT_FALSE(isShown(*hud().getFilterBox()->window()));
}

// The network client's workers take the service's figures and highscores into listed courses
// under the library's lock while the browser lists, selects and shows them. Every figure a worker
// writes in one step carries the same number, so a row or a table read without that lock can
// show a mix of two steps (and the thread sanitizer reports the unlocked reads).
TEST_F(ChallengeBrowserTest, CoursesChangedByANetworkWorkerAreReadWhole)
{
    addStandardCourses();
    // The lock is taken for one course at a time. Two rows may therefore show different steps, and
    // the checks below compare figures within one row or one table, not between rows.
    const auto takeFigures = [this](int n) {
        std::vector<CourseIO::CoursePtr> all = library.localCoursesSnapshot();
        for (const CourseIO::CoursePtr& c : library.serverCoursesSnapshot())
            all.push_back(c);
        for (const CourseIO::CoursePtr& course : all)
            library.useCourse(course, [n](Course& c) {
                c.best_playername = "Rider " + std::to_string(n);
                c.height_diff = static_cast<float>(n);
                c.total_runs = n;
                c.highscores.clear();
                c.highscores.insert("Rider " + std::to_string(n), 1000, n, 0, true);
            });
    };
    // Gives the courses matching figures before the first listing and before the worker starts, so
    // no row still holds the standard values.
    takeFigures(0);
    open();
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // Kept short enough for the table's cells, which are cut to twelve characters.
        for (int n = 1; !stop; ++n) {
            // The longest name is "Rider 9999", ten characters.
            takeFigures(n % 10000);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int pass = 0; pass < 50; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<std::vector<std::string>> rows;
        std::string title, player;
        {
            // The browser's lines go; the checks below report on standard output.
            StdoutLines quiet;
            browser->refresh();
            browser->sortByPlayer();
            for (unsigned r = 0; r < list().itemCount(); ++r)
                rows.push_back({cell(r, 1), cell(r, 2), cell(r, 4)});
            // A local row's history: the headline's player and the table's one row.
            clickRow(rowOf("11"));
            browser->onHistory();
            InfoTableHUD& table = *browser->getInfoTable()->getHUD();
            title = textOf(table.getTitle()->pText0_);
            Frost::ListControl& scores = *table.getTable()->pListControl_;
            // The worker clears the highscores before it inserts the new one. A table read between
            // the two would be empty, leave the player empty and fail the check below.
            if (scores.itemCount() == 1)
                player = GlobalMessageDatabase::toAscii(scores.row(0).cells[0]);
            browser->getInfoTable()->onBack();
        }
        ASSERT_EQ(rows.size(), 4u);
        for (const std::vector<std::string>& row : rows) {
            // Whole heights are printed without decimals, so the height cell must read the same as
            // the run count.
            EXPECT_EQ(row[0], row[2]); // height
            EXPECT_EQ(row[1], "Rider " + row[2]);
        }
        ASSERT_FALSE(player.empty()) << "one highscore row";
        // Checked before the subtraction below, which is unsigned and would wrap round for a title
        // shorter than the name.
        ASSERT_GE(title.size(), player.size());
        // The headline ends with the best player's name and the table names the highscore's; both
        // come from the same step when the course was read whole.
        EXPECT_EQ(title.substr(title.size() - player.size()), player) << title;
    }
    // The worker uses the library and the local flag by reference, so it must have ended before
    // the test's locals and the fixture go.
    stop = true;
    worker.join();
}
