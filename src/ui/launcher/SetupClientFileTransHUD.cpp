/*
 * Drives the course transfer window, made of a bar with the action and exit buttons plus three
 * part windows for the courses, the details and the highscores. show() fills the course list
 * according to the mode, either from the service through the launcher's worker or from the local
 * course folder. A row number in the list is also the index into serverCourses_ or localCourses_,
 * and the selection handlers rely on that. Service calls run on the worker thread, but their
 * results reach the window only through tasks posted to the main thread.
 */
#include "ui/launcher/SetupClientFileTransHUD.h"

#include "utils/Log.h"

#include "LauncherLooks.h"
#include "data/Course.h"
#include "frostgui/core/WindowManager.h"
#include "net/CourseService.h"
#include "services/DataDirectory.h"
#include "services/GlobalMessageDatabase.h"
#include "services/MainThreadTasks.h"
#include "services/Settings.h"
#include "ui/launcher/LauncherWorker.h"
#include "ui/launcher/SetupClient.h"
#include "utils/Log.h"

#include <cstdio>

using namespace Frost;

namespace {

// Text-table entries of the captions.
constexpr int kFileTransExitText = 1198;
constexpr int kShowHighscoreText = 2924;
constexpr int kDownloadText = 2926;
constexpr int kServerText = 2927;
constexpr int kCourseText = 2928;
constexpr int kSelectedText = 2929;
constexpr int kServerCoursesText = 2930;
constexpr int kDownloadTitleText = 2931;
constexpr int kUploadText = 2932;
constexpr int kLocalCoursesText = 2933;
constexpr int kUploadTitleText = 2934;
constexpr int kShowStatisticText = 2961;
constexpr int kUnreadableAnswerText = 2970;

// The setting whose value is handed to the service with each call.
const char* const kKeySetting = "course_transfer_key";
// The service's answer to a download that failed.
constexpr int kDownloadFailed = 1;

constexpr float kBarHeight = 50, kPartHeight = 150, kFileTransListHeight = 200;
// A list of 110 and a button row of 30 fit into a part window of 150.
constexpr float kListRowsHeight = 110, kCourseRowsHeight = 145, kListMargin = 10;

void sayFileTrans(const char* line)
{
    // Flushed at once, so the line is out even if the program ends abruptly afterwards.
    logOutput(LOG_PROGRESS, "%s\n", line);
    std::fflush(stdout);
}

void sayNumber(const char* text, int number)
{
    logOutput(LOG_PROGRESS, "%s%d\n", text, number);
    std::fflush(stdout);
}

} // namespace

// One of the three windows besides the bar: a launcher window placed at a height.
class SetupClientFileTransHUD::Part : public LauncherWindow {
  public:
    Part(float width, float height, float y, const char* panelLook, const std::vector<float>& rows)
    {
        buildFrame(width, height, panelLook, {width}, rows);
        // Set after buildFrame, which places the window at (0, 0). The using lines below let the
        // outer window call the builders on its parts.
        setPosition(Vector2(0, y));
    }
    using LauncherWindow::finishBuild;
    using LauncherWindow::makeButton;
    using LauncherWindow::makeText;
    using LauncherWindow::own;
};

// Filled on the worker thread and read on the main thread once the work is over, so it needs no
// lock. If the service is not alive, courses and failure stay empty.
struct SetupClientFileTransHUD::QueryAnswer {
    bool alive = false;
    std::string version;
    std::vector<CourseStruct> courses;
    std::string failure; // why the course list could not be read; empty when it was
};

std::string SetupClientFileTransHUD::transferKey(const std::string& settingsFile)
{
    // Reads the file anew on each call, so a changed key counts from the next request on. The
    // result is empty when the file cannot be loaded.
    Settings settings;
    std::string key;
    if (settings.load(settingsFile))
        settings.getString(kKeySetting, key);
    return key;
}

