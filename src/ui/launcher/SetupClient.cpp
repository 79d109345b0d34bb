#include "ui/launcher/SetupClient.h"

#include "frostgui/core/WindowManager.h"
#include "input/AbstractKeyMapper.h"
#include "input/FrostInputHandler.h"
#include "net/NetClientHost.h"
#include "net/OnlineNetClient.h"
#include "services/MainThreadTasks.h"
#include "services/Settings.h"
#include "ui/launcher/LauncherWorker.h"
#include "ui/launcher/OfflineCourseService.h"
#include "ui/launcher/OfflineNetClient.h"
#include "ui/launcher/SetupClientFileTransHUD.h"
#include "ui/launcher/SetupClientHUD.h"
#include "ui/launcher/SetupClientLangHUD.h"
#include "ui/launcher/SetupClientOptionsHUD.h"
#include "ui/launcher/SetupClientPlaylistHUD.h"
#include "ui/launcher/SetupClientSetupHUD.h"
#include "ui/launcher/SetupClientVideoHUD.h"
#include "utils/Log.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using Frost::WindowManager;

namespace {

const char* const kStartCaption = "Quelby Rider v3 :: Network Client Setup";
const char* const kCaption = "Quelby Rider Setup";
const char* const kIconCaption = "Quelby Rider";
constexpr uint32_t kCaptionPeriodMs = 1000;

void say(const char* line)
{
    logOutput(LOG_PROGRESS, "%s", line);
    std::fflush(stdout);
}

class SdlLauncherPlatform : public LauncherPlatform {
  public:
    bool pollEvent(SDL_Event& event) override { return SDL_PollEvent(&event) != 0; }
    uint32_t ticks() override { return SDL_GetTicks(); }
    void setCaption(const char* title, const char* icon) override { SDL_WM_SetCaption(title, icon); }
};

} // namespace

LauncherPlatform& sdlLauncherPlatform()
{
    static SdlLauncherPlatform platform;
    return platform;
}

const char* const SetupClient::kWorldName = "test7";
const std::array<const char*, 12> SetupClient::kPackageNames = {
    "Baseworld", "scienceworld", "militaryworld", "alienworld", "assetswrld",   "stuffwrld",
    "slidewrld", "s11tree1b",    "s11clouds1",    "s11clouds4", "sponsorwrld1", "sponsorwrld2"};

// What the online client sees of the launcher.
class SetupClient::NetHost : public NetClientHost {
  public:
    explicit NetHost(SetupClient& launcher) : launcher_(launcher) {}
    std::int32_t localVersion() const override { return launcher_.getGameVersion(); }
    void setServerInfo(std::int32_t users, std::int32_t courses, std::int32_t serverVersion,
                       std::int32_t localVersion) override
    {
        launcher_.setServerInfo(users, courses, serverVersion, localVersion);
    }
    void setConnected(bool connected) override { launcher_.setConnected(connected); }
    void setButtonsEnabled(bool enabled) override { launcher_.setButtonsEnabled(enabled); }
    bool isOpen() const override { return !launcher_.isDone(); }
    // The connection box's button, on the main thread: the launcher closes as on Escape.
    void leave() override
    {
        launcher_.onMainThread([this] { launcher_.leave(); });
    }

  private:
    SetupClient& launcher_;
};

NetClient* g_pNetClient()
{
    return SetupClient::instance()->getNetClient();
}

std::unique_ptr<NetClient> SetupClient::makeNetClient()
{
    // The hub, which owns the settings, comes after the launcher: read the file here unless a
    // hub (in tests) already holds them.
    std::unique_ptr<Settings> own;
    const Settings* settings = Settings::instance();
    if (!settings) {
        own = std::make_unique<Settings>();
        own->load("quelbyrider.cfg");
        settings = own.get();
    }
    OnlineNetClient::Parts parts;
    parts.config = OnlineConfig::fromSettings(settings);
    std::string key;
    if (settings->getString("online_session_key", key) && !key.empty())
        parts.sessionKey = key;
    own.reset();
    if (!parts.config.enabled()) {
        logMessage(&LOG_PROGRESS, "SetupClient: no online service set up; the launcher stays offline");
        return std::make_unique<OfflineNetClient>();
    }
    if (!netHost_)
        netHost_ = std::make_unique<NetHost>(*this);
    parts.host = netHost_.get();
    auto client = std::make_unique<OnlineNetClient>(std::move(parts));
    // The course window asks the same service through the client's own interface. The client
    // lives as long as the launcher, and the window waits for its worker before it goes, so
    // the window's handle owns nothing.
    setCourseService(std::shared_ptr<CourseService>(std::shared_ptr<void>(), &client->serverInterface()));
    return client;
}

