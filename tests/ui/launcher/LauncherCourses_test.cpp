// The launcher's course window: the service's courses (download mode) through a scripted
// service on the worker thread, the player's own courses (upload mode) from a fixture folder.

#include "LauncherTestSupport.h"
#include "PlaylistTestSupport.h"

#include "net/CourseService.h"
#include "services/ArchiveFile.h"
#include "support/LogCapture.h"
#include "ui/launcher/SetupClientFileTransHUD.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace launchertest;

namespace {

// Sets the name and nothing else, so a listed course made here has no figures: the details list
// shows "not set" for its assets, buoys, revision and rating.
CourseStruct record(const std::string& name)
{
    CourseStruct c;
    c.course_name = name;
    return c;
}

// Answers as scripted; counts calls; while its gate is closed the first call waits.
class ScriptedService : public CourseService {
  public:
    // Held by the first gate, so a closed gate stops an opening before anything is recorded. The
    // gate's lock ends with its block before the record lock is taken, so the two mutexes are
    // never held together. The key and tag are recorded even when the answer is not alive.
    bool isAlive(const std::string& key, int tag) override
    {
        {
            std::unique_lock<std::mutex> lock(gateMutex);
            // The wait gives up gateMutex while it sleeps, which lets setGate take it. With the
            // predicate, an open gate passes at once and a wake-up meant for the other gate goes
            // back to sleep.
            gateChanged.wait(lock, [this] { return gateOpen; });
        }
        std::lock_guard<std::mutex> lock(mutex);
        keys.push_back(key);
        tags.push_back(tag);
        return alive;
    }
    int getServerVersion(std::string& version, const std::string&, int) override
    {
        version = "7";
        return 1;
    }
    using CourseService::getAvailableCourseFiles;
    // A scripted failure wins over scripted courses: the list is emptied, the reason goes to why
    // and the answer is 0. Without a failure, why is set to an empty text. Both members are read
    // without a lock, so tests change them only while no call can read them: before an opening,
    // after waitForService, or while the closed gate holds isAlive.
    int getAvailableCourseFiles(std::vector<CourseStruct>& out, const std::string&, int, std::string* why) override
    {
        out.clear();
        if (why)
            *why = failure;
        if (!failure.empty())
            return 0;
        out = courses;
        return 1;
    }
    // Has a gate of its own, so the course list can be answered first and just the download held
    // back.
    int getBinaryCourseFiles(const std::string& folder, const std::vector<std::string>& names, const std::string&,
                             int) override
    {
        {
            std::unique_lock<std::mutex> lock(gateMutex);
            gateChanged.wait(lock, [this] { return downloadGateOpen; });
        }
        std::lock_guard<std::mutex> lock(mutex);
        // Folder and name are joined without a separator, so the record shows whether the window
        // passed the folder with its final slash. An empty list of names is recorded as "?"
        // instead of reading names[0].
        downloads.push_back(folder + (names.empty() ? std::string("?") : names[0]));
        return downloadResult;
    }

    // Atomic because the test thread sets it without the lock while calls read it on the worker
    // thread.
    std::atomic<bool> alive{true};
    std::vector<CourseStruct> courses;
    std::string failure; // not empty: the course list's answer could not be read
    int downloadResult = 0;
    // Guards the recorded keys, tags and downloads, which the worker thread appends to. The gates
    // have their own mutex.
    std::mutex mutex;
    std::vector<std::string> keys, downloads;
    std::vector<int> tags;

    // The flag changes under the mutex the waiting call checks it with; otherwise the call could
    // see it closed, miss the notification and sleep on. Both gates share one condition variable,
    // hence notify_all: notify_one might wake a call waiting for the other gate.
    void setGate(bool open)
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        gateOpen = open;
        gateChanged.notify_all();
    }
    // While closed, downloads wait.
    void setDownloadGate(bool open)
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        downloadGateOpen = open;
        gateChanged.notify_all();
    }
    // Takes the lock, so the count can be read without first knowing that the worker is idle.
    std::size_t downloadCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return downloads.size();
    }

  private:
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    // Both gates start open, so a test that never touches them gets its answers without waiting.
    bool gateOpen = true;
    bool downloadGateOpen = true;
};

// The shown texts in list order, so that one comparison checks number, order and wording of the
// rows.
std::vector<std::string> rows(Frost::ListBox& list)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.itemCount(); ++i)
        out.push_back(GlobalMessageDatabase::toAscii(list.stringAt(i)));
    return out;
}

