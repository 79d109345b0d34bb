#pragma once
// The challenge browser of the base camp: the challenges (courses) stored on the machine and
// those the online service offers, in one sortable, filterable list. A click on a row opens a
// context menu at the pointer: a local challenge can be updated on the service, flown to, looked
// at in its highscore table or deleted; a server challenge can be downloaded. "Refresh All" asks
// the service for its list. Network work runs in the background through the network client and
// reports back as queued messages; the controls lock while it runs.
//
// One action runs at a time: an action keeps a busy mark from its start to its result message,
// also when "Cancel" or a filter change has returned the controls to idle meanwhile, so that a
// second action can never take over the first one's download name or course.
//
// Everything runs on the main thread; what the browser needs of the running game comes through
// ChallengeBrowserServices, so that it is built and tested without the hub. The network
// client's workers change identifiers, service figures and highscores of listed courses while
// the browser shows them, under the course library's lock: the browser reads courses only with
// that lock held, and a row's cells are read together with its sort keys.

#include "services/EditorBase.h"
#include "ui/hud/CompositeLayouts.h"
#include "ui/screens/InfoTable.h"
#include "utils/Math3D.h"

#include "frostgui/core/Signal.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Course;
class CourseIO;
class NetClient;

class ChallengeBrowserServices {
  public:
    virtual ~ChallengeBrowserServices() = default;
    // The course library (null: no courses).
    virtual CourseIO* courses() = 0;
    // The network client (null: offline).
    virtual NetClient* netClient() = 0;
    // The number of server courses the launcher was told of; -1 until known.
    virtual int launcherCourseCount() = 0;
    // Saves the setup record ("setupdatab", binary).
    virtual void saveSetupRecord() = 0;
    virtual bool hasPendingStateCommands() = 0;
    virtual void popState() = 0;
    // The slope frame of the scene object "Terrain" at the point; false when the scene has none.
    virtual bool terrainSlopeFrame(const Point3D& point, Matrix4& frame) = 0;
};

// The game's services (the setup client, the course library, the scene, the game states), which
// the hub installs; answers of a game without any of them until it does.
ChallengeBrowserServices& challengeBrowserServices();
// Installs the game's services (null: none). The caller keeps ownership.
void installGameChallengeBrowserServices(ChallengeBrowserServices* services);

// The base of browsers: owns the multi browser window.
class MultiBrowser : public Frost::SlotHolder, public EditorBase {
  public:
    MultiBrowser();
    explicit MultiBrowser(MessageQueue& queue);
    // Destroys the window's parts when it exists.
    ~MultiBrowser() override;

    MultiBrowserHUD* getHUD() const { return pMultiBrowserHUD_.get(); }

  protected:
    RefPtr<MultiBrowserHUD> pMultiBrowserHUD_;
    MessageQueue* queue_; // heard by the browser and its parts, and where it posts
};

class ChallengeBrowser : public MultiBrowser {
  public:
    enum State {
        kInactive = 0,
        kIdle = 1,
        kLocalSelected = 2,
        kServerSelected = 3,
        kDownloading = 5,
        kRefreshing = 6,
        kUpdating = 7,
    };
    enum FilterMode { kAll = 0, kLocalOnly = 1, kServerOnly = 2, kNone = 4 };
    // Rows of server challenges.
    static constexpr float kServerRowColour[4] = {1.0f, 0.5f, 0.0f, 0.2f};
    static constexpr float kWidth = 700.0f;
    static constexpr float kListHeight = 400.0f;
    static constexpr int kColumns = 5, kTabs = 4, kActions = 4;
    static constexpr int kLeft = 50, kTop = 45;

    // Hears the hub's queue and uses the hub's services.
    ChallengeBrowser();
    // Hears and posts to that queue and uses those services; both must outlive the browser.
    ChallengeBrowser(MessageQueue& queue, ChallengeBrowserServices& services);
    ~ChallengeBrowser() override;

    // Builds the window and the highscore table, all hidden.
    void build();
    // Inactive and hidden.
    void hideAll();
    // Indexes every course again, fills the list sorted by height, writes the status line.
    void refresh();
    // At (50, 45), showing the list, the filter box and the status line.
    void show();
    void relayout();
    // The highscore table and the window hidden, inactive.
    void leave();
    // Inactive; the window's parts destroyed.
    void shutDown();

    void onMessage(GSMessage& message) override;

    // ---- the controls' handlers ----
    void onFilterChanged();
    void onAction();
    void onFlyTo();
    void onHistory();
    void onDelete();
    void onRefreshAll();
    void onBack();
    void onCancel();
    void onRowClicked();
    void sortById();
    void sortByHeight();
    void sortByPlayer();
    void sortByTime();
    void sortByRuns();

    // ---- read-outs ----
    int getState() const { return state_; }
    int getFilterMode() const { return filterMode_; }
    bool isLocked() const { return locked_; }
    bool isOffline() const { return offline_; }
    // A network action was started and its result has not come back yet.
    bool isBusy() const { return busy_ != kIdle; }
    const std::vector<int>& getRowCodes() const { return rowCodes_; }
    const std::string& getDownloadName() const { return downloadName_; }
    ChallengeInfoTable* getInfoTable() const { return pChallengeInfoTable_.get(); }

    // The five cells of a course's row.
    static std::vector<std::string> rowCells(const Course& course);

  private:
    using CoursePtr = std::shared_ptr<Course>;
    using PlayerIndex = std::multimap<std::string, int>;
    using NumberIndex = std::multimap<int, int>;

    void evaluate();
    void connectHandlers();
    void clearIndices();
    void indexCourses();
    // With the library's lock held.
    void indexCourse(const Course& course, int code);
    template <class Index> void fill(const Index& index);
    void addRow(int code);
    void clearRows();
    void readFilter();
    void reload();
    void reselectRestoreRow();
    // The indexed cells of a row code; null outside the indexed courses.
    std::vector<std::string>* cellsOf(int code);
    // The course of a row code, or null.
    CoursePtr courseOf(int code) const;
    // The course of the list's selected row and its row code, or null.
    CoursePtr selectedCourse(int& code) const;
    // Runs read on the course with the library's lock held; read must not wait.
    void readLocked(const CoursePtr& course, const std::function<void(Course&)>& read) const;
    void setProgress(float percent);
    void setDownloadText(const std::string& text);
    void setStatusText(const std::string& text);
    void onDownloadFinished();
    void onInfoTableClosed();
    void onListSelectionChanged(int index);
    void onListRightClicked();
    // True (with the line) when an earlier action's result is still outstanding.
    bool refuseWhileBusy(const char* line) const;

    ChallengeBrowserServices* services_;
    RefPtr<ChallengeInfoTable> pChallengeInfoTable_;
    int state_ = kInactive;
    int filterMode_ = kAll;
    PlayerIndex byPlayer_;
    NumberIndex byRuns_, byHeight_, byTime_, byId_;
    bool locked_ = false;
    bool offline_ = true;
    // The state of the action whose result is outstanding (kIdle: none).
    int busy_ = kIdle;
    // The cells of each indexed local and server course (by library index), read with its sort
    // keys; empty for a course that was gone when indexed.
    std::vector<std::vector<std::string>> localCells_, serverCells_;
    std::vector<int> rowCodes_;
    std::string downloadName_;
    int clickedRow_ = -1;
    int restoreRow_ = -1;
};
