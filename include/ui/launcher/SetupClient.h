#pragma once
// The launcher that runs before the game: a 300 x 400 OpenGL window of its own with the GUI
// toolkit, in which the player sees the online state and the game version, changes the settings
// and starts the game or leaves. It holds the setup record's operations, the network client and
// the launcher windows, switched by index. Main drives it:
//
//   initialize (or initRecord alone when the launcher is skipped), loadSetupData, the version
//   file, setServerInfo; while !isDone: frame, updateCaption, swap; destroyWindows; save the
//   record; loadKeyMapping; start the game unless launchAction is kLeaveAction.
//
// After the launcher has closed it stays as the holder of the record and the network client.
// Everything runs on the main thread; setServerInfo, setConnected and setButtonsEnabled may be
// called from any thread (they reach the windows at the next frame).

#include "services/SetupData.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class GlobalMessageDatabase;
class KeyboardNavigator;
class LauncherWindow;
class CourseService;
class NetClient;
class PlaylistJukebox;
class LauncherWorker;
class SetupClientFileTransHUD;
class SetupClientHUD;

// What the launcher needs of the window system, so tests can stand in for it.
class LauncherPlatform {
  public:
    virtual ~LauncherPlatform() = default;
    // The next pending event; false when there is none.
    virtual bool pollEvent(SDL_Event& event) = 0;
    // Milliseconds of the window system's clock.
    virtual uint32_t ticks() = 0;
    virtual void setCaption(const char* title, const char* icon) = 0;
};
// The SDL window system.
LauncherPlatform& sdlLauncherPlatform();

// The OpenGL features the game cannot run without, as the driver reports them.
struct GLFeatures {
    bool vertexProgram = false;      // GL_ARB_vertex_program
    bool vertexBufferObject = false; // GL_ARB_vertex_buffer_object
    std::string vendor, renderer, version;
};

class SetupClient {
  public:
    static constexpr int kWindowWidth = 300;
    static constexpr int kWindowHeight = 400;
    // launchAction that leaves the program instead of starting the game.
    static constexpr std::int32_t kLeaveAction = 3;
    // launchAction that starts the program in the editor instead of the game.
    static constexpr std::int32_t kEditorAction = 4;
    // Window indices of showWindow and hideWindow (4 and any other are no window).
    enum WindowIndex {
        kMainWindow = 0,
        kSetupWindow = 1,
        kPlaylistWindow = 2,
        kOptionsWindow = 3,
        kTransferWindow = 5,
        kUploadWindow = 6,
        kDownloadWindow = 7,
        kVideoWindow = 8,
        kLanguageWindow = 9,
        kWindowSlots = 10
    };
    // The world the game loads, and its packages in load order.
    static const char* const kWorldName; // "test7"
    static const std::array<const char*, 12> kPackageNames;

    // The process's launcher (made on first use, destroyed at exit).
    static SetupClient* instance();
    // Tests make their own with a stand-in window system.
    explicit SetupClient(LauncherPlatform& platform = sdlLauncherPlatform());
    virtual ~SetupClient();
    SetupClient(const SetupClient&) = delete;
    SetupClient& operator=(const SetupClient&) = delete;

    // ---- start-up
    // Opens the 300 x 400 window, checks the OpenGL features, builds the windows, then
    // initRecord. No video mode: logged, exit status 2; a missing feature: exit status 255.
    void initialize();
    // The window-less half: record defaults (800 x 600, full screen, language 0; the setup file
    // loaded afterwards overrides them), world name, the twelve packages, course count -1, the
    // offline network client.
    void initRecord();
    // The toolkit (default font, screen 300 x 400) and the windows: the main window shown with
    // the offline state, the setup menu hidden. Needs no GL context until the first frame.
    void initGui();
    // "" when every feature is there, else the message the player is shown (ending in the
    // missing features, one per line).
    static std::string missingFeaturesText(const GLFeatures& features);
    // Shows the message and ends the program with status 255 when a feature is missing.
    static void checkFeatures(const GLFeatures& features);