class CourseWindowTest : public LauncherTest {
  protected:
    void SetUp() override
    {
        LauncherTest::SetUp();
        // The lambda runs with its console output captured, which also keeps the launcher's
        // messages out of the test's own output.
        capturedOutput([&] { build(); });
        // The fixture keeps its share of the service after handing it over, so a test can change
        // the script and read the records while the launcher uses it.
        service = std::make_shared<ScriptedService>();
        launcher->setCourseService(service);
        window().setCourseFolder(folder.path());
    }
    // The order matters: a test that ended early on a failed assertion may have left a gate
    // closed, and waiting for the service before opening it would never end. The wait comes before
    // the base's TearDown so that no call is still running when the launcher goes.
    void TearDown() override
    {
        service->setGate(true);
        service->setDownloadGate(true);
        window().waitForService();
        LauncherTest::TearDown();
    }
    SetupClientFileTransHUD& window() { return *launcher->courseWindow(); }
    // Opens the window through the launcher's switch and waits for the service's answer.
    std::string open(int index)
    {
        // The wait is inside the capture because showWindow returns before the service has
        // answered; the lines printed with the answer would otherwise be lost to the caller.
        return capturedOutput([&] {
            launcher->showWindow(index);
            window().waitForService();
        });
    }
    // Writes a course file the upload mode can read. The num_ fields are stored beside the
    // containers and must be set to match them: five buoys are added and num_buoys is 5.
    // Highscores get slower and lower by index: rider0 has 60000 and 500, rider1 61000 and 490.
    void writeCourse(const std::string& name, int rating, int highscores)
    {
        CourseStruct c = record(name);
        c.num_assets = 3;
        for (int i = 0; i < 5; ++i)
            c.buoys.addBuoyAt(10.0f * i, 0, 0, 0);
        c.num_buoys = 5;
        c.rev_num = 2;
        c.rating = rating;
        for (int i = 0; i < highscores; ++i)
            c.highscores.insert("rider" + std::to_string(i), 60000 + 1000 * i, 500 - 10 * i, 0, false);
        c.num_highscores = c.highscores.getCount();
        // ASSERT_TRUE needs a void function and leaves just this helper when it fails; the test
        // itself goes on.
        ASSERT_TRUE(writeArchiveFile(folder.file(name + ".qbc"), c));
    }
    void expectOneOfDetailsAndHighscores()
    {
        // The two visibilities must differ, so both hidden fails just as both shown does.
        EXPECT_NE(window().detailsWindow().isVisible(), window().highscoreWindow().isVisible());
    }

    qbtest::TempDir folder;
    std::shared_ptr<ScriptedService> service;
};

} // namespace

TEST_F(CourseWindowTest, DownloadModeListsTheServicesUsableCoursesAndReplacesThemOnReopening)
{
    // A course's name becomes a file name in the player's folder, so a name with a path in it or
    // an empty one must not be listed. Of these five, "../x", "a/b" and "" are refused, which
    // leaves two rows.
    service->courses = {record("Powder Bowl"), record("../x"), record("a/b"), record(""), record("Ridge Run")};
    const std::string out = open(SetupClient::kDownloadWindow);
    EXPECT_NE(out.find("Server isAlive: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Server Version: 7"), std::string::npos) << out;
    EXPECT_NE(out.find("refused for their names: 3"), std::string::npos) << out;
    EXPECT_EQ(rows(window().courseList()), (std::vector<std::string>{"Powder Bowl", "Ridge Run"}));
    EXPECT_EQ(window().serverCourses().size(), 2u);
    // One element with the value 1: a single opening asks isAlive once.
    EXPECT_EQ(service->tags, std::vector<int>{1});
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().listWindow().isVisible());
    expectOneOfDetailsAndHighscores();

    launcher->hideWindow(SetupClient::kDownloadWindow);
    service->courses = {record("Glacier Line")};
    open(SetupClient::kDownloadWindow);
    EXPECT_EQ(rows(window().courseList()), std::vector<std::string>{"Glacier Line"});
    // One course and not three: the new answer replaces the two earlier courses and is not added
    // to them.
    EXPECT_EQ(window().serverCourses().size(), 1u);

    // A service that is not alive leaves the list as it was.
    launcher->hideWindow(SetupClient::kDownloadWindow);
    // Puts a row into the list by hand, so that there is something an opening without a living
    // service could wrongly clear.
    window().courseList().addString(GlobalMessageDatabase::toUnicode("Glacier Line"));
    service->alive = false;
    const std::string dead = open(SetupClient::kDownloadWindow);
    EXPECT_NE(dead.find("Server isAlive: 0"), std::string::npos) << dead;
    EXPECT_EQ(rows(window().courseList()), std::vector<std::string>{"Glacier Line"});
    EXPECT_EQ(window().serverCourses().size(), 1u);
}

