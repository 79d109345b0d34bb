#pragma once
// The game's client of the online service. The launcher makes it, checks the connection with
// it and keeps it for the rest of the run; the game and its screens start course actions.
//
// Every action runs on a std::thread of its own, held by the action's slot: a start while the
// slot's worker still runs is refused ("<operation>: busy"); the slot is released exactly
// once, by the worker's ending or by a cancel, whichever comes first. A cancel detaches the
// worker, which finishes its remote calls and may still post its result. Workers report
// through the message sink (the engine's queue for the next flush), the view (box texts,
// handed to the main thread by the view) and main-thread tasks (changes to the course
// library's server list). At destruction a stop flag wakes sleeping workers and every worker
// is waited for; each remote call is time-bounded by the online configuration. Quitting asks
// stopWorkers first, which waits only a few seconds and names the workers it leaves; once it
// has been asked, workers post no more messages.
//
// Threads: start operations, cancel handlers and window creation run on the main thread; the
// flags may be read from any thread.

#include "data/CourseIO.h"
#include "net/NetClient.h"
#include "net/NetClientView.h"
#include "net/OnlineConfig.h"
#include "net/ServerInterface.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class GSMessage;
class NetClientHost;

class OnlineNetClient : public NetClient {
  public:
    // The session key of a settings file without "online_session_key".
    static constexpr const char* kDefaultSessionKey = "PLUMOX_VANTIC_GROWLER_HAVEN_TOQ_MIRA_92Z";
    // Button caption of every box (localized text table).
    static constexpr int kCancelText = 1413;

    // Takes each message the workers post (owning it): the engine's queue by default.
    using MessageSink = std::function<void(GSMessage*)>;

    enum Slot {
        kConnectionSlot,
        kServerUpdateSlot,
        kCheckCoursesSlot,
        kAliveCheckSlot,
        kDownloadSlot,
        kUploadSlot,
        kHighscoreSlot,
        kUpdateFreerideSlot,
        kSlotCount
    };

    struct Parts {
        OnlineConfig config;
        std::string sessionKey = kDefaultSessionKey;
        NetClientHost* host = nullptr;       // null: nothing is shown or left
        std::unique_ptr<NetClientView> view; // null: makeNetClientView()
        MessageSink sink;                    // empty: postNetMessage
        int clientTag = 1;
        // The updater program and the game it starts again; empty: QuelbyUpdater beside the
        // running executable, and the running executable.
        std::string updaterProgram;
        std::string gameProgram;
    };

    // The update archive and its signature, fetched into the folder above the working directory.
    static constexpr const char* kUpdateArchive = "beta_update.zip";
    static constexpr const char* kUpdateSignature = "beta_update.zip.sig";
    static constexpr const char* kUpdateArchiveFolder = "../";
    // The updater's program name, beside the game's executable.
    static constexpr const char* kUpdaterName = "QuelbyUpdater";

    // Starts updaterProgram with "--nogui=1", "--archive=../beta_update.zip" and
    // "--post_run=" + gameProgram, as separate arguments (no shell). True when the process was
    // created.
    static bool startUpdater(const std::string& updaterProgram, const std::string& gameProgram);

    explicit OnlineNetClient(Parts parts);
    // Stops and waits for every worker, then the boxes go.
    ~OnlineNetClient() override;
    OnlineNetClient(const OnlineNetClient&) = delete;
    OnlineNetClient& operator=(const OnlineNetClient&) = delete;

    // ---- NetClient
    std::vector<std::string> stopWorkers(int timeoutMs) override;
    void createConnectionWindows() override;
    void createActionWindows() override;
    void stopServerUpdate() override;
    bool isOnline() const override { return bOnline_; }
    bool isVerified() const override { return bVerified_; }
    void setOffline() override { bOnline_ = false; }
    void setOnline() { bOnline_ = true; }
    void startConnection() override;
    void startCheckCourses() override;
    void startDownloadCourse(int serverIndex) override;
    void startUploadCourse(int localIndex) override;
    void startUpdateFreeride(int localIndex) override;
    void startSyncHighscore(int courseIndex) override;
    // Bar of the update box: 20 until the total is known, then 20 + 70 x done / total (20..90).
    void onTransferProgress(double downloadTotal, double downloaded, double uploadTotal, double uploaded) override;