SetupClientFileTransHUD::SetupClientFileTransHUD(SetupClient* owner)
    : screenWidth_(static_cast<float>(SetupClient::kWindowWidth)),
      screenHeight_(static_cast<float>(SetupClient::kWindowHeight)), pOwner_(owner)
{
    const float w = screenWidth_, h = screenHeight_;
    // The bar: this window.
    buildFrame(w, kBarHeight, "panel_pix50", {2 * w / 3, w / 3}, {30});
    setPosition(Vector2(0, h - kBarHeight));
    // The details and highscore windows share one place and are shown in turn. They start at h -
    // 200 and are 150 high, so they end at h - 50, where the bar begins.
    pDetailsWindow_ = std::make_unique<Part>(w, kPartHeight, h - 200, "panel_pix150", std::vector<float>{110, 30});
    pHighscoreWindow_ = std::make_unique<Part>(w, kPartHeight, h - 200, "panel_pix150", std::vector<float>{110, 30});
    pListWindow_ = std::make_unique<Part>(w, kFileTransListHeight, 0, "panel_pix200", std::vector<float>{30, 30, 140});

    // The part owns the list and the returned pointer only refers to it. The size is set once more
    // after the look is loaded, so it holds whatever the look brings with it.
    auto makeList = [&](Part& part, float height) {
        ListBox* list = part.own(std::make_unique<ListBox>(nullptr, Rectangle(0, 0, w - kListMargin, height)));
        list->loadLook(kSkinFile, launcherlook::kText);
        list->setSize(Vector2(w - kListMargin, height));
        return list;
    };
    pHighscoreList_ = makeList(*pHighscoreWindow_, kListRowsHeight);
    pDetailsList_ = makeList(*pDetailsWindow_, kListRowsHeight);
    pCourseList_ = makeList(*pListWindow_, kCourseRowsHeight);
    pCourseList_->selectionChanged.connect(this, &SetupClientFileTransHUD::onCourseSelected);

    pExitButton_ = makeButton(kFileTransExitText, "Exit", launcherlook::kSetupButton);
    pExitButton_->pressedOnce.connect(this, &SetupClientFileTransHUD::onExit);
    pDownloadButton_ = makeButton(kDownloadText, "Download", launcherlook::kSetupButton);
    pDownloadButton_->pressedOnce.connect(this, &SetupClientFileTransHUD::onDownload);
    pShowHighscoreButton_ =
        pDetailsWindow_->makeButton(kShowHighscoreText, "Show Highscore", launcherlook::kSetupButton);
    // This button and its counterpart in the highscore window call the same handler, since each
    // window only offers the way to the other.
    pShowHighscoreButton_->pressedOnce.connect(this, &SetupClientFileTransHUD::toggleDetails);
    pShowStatisticButton_ =
        pHighscoreWindow_->makeButton(kShowStatisticText, "Show Statistic", launcherlook::kSetupButton);
    pShowStatisticButton_->pressedOnce.connect(this, &SetupClientFileTransHUD::toggleDetails);

    pServerLabel_ = pListWindow_->makeText("Server", launcherlook::kText, kServerText);
    pCourseLabel_ = pListWindow_->makeText("RACE DOWNLOAD", launcherlook::kText, kCourseText);
    pSelectedLabel_ = makeText("No Race Selected", launcherlook::kText, kSelectedText);

    panel().addChildWindow(pDownloadButton_, ComplexGridCellInfo::at(0, 0));
    panel().addChildWindow(pExitButton_, ComplexGridCellInfo::at(1, 0));
    pDetailsWindow_->panel().addChildWindow(pDetailsList_, ComplexGridCellInfo::at(0, 0));
    pDetailsWindow_->panel().addChildWindow(pShowHighscoreButton_, ComplexGridCellInfo::at(0, 1));
    pHighscoreWindow_->panel().addChildWindow(pHighscoreList_, ComplexGridCellInfo::at(0, 0));
    pHighscoreWindow_->panel().addChildWindow(pShowStatisticButton_, ComplexGridCellInfo::at(0, 1));
    pListWindow_->panel().addChildWindow(pCourseLabel_, ComplexGridCellInfo::at(0, 0));
    pListWindow_->panel().addChildWindow(pServerLabel_, ComplexGridCellInfo::at(0, 1));
    pListWindow_->panel().addChildWindow(pCourseList_, ComplexGridCellInfo::at(0, 2));

    // Only the bar's buttons are registered for the keyboard.
    navigator().addButton(pDownloadButton_);
    navigator().addButton(pExitButton_);

    pDetailsWindow_->finishBuild();
    pHighscoreWindow_->finishBuild();
    finishBuild();
    pListWindow_->finishBuild();
    // The bar itself is not hidden here; SetupClient calls close() right after the construction.
    pDetailsWindow_->hide();
    pHighscoreWindow_->hide();
    pListWindow_->hide();
}