// An answer that cannot be read is no empty list: the window says so where it names the list, and
// the next readable answer names the list again.
TEST_F(CourseWindowTest, AnUnreadableCourseListIsSaidOnTheWindow)
{
    // A good course is scripted along with the failure, so the empty list below comes from the
    // unreadable answer and not from a lack of courses. Clearing the failure alone then brings the
    // course back.
    service->courses = {record("Powder Bowl")};
    service->failure = "the answer has too many elements";
    open(SetupClient::kDownloadWindow);
    EXPECT_TRUE(rows(window().courseList()).empty());
    EXPECT_TRUE(window().serverCourses().empty());
    EXPECT_EQ(GlobalMessageDatabase::toAscii(window().serverLabel().text()), "The server's answer could not be read");

    launcher->hideWindow(SetupClient::kDownloadWindow);
    service->failure.clear();
    open(SetupClient::kDownloadWindow);
    EXPECT_EQ(GlobalMessageDatabase::toAscii(window().serverLabel().text()), "Courses on the server");
    EXPECT_EQ(rows(window().courseList()), std::vector<std::string>{"Powder Bowl"});
}

TEST_F(CourseWindowTest, DownloadsTheSelectedCourseAndReportsTheServicesAnswer)
{
    service->courses = {record("Powder Bowl")};
    open(SetupClient::kDownloadWindow);
    // No row is selected yet, so the window reports that and the service gets no call.
    EXPECT_NE(capturedOutput([&] { window().onDownload(); }).find(" NO RACE SELECTED "), std::string::npos);
    EXPECT_TRUE(service->downloads.empty());

    window().courseList().setSelectedIndex(0);
    const std::string selected = capturedOutput([&] { window().onCourseSelected(0); });
    EXPECT_EQ(GlobalMessageDatabase::toAscii(window().selectedLabel().text()), "Powder Bowl");
    EXPECT_EQ(rows(window().detailsList()),
              (std::vector<std::string>{"Powder Bowl", "Assets: not set", "Buoys: not set", "Revision Number: not set",
                                        "Rating: not set"}));
    EXPECT_TRUE(rows(window().highscoreList()).empty());

    // The service answers 1 for a failed download, anything else for success.
    for (int result : {0, 1}) {
        service->downloadResult = result;
        const std::string out = capturedOutput([&] {
            window().onDownload();
            window().waitForService();
        });
        EXPECT_NE(out.find(result == 1 ? " DOWNLOAD BROKEN " : " DOWNLOAD SUCCESSFUL "), std::string::npos) << out;
    }
    // Two equal entries, one for each pass of the loop: the download answered with 1 reached the
    // service as well.
    EXPECT_EQ(service->downloads, (std::vector<std::string>(2, folder.path() + "/Powder Bowl")));
}

// The service does not answer until the test lets it: the launcher's frames go on meanwhile,
// with both buttons disabled, and the answer enables them again.
TEST_F(CourseWindowTest, ASlowServiceLeavesFramesGoingAndTheButtonsDisabled)
{
    // Closed before the window opens, so the first question is already held and the window stays
    // busy until the gate opens.
    service->setGate(false);
    capturedOutput([&] { launcher->showWindow(SetupClient::kDownloadWindow); });
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_TRUE(window().isBusy()) << frame;
        EXPECT_FALSE(window().downloadButton().isEnabled());
        EXPECT_FALSE(window().exitButton().isEnabled());
        // Each frame runs the main thread's tasks and the launcher's update; neither may end the
        // busy state while the answer is outstanding.
        capturedOutput([&] { MainThreadTasks::instance().drain(); });
        launcher->update();
    }
    EXPECT_TRUE(rows(window().courseList()).empty());
    // The script can still change here because the held call comes before the list is read.
    // Opening the gate afterwards, through its mutex, makes the new courses visible to the worker
    // thread.
    service->courses = {record("Powder Bowl")};
    service->setGate(true);
    capturedOutput([&] { window().waitForService(); });
    EXPECT_FALSE(window().isBusy());
    EXPECT_TRUE(window().downloadButton().isEnabled());
    EXPECT_TRUE(window().exitButton().isEnabled());
    EXPECT_EQ(rows(window().courseList()), std::vector<std::string>{"Powder Bowl"});
}