bool SetupClient::stopNetWorkers(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::string> left;
    if (netClient_)
        left = netClient_->stopWorkers(timeoutMs);
    // The course window's call gets what is left of the same bound.
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (!courseWorker_->waitFor(static_cast<int>(std::max<long long>(rest, 0))))
        left.emplace_back("the course window");
    for (const std::string& operation : left)
        logMessage(&LOG_WARNING, "SetupClient: leaving the network worker of %s running at exit; its result is dropped",
                   operation.c_str());
    return left.empty();
}

SetupClient* SetupClient::instance()
{
    static SetupClient launcher;
    return &launcher;
}

SetupClient::SetupClient(LauncherPlatform& platform)
    : platform_(platform), mainThread_(std::this_thread::get_id()), courseWorker_(std::make_unique<LauncherWorker>()),
      courseService_(std::make_shared<OfflineCourseService>())
{
}

SetupClient::~SetupClient()
{
    destroyWindows();
}

// ---- start-up

void SetupClient::initialize()
{
    done_ = false;
    initWindow();
    initOpenGL();
    initGui();
    initRecord();
    netClient_->createConnectionWindows();
}

void SetupClient::initRecord()
{
    setupdata& record = getSetupData();
    const setupdata defaults;
    record.screenWidth = defaults.screenWidth;
    record.screenHeight = defaults.screenHeight;
    record.fullscreen = defaults.fullscreen;
    record.languageIndex = defaults.languageIndex;
    courseCount_ = -1;
    if (!netClient_)
        netClient_ = makeNetClient();
    record.worldName = kWorldName;
    record.packageNames.assign(kPackageNames.begin(), kPackageNames.end());
}

void SetupClient::initGui()
{
    say("init SetupClient Frost\n");
    FrostInputHandler::initGui();
    WindowManager::instance()->setScreenSize(windowWidth_, windowHeight_);
    platform_.setCaption(kStartCaption, nullptr);
    lastCaptionTime_ = platform_.ticks();

    mainWindow_ = new SetupClientHUD();
    windows_[kMainWindow] = mainWindow_;
    mainWindow_->build(this);
    mainWindow_->setConnected(0);
    mainWindow_->show();

    // The language, video, playlist and course transfer windows join here, in this order,
    // each built hidden.
    windows_[kSetupWindow] = new SetupClientSetupHUD(this);
    windows_[kSetupWindow]->hide();
    windows_[kLanguageWindow] = new SetupClientLangHUD(this);
    windows_[kLanguageWindow]->hide();
    windows_[kVideoWindow] = new SetupClientVideoHUD(this);
    windows_[kVideoWindow]->hide();
    windows_[kPlaylistWindow] = new SetupClientPlaylistHUD(this);
    windows_[kPlaylistWindow]->hide();
    transferWindow_ = new SetupClientFileTransHUD(this);
    transferWindow_->close();
    // The options window is window 3 of the switch (nothing opens it yet).
    auto* options = new SetupClientOptionsHUD();
    windows_[kOptionsWindow] = options;
    options->build(this);
    options->hide();
    say(" after init \n");
}

// ---- the loop

void SetupClient::frame()
{
    MainThreadTasks::instance().drain();
    update();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    WindowManager::instance()->render();
    // The service is asked once the player sees the launcher; a launcher without a service
    // sends nothing and shows not connected.
    if (!connectionStarted_ && netClient_) {
        connectionStarted_ = true;
        // From here on the loop reads the keys as they come (keys sent before it ran wait in the
        // window system's queue, where a release and a press of one key read as a held key).
        logMessage(&LOG_PROGRESS, "SetupClient: launcher shown");
        netClient_->startConnection();
    }
}

void SetupClient::update()
{
    SDL_Event event;
    while (platform_.pollEvent(event)) {
        switch (event.type) {
        case SDL_QUIT:
            // The window's close box: leave as with Escape, so the player's changes are saved.
            leave();
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                leave();
                break;
            }
            // A focused control (an edit field, a list) takes its keys first.
            if (!FrostInputHandler::handleEvent(event, false))
                navigate(event.key.keysym);
            break;
        case SDL_VIDEORESIZE:
            // The window is made without the resizable flag; a window manager may still ask.
            logMessage(&LOG_WARNING, "SetupClient: the launcher window keeps its size");
            break;
        default:
            FrostInputHandler::handleEvent(event, false);
            break;
        }
    }
}