    // ---- server polling and alive check (built; nothing in the game starts them)
    void startServerUpdate();
    void setServerUpdateLocked(bool locked);
    void startAliveCheck();
    void clearAliveCheck();
    void hideActionWindows();
    void setClientTag(int tag) { clientTag_ = tag; }

    // ---- cancel handlers (the boxes' buttons)
    void onUploadCanceled();
    void onDownloadCanceled();
    void onHighscoreSyncCanceled();
    // Both end the launcher the way Escape does.
    void onConnectionCanceled();
    void onUpdateCanceled();

    // ---- synchronous variants (the caller's thread; no boxes, messages or transfers)
    int uploadCourse(int index);
    int downloadCourse(int index);
    int syncHighscore(int index);
    int checkCourses();

    // ---- state
    bool isServerUpdateRunning() const { return bServerUpdateRunning_; }
    bool isServerUpdateLocked() const { return bServerUpdateLocked_; }
    bool isAliveCheckRunning() const { return bAliveCheckRunning_; }
    int courseIndex() const { return iCourseIndex_; }
    int serverCourseIndex() const { return iServerCourseIndex_; }
    int clientTag() const { return clientTag_; }
    bool isSlotBusy(Slot slot) const;
    // Waits until no worker runs (also detached ones); false when timeoutMs passed first.
    bool waitIdle(int timeoutMs);
    ServerInterface& serverInterface() { return server_; }

    // The leading decimal integer of a version text ("13abc" 13, "abc" 0).
    static int parseVersion(const std::string& text);
    // The highscore unit of an action for a course type: "points", "millisec" or "" (no call).
    static const char* uploadScoreUnit(int courseType);
    static const char* syncScoreUnit(int courseType);
    // The main thread's half of a course check: the library's server list becomes the courses
    // the worker made (entries gets the previous list); returns the number listed.
    static int applyCourseCheck(CourseIO& library, std::vector<CourseIO::Entry>& entries);

  private:
    // Starts body on the slot's thread; false ("<operation>: busy") while the slot is taken.
    bool launch(Slot slot, const char* operation, std::function<void()> body);
    // Called by the worker at its end; releases the slot unless a cancel did.
    void finish(Slot slot, unsigned generation);
    // Releases the slot for a cancel (the worker runs on, detached); false when it was free.
    bool cancel(Slot slot);
    // Sleeps up to ms; false when the client is stopping (or, for polling, told to stop).
    bool sleepFor(int ms, const std::atomic<bool>* keepRunning = nullptr);
    void post(GSMessage* message);
    void progress(float percent);

    // Thread bodies.
    void connectionThread();
    void runUpdate();
    // Login, both fetches, the signature check and the updater's start; false at the first
    // that fails (the archive is then removed).
    bool fetchVerifiedUpdate();
    void failUpdate();
    void uploadCourseThread(int index);
    void updateFreerideThread(int index);
    void syncHighscoreThread(int index);
    void downloadCourseThread(int index);
    void checkCoursesThread(const std::string& worldName);
    void serverUpdateThread();
    void aliveCheckThread();

    // Upload of a course's track and ghost files under a fresh FTP login; returns false when
    // no login was issued.
    bool uploadCourseFiles(const CourseStruct& course, NetBox box);
    void fetchCourseFiles(const CourseStruct& course, float afterReplay, float afterTrack);
    void endCourseAction(std::atomic<int>& member, int index);

    ServerInterface server_;
    std::string sessionKey_;
    NetClientHost* host_;
    std::unique_ptr<NetClientView> view_;
    MessageSink sink_;
    std::string updaterProgram_;
    std::string gameProgram_;

    std::atomic<bool> bOnline_{false};
    std::atomic<bool> bVerified_{false};
    std::atomic<bool> bServerUpdateLocked_{false};
    std::atomic<bool> bServerUpdateRunning_{false};
    std::atomic<bool> bAliveCheckRunning_{false};
    std::atomic<int> iServerCourseIndex_{-1};
    std::atomic<int> iCourseIndex_{-1};
    std::atomic<int> clientTag_{1};

    struct SlotState {
        std::thread thread;
        bool running = false;
        unsigned generation = 0;
        const char* operation = "";
    };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    SlotState slots_[kSlotCount];
    int activeWorkers_ = 0;
    bool stopping_ = false;
};