// "Download" pressed and released while the download still runs (a click on a slow service):
// one click is one download, and the pointer is free again for the window's other buttons and
// for the launcher's other windows.
TEST_F(CourseWindowTest, AClickedDownloadIsOneDownloadAndLeavesTheMouseToTheOtherButtons)
{
    service->courses = {record("Powder Bowl")};
    open(SetupClient::kDownloadWindow);
    window().courseList().setSelectedIndex(0);
    // Closed only after open() has returned: the list is complete, and the download alone will
    // wait.
    service->setDownloadGate(false);
    platform.click(window().downloadButton());
    capturedOutput([&] { pump(); });
    EXPECT_TRUE(window().isBusy());
    // A window that has captured the mouse gets the pointer's events wherever it is. A capture
    // left behind by the pressed button would take the later clicks from Exit and from the menu.
    EXPECT_EQ(Frost::WindowManager::instance()->captureWindow(), nullptr) << "the release reached the button";
    EXPECT_FALSE(window().downloadButton().isEnabled()) << "disabled once released";
    EXPECT_FALSE(window().exitButton().isEnabled());

    // Clicks while it runs start nothing.
    platform.click(window().downloadButton());
    platform.click(window().detailsWindow());
    capturedOutput([&] { pump(); });
    service->setDownloadGate(true);
    const std::string done = capturedOutput([&] { window().waitForService(); });
    EXPECT_NE(done.find(" DOWNLOAD SUCCESSFUL "), std::string::npos) << done;
    // First and last position are equal when the text occurs once. They are equal too when it is
    // missing, so the check before this one is needed.
    EXPECT_EQ(done.find(" DOWNLOAD SUCCESSFUL "), done.rfind(" DOWNLOAD SUCCESSFUL ")) << done;
    EXPECT_TRUE(window().downloadButton().isEnabled());
    EXPECT_TRUE(window().exitButton().isEnabled());

    // Clicks elsewhere are no downloads; Exit and the setup menu's Back lead to the main window.
    platform.click(window().detailsWindow());
    platform.click(window().listWindow());
    capturedOutput([&] { pump(); });
    platform.click(window().exitButton());
    capturedOutput([&] { pump(); });
    EXPECT_FALSE(window().isVisible());
    // An assertion and not an expectation, since the next click needs the menu on the screen.
    ASSERT_TRUE(menu().isVisible());
    platform.click(menu().backButton());
    capturedOutput([&] { pump(); });
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(menu().isVisible());
    capturedOutput([&] { window().waitForService(); });
    EXPECT_EQ(service->downloadCount(), 1u);

    // A second download takes a second click.
    capturedOutput([&] {
        launcher->showWindow(SetupClient::kDownloadWindow);
        window().waitForService();
    });
    // The reopened window has fetched its list again, so the row is selected anew before the
    // click.
    window().courseList().setSelectedIndex(0);
    platform.click(window().downloadButton());
    capturedOutput([&] {
        pump();
        window().waitForService();
    });
    EXPECT_EQ(service->downloadCount(), 2u);
}

// A service that stopped answering while the window asks it: quitting waits for the call only
// within the network workers' bound, names it, and the launcher can go.
TEST_F(CourseWindowTest, QuittingDuringACallThatNeverEndsWaitsOnlyWithinTheBound)
{
    service->setGate(false);
    capturedOutput([&] { launcher->showWindow(SetupClient::kDownloadWindow); });
    // Without a call in progress the short stop below would have nothing to leave behind and would
    // prove nothing.
    ASSERT_TRUE(window().isBusy());
    bool none = true;
    {
        qbtest::LogCapture log;
        // The gate is still closed, so the small bound runs out and stopNetWorkers returns false.
        // As none starts as true, the false can only come from this call.
        capturedOutput([&] { none = launcher->stopNetWorkers(50); });
        EXPECT_NE(log.text().find("leaving the network worker of the course window running"), std::string::npos)
            << log.text();
    }
    EXPECT_FALSE(none);

    // Once the service answers, nothing is left.
    service->setGate(true);
    // The same call with a generous bound: the held question can end now, and true means that no
    // worker is left.
    capturedOutput([&] { none = launcher->stopNetWorkers(30000); });
    EXPECT_TRUE(none);
}