SetupClientFileTransHUD::~SetupClientFileTransHUD()
{
    // A call still running is the launcher's to wait for (within the quit's bound); its answer
    // finds the window gone and is dropped.
    deleteLocalCourses();
}

FrameWindow& SetupClientFileTransHUD::listWindow()
{
    return *pListWindow_;
}

FrameWindow& SetupClientFileTransHUD::detailsWindow()
{
    return *pDetailsWindow_;
}

FrameWindow& SetupClientFileTransHUD::highscoreWindow()
{
    return *pHighscoreWindow_;
}

void SetupClientFileTransHUD::refreshCaptions()
{
    // The base call covers only the bar's captions, as each part keeps a list of its own. Texts
    // that depend on the mode are written by show().
    LauncherWindow::refreshCaptions();
    for (Part* part : {pListWindow_.get(), pDetailsWindow_.get(), pHighscoreWindow_.get()})
        part->refreshCaptions();
}

// ---- opening and closing

void SetupClientFileTransHUD::show()
{
    // The mode has to be set before this call, as SetupClient::showWindow does for the upload and
    // download windows.
    if (mode_ == kDownloadMode) {
        sayFileTrans("Update Highscores start");
        sayFileTrans("Update Highscores end");
        pCourseLabel_->setText(caption(kDownloadTitleText, "Download Courses"));
        pServerLabel_->setText(caption(kServerCoursesText, "Courses on the server"));
        sayFileTrans(" DOWNLOAD ");
        pDownloadButton_->setText(caption(kDownloadText, "Download"));
        // Service and key are fetched on the main thread and captured by value, so the worker does
        // not read them from the window.
        std::shared_ptr<CourseService> service = pOwner_->getCourseService();
        const std::string key = transferKey();
        runOnWorker([this, service, key] {
            // Shared, because the returned function is copied on its way to the main thread and
            // should not copy the course list with it.
            auto answer = std::make_shared<QueryAnswer>();
            answer->alive = service->isAlive(key, kClientTag);
            // The version is asked for even if the service is not alive; the course list is not.
            service->getServerVersion(answer->version, key, kClientTag);
            if (answer->alive)
                service->getAvailableCourseFiles(answer->courses, key, kClientTag, &answer->failure);
            // Only this inner function touches the window, and runOnWorker has it run on the main
            // thread.
            return std::function<void()>([this, answer] { showCourses(*answer); });
        });
    } else if (mode_ == kUploadMode) {
        pCourseLabel_->setText(caption(kUploadTitleText, "My Courses"));
        pServerLabel_->setText(caption(kLocalCoursesText, "Courses on this computer"));
        pDownloadButton_->setText(caption(kUploadText, "Upload"));
        // Local files are read right here, so the list is complete before the windows appear. In
        // download mode they appear first and the rows follow with the answer.
        readLocalCourses(courseFolder_);
    }
    // Named with its class, since a plain show() would call this method again.
    FrameWindow::show();
    pDetailsWindow_->show();
    pListWindow_->show();
    pHighscoreWindow_->hide();
}

void SetupClientFileTransHUD::close()
{
    // Only the local courses are freed; the server's records stay until a later answer replaces
    // them.
    if (mode_ == kUploadMode)
        deleteLocalCourses();
    pDetailsList_->clear();
    pHighscoreList_->clear();
    pCourseList_->clear();
    hide();
    pDetailsWindow_->hide();
    pHighscoreWindow_->hide();
    pListWindow_->hide();
}

void SetupClientFileTransHUD::onExit()
{
    close();
    pOwner_->showWindow(SetupClient::kSetupWindow);
}

void SetupClientFileTransHUD::toggleDetails()
{
    // Exactly one of the two is asked to show, because they cover the same area of the screen.
    const bool details = pDetailsWindow_->isVisible();
    if (details) {
        pDetailsWindow_->hide();
        pHighscoreWindow_->show();
    } else {
        pDetailsWindow_->show();
        pHighscoreWindow_->hide();
    }
}

// ---- the service's answers