    // ---- the loop
    // Runs the tasks other threads handed over, update, then draws the windows (main swaps).
    void frame();
    // Takes every pending window-system event: Escape and quit leave (launchAction 3, closed);
    // Tab, Shift+Tab, Up, Down, Left, Right, Return and space drive the shown window's
    // keyboard highlight; the rest reaches the toolkit.
    void update();
    // Counts frames; once more than a second has passed since the last change the caption
    // becomes "Quelby Rider Setup" (icon "Quelby Rider"). Returns the frames of the last second.
    int updateCaption();
    bool isDone() const { return done_; }
    // Ends the launcher: every window leaves the window manager, done is set. Deleting waits
    // for destroyWindows (a button may be closing the launcher from inside its own handler).
    // A second call does nothing.
    void closeSetup();
    // Deletes every launcher window (main, after the loop, before the GL context changes).
    void destroyWindows();

    // ---- windows
    void showWindow(int index);
    void hideWindow(int index);
    // The window at an index, or null (none built, or no such index); 5, 6 and 7 are the course
    // window.
    LauncherWindow* window(int index) const;
    SetupClientFileTransHUD* courseWindow() const { return transferWindow_; }
    SetupClientHUD* mainWindow() const { return mainWindow_; }
    // The keyboard highlight of the shown window, or null.
    KeyboardNavigator* shownNavigator() const;

    // ---- state from the network client (any thread)
    void setServerInfo(std::int32_t users, std::int32_t courses, std::int32_t serverVersion, std::int32_t localVersion);
    std::int32_t getCourseCount() const { return courseCount_; }
    void setConnected(bool connected);
    void setButtonsEnabled(bool enabled);
    NetClient* getNetClient() const { return netClient_.get(); }
    // For quitting: stops the online client's workers and waits for them and for the course
    // window's call, all within timeoutMs. True when none is left; otherwise each one left
    // running is logged and false is returned (the program must then end without destroying the
    // client, which they still use).
    bool stopNetWorkers(int timeoutMs);
    // The thread of the course window's service calls; it outlives the windows, so that a call
    // still running at quit is waited for only within stopNetWorkers' bound.
    LauncherWorker& courseWorker() { return *courseWorker_; }

    // The key mapper takes its control mode and codes from the record.
    void loadKeyMapping();

    // ---- the player's music (the game's first state calls this when it is entered)
    // The folder of the list the jukebox plays from the launcher's choice (the player's data, since
    // the list holds the player's paths), and the list's name.
    static const char* const kPlaylistFolder; // "userdata/"
    static const char* const kNewFilelist;    // "new_filelist.m3u"
    // Hands the record's playlist to the audio engine's jukebox; nothing without an audio engine.
    void applyPlaylist();
    // The same on a given sound side (null: nothing), writing playlistFolder + kNewFilelist: the
    // chosen playlist's music, or the nine built-in tracks when none was chosen or it is gone. The
    // file is written only when its text changes.
    static void applyPlaylist(PlaylistJukebox* jukebox, const setupdata& record,
                              const std::string& playlistFolder = kPlaylistFolder);

    // ---- the online service's course calls (the course window's worker thread)
    // Offline until the online client installs the service (null: offline again). A call
    // running meanwhile keeps the service it started with.
    std::shared_ptr<CourseService> getCourseService() const { return courseService_; }
    void setCourseService(std::shared_ptr<CourseService> service);

    // ---- languages
    // The text table the launcher and its windows read: the process's table unless a test set
    // another (null restores it).
    static GlobalMessageDatabase& textTable();
    static void useTextTable(GlobalMessageDatabase* table);
    struct LanguageRow {
        int number;       // the table's language number (from 1)
        std::string name; // byte pairs
    };
    // The loaded languages that have a name, in the table's order: the language window's rows.
    // The record's languageIndex is a row.
    static std::vector<LanguageRow> languageRows();
    // The record's language becomes the table's current language (an index outside the rows is
    // reset to 0 first, logged), its unit system is decided, and every built window takes its
    // captions again.
    void applyLanguage();