TEST_F(CourseWindowTest, UploadModeShowsTheLocalCoursesFiguresAndHighscores)
{
    writeCourse("Alpine Loop", 0, 2);
    writeCourse("Birch Chute", 2, 0);
    // Has the right extension but no readable course, to show that such a file is counted and
    // listed beside the two good ones.
    qbtest::writeFile(folder.file("Broken.qbc"), "not a course");
    const std::string out = open(SetupClient::kUploadWindow);
    EXPECT_FALSE(service->keys.size()) << "upload mode asks the service nothing";
    std::vector<std::string> names = rows(window().courseList());
    ASSERT_EQ(names.size(), 3u) << "an unreadable file still gives a row";
    EXPECT_EQ(window().localCourseCount(), 3u);

    // Finds a row by its name, so the test does not depend on the order in which the folder's
    // files are listed; -1 means there is no such row.
    const auto rowOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        return -1;
    };
    capturedOutput([&] { window().onCourseSelected(rowOf("Alpine Loop")); });
    // The rating is shown as one star more than its number: 0 gives one star here, and 2 gives
    // three for "Birch Chute" below.
    EXPECT_EQ(rows(window().detailsList()),
              (std::vector<std::string>{"Alpine Loop", "Assets: 3", "Buoys: 5", "Revision Number: 2", "Rating: * "}));
    EXPECT_EQ(rows(window().highscoreList()),
              (std::vector<std::string>{"rider0 ms: 60000 pts: 500", "rider1 ms: 61000 pts: 490"}));
    capturedOutput([&] { window().onCourseSelected(rowOf("Birch Chute")); });
    EXPECT_EQ(rows(window().detailsList()).back(), "Rating: *  *  * ");

    // Upload sends nothing.
    window().courseList().setSelectedIndex(0);
    // A row is selected at this point, so the refusal comes from the upload mode and not from a
    // missing selection.
    const std::string up = capturedOutput([&] { window().onDownload(); });
    EXPECT_NE(up.find(" UPLOAD BROKEN "), std::string::npos) << up;
    EXPECT_TRUE(service->downloads.empty());

    // Details and highscores change places, never both shown.
    expectOneOfDetailsAndHighscores();
    // Three changes visit both states and come back to the first one, so a toggle that works in
    // one direction only is noticed.
    for (int i = 0; i < 3; ++i) {
        window().toggleDetails();
        expectOneOfDetailsAndHighscores();
    }

    // Exit deletes the local courses and returns to the setup menu.
    const std::string exit = capturedOutput([&] { window().onExit(); });
    EXPECT_EQ(window().localCourseCount(), 0u);
    EXPECT_NE(exit.find("DELETE COURSE"), std::string::npos);
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(window().detailsWindow().isVisible());
    EXPECT_FALSE(window().highscoreWindow().isVisible());
    EXPECT_TRUE(menu().isVisible());
    EXPECT_TRUE(rows(window().courseList()).empty());
}

TEST_F(CourseWindowTest, TheSetupMenuOpensBothModesAndTheKeyComesFromTheSettings)
{
    capturedOutput([&] {
        launcher->showWindow(SetupClient::kSetupWindow);
        menu().myCoursesPressed();
    });
    // The same window object serves both modes; the menu's button decides which one it is in, and
    // this pass leaves it through Exit before the other is opened.
    EXPECT_EQ(window().mode(), SetupClientFileTransHUD::kUploadMode);
    EXPECT_FALSE(menu().isVisible());
    capturedOutput([&] { window().onExit(); });
    capturedOutput([&] {
        menu().downloadCoursesPressed();
        window().waitForService();
    });
    EXPECT_EQ(window().mode(), SetupClientFileTransHUD::kDownloadMode);
    // One key for the two openings: the upload mode before it asked nothing.
    EXPECT_EQ(service->keys.size(), 1u);

    qbtest::TempDir dir;
    // The line before the key has an empty value, which must not disturb the reading of the next
    // one. The key is expected without its quotes, and a missing file gives an empty key instead
    // of an error.
    qbtest::writeFile(dir.file("quelbyrider.cfg"), "online_host=\ncourse_transfer_key=\"k7\"\n");
    EXPECT_EQ(SetupClientFileTransHUD::transferKey(dir.file("quelbyrider.cfg")), "k7");
    EXPECT_EQ(SetupClientFileTransHUD::transferKey(dir.file("missing.cfg")), "");
}