void SetupClientFileTransHUD::showCourses(const QueryAnswer& answer)
{
    sayNumber("Server isAlive: ", answer.alive ? 1 : 0);
    logOutput(LOG_PROGRESS, "Server Version: %s\n", answer.version.c_str());
    std::fflush(stdout);
    if (!answer.alive)
        return; // the list keeps what it showed
    // From here on the old records are replaced, even when the list could not be read; the rows
    // then show whatever records the answer holds.
    serverCourses_.clear();
    if (!answer.failure.empty()) {
        // An empty list would read as a service without courses: the caption says what happened
        // (the service's interface has logged why).
        logMessage(LOG_WARNING, "Course window: the course list could not be read (%s)", answer.failure.c_str());
        pServerLabel_->setText(caption(kUnreadableAnswerText, "The server's answer could not be read"));
    }
    int refused = 0;
    for (const CourseStruct& record : answer.courses) {
        // The name becomes a file name when downloaded.
        if (isSafeDataName(record.course_name))
            serverCourses_.push_back(record);
        else
            ++refused;
    }
    if (refused > 0)
        sayNumber("SetupClientFileTransHUD: course records refused for their names: ", refused);
    refillCourseList();
}

void SetupClientFileTransHUD::refillCourseList()
{
    // Rebuilds the rows in the order of serverCourses_; call it after each change of that vector,
    // or a row would name another course than the one downloaded.
    pCourseList_->clear();
    for (const CourseStruct& record : serverCourses_)
        pCourseList_->addString(GlobalMessageDatabase::toUnicode(record.course_name));
}

void SetupClientFileTransHUD::readLocalCourses(const std::string& folder)
{
    // Rows and courses are emptied together and then grow in step, one of each per file, so a row
    // number remains a valid index into localCourses_.
    pCourseList_->clear();
    deleteLocalCourses();
    CourseFileList files;
    files.listCourseFiles(folder);
    for (const std::string& name : files.getFileNames()) {
        auto course = std::make_unique<Course>();
        // A damaged file still gives a row (the reader logs why it failed).
        if (!readCourseFileAt(folder + "/" + name, *course))
            logOutput(LOG_ERROR, " Read Course Failed %s\n", name.c_str());
        pCourseList_->addString(GlobalMessageDatabase::toUnicode(course->course_name));
        localCourses_.push_back(std::move(course));
    }
}

void SetupClientFileTransHUD::deleteLocalCourses()
{
    localCourses_.clear();
}

// ---- the selected course

void SetupClientFileTransHUD::onCourseSelected(int row)
{
    // A row outside the current vector, such as -1 for no selection, gives the default name, and
    // both list functions below check the range again for themselves.
    selectedCourse_ = row;
    std::string name = "No Race Selected";
    if (mode_ == kDownloadMode && row >= 0 && row < static_cast<int>(serverCourses_.size()))
        name = serverCourses_[static_cast<std::size_t>(row)].course_name;
    else if (mode_ == kUploadMode && row >= 0 && row < static_cast<int>(localCourses_.size()))
        name = localCourses_[static_cast<std::size_t>(row)]->course_name;
    pSelectedLabel_->setText(GlobalMessageDatabase::toUnicode(name));
    listDetails(row);
    listHighscores(row);
}

void SetupClientFileTransHUD::listDetails(int row)
{
    pDetailsList_->clear();
    // Without a valid selection these five empty strings are what the details window shows.
    std::vector<std::string> rows(5);
    // A negative row becomes a huge index here, which is why the conditions below test row >= 0
    // before they compare it.
    const auto index = static_cast<std::size_t>(row);
    if (mode_ == kDownloadMode && row >= 0 && index < serverCourses_.size()) {
        // Of the server's record only the name is used; the other four rows are fixed texts.
        rows = {serverCourses_[index].course_name, "Assets: not set", "Buoys: not set", "Revision Number: not set",
                "Rating: not set"};
        sayFileTrans(" DOWNLOAD ");
    } else if (mode_ == kUploadMode && row >= 0 && index < localCourses_.size()) {
        const Course& c = *localCourses_[index];
        // The text starts with one star and gains one per point, so a rating of 2 shows three
        // stars and a rating of 0 shows one.
        std::string rating = "Rating: * ";
        for (int i = 0; i < c.rating; ++i)
            rating += " * ";
        rows = {c.course_name, "Assets: " + std::to_string(c.num_assets), "Buoys: " + std::to_string(c.num_buoys),
                "Revision Number: " + std::to_string(c.rev_num), rating};
    }
    for (const std::string& text : rows)
        pDetailsList_->addString(GlobalMessageDatabase::toUnicode(text));
}