    // ---- the setup record ("./userdata/" + name; every caller passes "setupdatab", binary)
    setupdata& getSetupData() const { return theSetupData(); }
    // Loads the record, then applyLanguage (also when the file was missing or damaged).
    bool loadSetupData(const std::string& name, bool binary);
    bool saveSetupData(const std::string& name, bool binary);
    // The version in the file (in the working directory), stored as gameVersion; -1 when
    // missing or unusable.
    std::int32_t readVersionFile(const std::string& file);
    bool writeVersionFile(std::int32_t version, const std::string& file);
    // Any thread (a copy kept when the version is read or written).
    std::int32_t getGameVersion() const { return gameVersion_.load(); }
    void setLaunchAction(std::int32_t action) { getSetupData().launchAction = action; }
    // Also leaves full screen.
    void setResolution(std::int32_t width, std::int32_t height);
    void setFullscreen(bool on) { getSetupData().fullscreen = on; }
    void setLanguageIndex(std::int32_t index) { getSetupData().languageIndex = index; }
    void setVolumes(std::int32_t music, std::int32_t effects);
    void setSensitivity(std::int32_t x, std::int32_t y);
    void setControlMode(std::int32_t mode) { getSetupData().controlMode = mode; }
    void setKeyBinding(std::int32_t code, const std::string& action) { getSetupData().setKeyBinding(code, action); }
    void setParticles(bool on) { getSetupData().particlesEnabled = on; }
    void setShadows(bool on) { getSetupData().shadowsEnabled = on; }
    void setClouds(bool on) { getSetupData().cloudsEnabled = on; }
    void setTrails(bool on) { getSetupData().trailsEnabled = on; }
    void setIce(bool on) { getSetupData().iceEnabled = on; }
    void setPostEffects(bool on) { getSetupData().postEffectsEnabled = on; }
    void setMotionBlur(bool on) { getSetupData().motionBlurEnabled = on; }
    void setDistanceView(bool on) { getSetupData().distanceViewEnabled = on; }
    void setVolumeFog(bool on) { getSetupData().volumeFogEnabled = on; }
    void setShader(bool on) { getSetupData().shaderEnabled = on; }
    void setGeometricDetail(std::int32_t v) { getSetupData().geometricDetail = v; }
    void setTerrainDetail(std::int32_t v) { getSetupData().terrainDetail = v; }
    void setSnowTrailDetail(std::int32_t v) { getSetupData().snowTrailDetail = v; }
    bool isShaderEnabled() const { return getSetupData().shaderEnabled; }
    void setMeshConfigName(const std::string& name) { getSetupData().meshConfigName = name; }
    std::string getMeshConfigName() const { return getSetupData().meshConfigName; }
    void setPlaylistFile(const std::string& file) { getSetupData().playlistFile = file; }
    void setPlaylistDir(const std::string& dir) { getSetupData().playlistDir = dir; }
    // The display name (byte pairs) of the record's language row; for an index outside the rows,
    // the name of the language the table reads from.
    std::string getLanguageName() const;
    // "<width>x<height>", e.g. "800x600".
    std::string getResolutionText() const;

  private:
    class NetHost;
    // The online client when the settings name a service (online_host), else the offline one.
    std::unique_ptr<NetClient> makeNetClient();
    void initWindow();
    void initOpenGL();
    // Runs fn now on the main thread, else hands it to the main thread.
    template <class Fn> void onMainThread(Fn fn);
    // Escape and the window system's quit.
    void leave();
    // Keyboard operation of the shown window; true when the key was used.
    bool navigate(const SDL_keysym& key);

    LauncherPlatform& platform_;
    const std::thread::id mainThread_;
    int windowWidth_ = kWindowWidth;
    int windowHeight_ = kWindowHeight;
    // Owned; the main window is mainWindow_ at index 0.
    std::array<LauncherWindow*, kWindowSlots> windows_{};
    SetupClientHUD* mainWindow_ = nullptr;
    // Owned; one window behind the three indices.
    SetupClientFileTransHUD* transferWindow_ = nullptr;
    // Declared before the client, which uses it until its workers have ended.
    std::unique_ptr<NetHost> netHost_;
    std::unique_ptr<NetClient> netClient_;
    // After the client: it goes first (a call it left running uses the client's service).
    std::unique_ptr<LauncherWorker> courseWorker_;
    bool connectionStarted_ = false;
    std::shared_ptr<CourseService> courseService_;
    std::atomic<std::int32_t> courseCount_{-1};
    std::atomic<std::int32_t> gameVersion_{-1};
    // Read by the online client's workers (NetHost::isOpen).
    std::atomic<bool> done_{false};
    bool closed_ = false;
    int framesCounted_ = 0;
    int frameRate_ = 0;
    uint32_t lastCaptionTime_ = 0;
};
