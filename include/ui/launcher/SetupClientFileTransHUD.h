#pragma once
// The launcher's course window, across the launcher screen in four frameless windows: the
// course list at the top, the details (course figures) and the highscores sharing one place
// above the bottom bar (never shown together), and the bottom bar with its two buttons.
//
// Download mode asks the online service whether it is alive and which courses it offers, lists
// them and downloads the selected one into the course folder. Upload mode lists the course files
// of the course folder with their figures and highscores; it sends nothing (courses are uploaded
// from the course overview menu).
//
// Service calls run one at a time on the launcher's course worker; the bar's buttons stay disabled
// (from the release of the press that started the call) until the answer is back on the main
// thread (through the main-thread task queue), so frames go on. The launcher, not the window,
// waits for a call still running, within the quit's bound for network workers. Only course
// names that pass the data-name rule are listed or downloaded.

#include "data/CourseStruct.h"
#include "frostgui/core/ListWindow.h"
#include "ui/launcher/LauncherWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Course;
class SetupClient;

class SetupClientFileTransHUD : public LauncherWindow {
  public:
    enum Mode { kDownloadMode = 0, kUploadMode = 1 };
    // The client tag sent with every call.
    static constexpr int kClientTag = 1;
    // The key text sent with every call: "course_transfer_key" of the settings file in the
    // working directory ("" without one). Never logged.
    static std::string transferKey(const std::string& settingsFile = "quelbyrider.cfg");

    // Builds the four windows over the launcher's window size, registers them hidden.
    explicit SetupClientFileTransHUD(SetupClient* owner);
    // The windows go; the answer of a call still running is dropped.
    ~SetupClientFileTransHUD() override;

    void setMode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }
    // Opens in the mode set: download asks the service (on the worker), upload reads the course
    // folder. The bar, the details and the list show; the highscores hide.
    void show();
    // Its own captions and those of the list, details and highscore windows.
    void refreshCaptions() override;
    // Upload mode deletes its local courses; the three lists empty and the four windows hide.
    // The service's records stay until the next download-mode opening.
    void close();
    // close, then the setup menu.
    void onExit();
    // Details and highscores change places.
    void toggleDetails();
    // The figures and highscores of that row of the course list.
    void onCourseSelected(int row);
    // Download mode: downloads the selected course (on the worker). Upload mode: logs only.
    void onDownload();

    // The folder of local courses and downloads ("userdata"); tests use their own.
    void setCourseFolder(const std::string& folder) { courseFolder_ = folder; }
    // A service call is running (the bar's buttons are disabled).
    bool isBusy() const { return busy_; }
    // Waits until no call runs and hands its answer over (tests and shut-down).
    void waitForService();

    Frost::ListBox& courseList() { return *pCourseList_; }
    Frost::ListBox& detailsList() { return *pDetailsList_; }
    Frost::ListBox& highscoreList() { return *pHighscoreList_; }
    Frost::FrameWindow& listWindow();
    Frost::FrameWindow& detailsWindow();
    Frost::FrameWindow& highscoreWindow();
    LauncherButton& downloadButton() { return *pDownloadButton_; }
    LauncherButton& exitButton() { return *pExitButton_; }
    LauncherButton& showHighscoreButton() { return *pShowHighscoreButton_; }
    Frost::StaticText& serverLabel() { return *pServerLabel_; }
    Frost::StaticText& courseLabel() { return *pCourseLabel_; }
    Frost::StaticText& selectedLabel() { return *pSelectedLabel_; }
    const std::vector<CourseStruct>& serverCourses() const { return serverCourses_; }
    std::size_t localCourseCount() const { return localCourses_.size(); }
    int selectedCourse() const { return selectedCourse_; }

  private:
    class Part;
    struct QueryAnswer;
    // Runs work on the worker, then done with its result on the main thread; false (logged)
    // while another call runs.
    bool runOnWorker(std::function<std::function<void()>()> work);
    void setBusy(bool busy);
    void showCourses(const QueryAnswer& answer);
    void readLocalCourses(const std::string& folder);
    void deleteLocalCourses();
    void listDetails(int row);
    void listHighscores(int row);
    void refillCourseList();

    float screenWidth_, screenHeight_;
    int mode_ = kDownloadMode;
    int selectedCourse_ = -1;
    SetupClient* pOwner_;
    std::string courseFolder_ = "userdata";
    std::unique_ptr<Part> pListWindow_, pDetailsWindow_, pHighscoreWindow_;
    Frost::ListBox *pHighscoreList_ = nullptr, *pDetailsList_ = nullptr, *pCourseList_ = nullptr;
    std::vector<std::unique_ptr<Course>> localCourses_;
    LauncherButton *pExitButton_ = nullptr, *pDownloadButton_ = nullptr;
    LauncherButton *pShowHighscoreButton_ = nullptr, *pShowStatisticButton_ = nullptr;
    Frost::StaticText *pServerLabel_ = nullptr, *pCourseLabel_ = nullptr, *pSelectedLabel_ = nullptr;
    std::vector<CourseStruct> serverCourses_;
    bool busy_ = false;
    // Answers handed to the main thread check that the window still lives.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};