void SetupClientFileTransHUD::listHighscores(int row)
{
    pHighscoreList_->clear();
    const auto index = static_cast<std::size_t>(row);
    // In download mode the list stays empty. For a local course each entry gives a row such as
    // "player ms: 61500 pts: 1200", in the order getEntries returns them.
    if (mode_ == kDownloadMode) {
        sayFileTrans(" DOWNLOAD ");
    } else if (mode_ == kUploadMode && row >= 0 && index < localCourses_.size()) {
        for (const HighscoreStruct& entry : localCourses_[index]->highscores.getEntries())
            pHighscoreList_->addString(GlobalMessageDatabase::toUnicode(
                entry.userid + " ms: " + std::to_string(entry.millisec) + " pts: " + std::to_string(entry.points)));
    }
}

// ---- downloading

void SetupClientFileTransHUD::onDownload()
{
    // Asks the list itself instead of relying on the row the last selection signal left behind.
    selectedCourse_ = pCourseList_->selectedIndex();
    const int row = selectedCourse_;
    if (mode_ == kDownloadMode) {
        // Also catches a press before any course has arrived, when serverCourses_ is empty.
        if (row < 0 || row >= static_cast<int>(serverCourses_.size())) {
            sayFileTrans(" NO RACE SELECTED ");
            return;
        }
        sayNumber(" DOWNLOAD ", row);
        std::shared_ptr<CourseService> service = pOwner_->getCourseService();
        const std::string key = transferKey();
        // This name has passed isSafeDataName in showCourses, which matters because it becomes a
        // file name in the course folder.
        const std::vector<std::string> names{serverCourses_[static_cast<std::size_t>(row)].course_name};
        const std::string folder = courseFolder_ + "/";
        // Captures copies and no window pointer, so the download does not depend on the window's
        // members while it runs.
        runOnWorker([service, key, names, folder] {
            const int result = service->getBinaryCourseFiles(folder, names, key, kClientTag);
            // The service answers 1 for a failed download.
            return std::function<void()>(
                [result] { sayFileTrans(result == kDownloadFailed ? " DOWNLOAD BROKEN " : " DOWNLOAD SUCCESSFUL "); });
        });
    } else if (mode_ == kUploadMode) {
        sayNumber(" UPLOAD ", row);
        if (row >= 0) {
            sayNumber(" DOWNLOAD ", row);
            sayFileTrans(" UPLOAD BROKEN ");
        }
    }
}

// ---- the worker

bool SetupClientFileTransHUD::runOnWorker(std::function<std::function<void()>()> work)
{
    // Expires together with the window's token, which tells the posted task whether the window
    // still exists.
    std::weak_ptr<int> life = lifeToken_;
    // busy_ covers more than the worker's own flag: the worker is free as soon as its function
    // ends, but busy_ stays set until the answer has been handled on the main thread. Without it a
    // second call could start before the first answer is shown.
    const bool started = !busy_ && pOwner_->courseWorker().start([this, work, life] {
        std::function<void()> done = work();
        MainThreadTasks::instance().post([this, done, life] {
            // Checked on the main thread, where the window is also destroyed, so it cannot vanish
            // between this test and the lines below.
            if (!life.lock())
                return; // the window is gone
            setBusy(false);
            done();
        });
    });
    if (!started) {
        sayFileTrans("SetupClientFileTransHUD: the service is still answering");
        return false;
    }
    // Not too late even for a call that ends at once, because its setBusy(false) waits in the main
    // thread's queue until the next drain.
    setBusy(true);
    return true;
}

void SetupClientFileTransHUD::setBusy(bool busy)
{
    // The exit button is blocked as well, so the player cannot go back to the setup window while a
    // call is running.
    busy_ = busy;
    // The button that started the call is still held down: it is disabled once released, or it
    // would keep the pointer and take every later click as another press of its own.
    for (LauncherButton* button : {pDownloadButton_, pExitButton_})
        button->setUsable(!busy);
}

void SetupClientFileTransHUD::waitForService()
{
    // Wait first, then drain: the worker posts its answer before it counts as ended, so the drain
    // is sure to find it. Call this on the main thread; the drain also runs other tasks waiting in
    // the queue.
    pOwner_->courseWorker().wait();
    MainThreadTasks::instance().drain();
}