bool SetupClient::navigate(const SDL_keysym& key)
{
    KeyboardNavigator* navigator = shownNavigator();
    if (!navigator)
        return false;
    switch (key.sym) {
    case SDLK_TAB:
        return navigator->handle((key.mod & KMOD_SHIFT) ? KeyboardNavigator::Previous : KeyboardNavigator::Next);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        return navigator->handle(KeyboardNavigator::Activate);
    case SDLK_UP:
        return navigator->handle(KeyboardNavigator::Up);
    case SDLK_DOWN:
        return navigator->handle(KeyboardNavigator::Down);
    case SDLK_LEFT:
        return navigator->handle(KeyboardNavigator::Left);
    case SDLK_RIGHT:
        return navigator->handle(KeyboardNavigator::Right);
    default:
        return false;
    }
}

int SetupClient::updateCaption()
{
    ++framesCounted_;
    const uint32_t now = platform_.ticks();
    if (now - lastCaptionTime_ > kCaptionPeriodMs) {
        lastCaptionTime_ = now;
        frameRate_ = framesCounted_;
        platform_.setCaption(kCaption, kIconCaption);
        framesCounted_ = 0;
    }
    return frameRate_;
}

void SetupClient::leave()
{
    setLaunchAction(kLeaveAction);
    closeSetup();
}

void SetupClient::closeSetup()
{
    if (closed_)
        return;
    closed_ = true;
    WindowManager* wm = WindowManager::instance();
    if (mainWindow_)
        wm->removeWindow(mainWindow_);
    wm->removeAllWindows();
    done_ = true;
}

void SetupClient::destroyWindows()
{
    for (LauncherWindow*& w : windows_) {
        delete w;
        w = nullptr;
    }
    delete transferWindow_;
    transferWindow_ = nullptr;
    mainWindow_ = nullptr;
}

// ---- windows

LauncherWindow* SetupClient::window(int index) const
{
    if (index == kTransferWindow || index == kUploadWindow || index == kDownloadWindow)
        return transferWindow_;
    return index >= 0 && index < kWindowSlots ? windows_[static_cast<std::size_t>(index)] : nullptr;
}

void SetupClient::showWindow(int index)
{
    // Clicks and keys are taken on a frame and tell nothing; the window they lead to does.
    logMessage(&LOG_PROGRESS, "SetupClient: window %d shown", index);
    if (transferWindow_ && (index == kUploadWindow || index == kDownloadWindow))
        transferWindow_->setMode(index == kUploadWindow ? SetupClientFileTransHUD::kUploadMode
                                                        : SetupClientFileTransHUD::kDownloadMode);
    if (transferWindow_ && window(index) == transferWindow_) {
        transferWindow_->show();
        return;
    }
    if (LauncherWindow* w = window(index))
        w->show();
}

void SetupClient::hideWindow(int index)
{
    if (transferWindow_ && window(index) == transferWindow_) {
        transferWindow_->close();
        return;
    }
    if (LauncherWindow* w = window(index))
        w->hide();
}

KeyboardNavigator* SetupClient::shownNavigator() const
{
    if (closed_)
        return nullptr;
    std::vector<LauncherWindow*> shown(windows_.begin(), windows_.end());
    shown.push_back(transferWindow_);
    for (LauncherWindow* w : shown) {
        // A hidden frame keeps its visible flag until its fade-out has been drawn.
        const Frost::CWindowAnimation* fade = w ? w->animation() : nullptr;
        if (w && w->isVisible() && !(fade && fade->isFadingOut()))
            return &w->navigator();
    }
    return nullptr;
}

// ---- state from the network client

template <class Fn> void SetupClient::onMainThread(Fn fn)
{
    if (std::this_thread::get_id() == mainThread_)
        fn();
    else
        MainThreadTasks::instance().post(fn);
}

void SetupClient::setServerInfo(std::int32_t users, std::int32_t courses, std::int32_t serverVersion,
                                std::int32_t localVersion)
{
    courseCount_ = courses;
    onMainThread([this, users, courses, serverVersion, localVersion] {
        if (mainWindow_)
            mainWindow_->showServerInfo(courses, users, serverVersion, localVersion);
    });
}

void SetupClient::setConnected(bool connected)
{
    onMainThread([this, connected] {
        if (mainWindow_)
            mainWindow_->setConnected(connected ? 1 : 0);
        // Its buttons take keys from here on.
        logMessage(&LOG_PROGRESS, "SetupClient: the launcher shows %s", connected ? "connected" : "not connected");
    });
}

void SetupClient::setButtonsEnabled(bool enabled)
{
    onMainThread([this, enabled] {
        if (mainWindow_)
            mainWindow_->setButtonsEnabled(enabled);
    });
}

void SetupClient::loadKeyMapping()
{
    AbstractKeyMapper::instance()->loadFromSetupData();
}
