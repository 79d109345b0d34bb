/*
 * Runs the online actions on worker threads, one slot per kind of action, so that a second start
 * of the same kind is refused while the first holds its slot. A start function calls launch(), the
 * worker runs its body and then finish(), and messages go through post() to the sink. mutex_
 * guards the slots, the worker count and the stopping flag, and changed_ announces their changes.
 * Cancelling only frees the slot; the detached worker stays in activeWorkers_, which the
 * destructor waits on before the members go away.
 */
#include "net/OnlineNetClient.h"

#include "utils/Log.h"

#include "net/NetClientHost.h"
#include "net/NetMessages.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "services/SetupData.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

// Parts left empty get a default: the programs beside or of this executable, the registered view,
// the message queue as sink. The host has none and may stay null, so the cancel handlers test it.
OnlineNetClient::OnlineNetClient(Parts parts)
    : server_(parts.config), sessionKey_(std::move(parts.sessionKey)), host_(parts.host), view_(std::move(parts.view)),
      sink_(std::move(parts.sink)), updaterProgram_(std::move(parts.updaterProgram)),
      gameProgram_(std::move(parts.gameProgram)), clientTag_(parts.clientTag)
{
    if (updaterProgram_.empty())
        updaterProgram_ = executableDirectory() + kUpdaterName;
    if (gameProgram_.empty())
        gameProgram_ = executablePath();
    if (!view_)
        view_ = makeNetClientView();
    if (!sink_)
        sink_ = postNetMessage;
}

OnlineNetClient::~OnlineNetClient()
{
    logOutput(LOG_DEBUG, "~NetClient start \n");
    // The threads are moved out under the lock but joined after it is released: each worker needs
    // the mutex in finish(), so joining while holding it would never end.
    std::vector<std::thread> joinable;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        bServerUpdateRunning_ = false;
        changed_.notify_all();
        for (SlotState& slot : slots_)
            if (slot.thread.joinable())
                joinable.push_back(std::move(slot.thread));
    }
    for (std::thread& t : joinable)
        t.join();
    // Workers a cancel detached still use this client until their calls end.
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return activeWorkers_ == 0; });
    }
    // Only now, as a worker still running could otherwise call into a destroyed view.
    view_.reset();
    logOutput(LOG_DEBUG, "~NetClient end\n");
}

// ---- windows

void OnlineNetClient::createConnectionWindows()
{
    // The view keeps handlers that capture this object; it is owned here and reset in the
    // destructor, so they do not outlive the client.
    view_->createConnectionWindows([this](NetBox box) {
        if (box == NetBox::Update)
            onUpdateCanceled();
        else
            onConnectionCanceled();
    });
}

void OnlineNetClient::createActionWindows()
{
    view_->createActionWindows([this](NetBox box) {
        if (box == NetBox::Upload)
            onUploadCanceled();
        else if (box == NetBox::Download)
            onDownloadCanceled();
        else
            onHighscoreSyncCanceled();
    });
}

void OnlineNetClient::hideActionWindows()
{
    view_->hide(NetBox::Upload);
    view_->hide(NetBox::Download);
    view_->hide(NetBox::Highscore);
}

// ---- slots

bool OnlineNetClient::launch(Slot slot, const char* operation, std::function<void()> body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_)
        return false;
    SlotState& s = slots_[slot];
    if (s.running) {
        // Overwriting the slot would switch the running worker's course in the middle of its run.
        logOutput(LOG_PROGRESS, "%s: busy\n", operation);
        return false;
    }
    // A worker that ended has released the slot and touches nothing more: joining is at once.
    if (s.thread.joinable())
        s.thread.join();
    s.running = true;
    s.operation = operation;
    // The worker carries the number of its own run, by which finish() can tell whether the slot
    // still belongs to it.
    const unsigned generation = ++s.generation;
    ++activeWorkers_;
    // Started under the lock, so even a body that ends at once waits in finish() until the thread
    // has been stored in the slot.
    s.thread = std::thread([this, slot, generation, body = std::move(body)] {
        body();
        finish(slot, generation);
    });
    return true;
}

void OnlineNetClient::finish(Slot slot, unsigned generation)
{
    std::lock_guard<std::mutex> lock(mutex_);
    SlotState& s = slots_[slot];
    // Example: run 1 is cancelled, which raises the generation to 2, and a new start makes it 3.
    // When the old worker finally ends with 1, the slot stays marked as running for the new one.
    if (s.running && s.generation == generation)
        s.running = false; // joined by the next start or the destructor
    --activeWorkers_;
    // Notified while the lock is held: once the count is zero and the lock is free, the destructor
    // may destroy the condition variable.
    changed_.notify_all();
}

// Gives up the slot without interrupting the worker, which runs on detached until its body
// returns. The slot can be used again at once. False means that nothing was running.
bool OnlineNetClient::cancel(Slot slot)
{
    std::lock_guard<std::mutex> lock(mutex_);
    SlotState& s = slots_[slot];
    if (!s.running)
        return false;
    s.running = false;
    ++s.generation;
    if (s.thread.joinable())
        s.thread.detach();
    return true;
}

bool OnlineNetClient::isSlotBusy(Slot slot) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_[slot].running;
}

// Asks the workers to end and waits up to the limit. An empty result means all have ended;
// otherwise it names the actions still running. Finished threads are left for the destructor to
// join.
std::vector<std::string> OnlineNetClient::stopWorkers(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    bServerUpdateRunning_ = false;
    changed_.notify_all();
    std::vector<std::string> left;
    if (changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return activeWorkers_ == 0; }))
        return left;
    int named = 0;
    for (const SlotState& slot : slots_)
        if (slot.running) {
            left.emplace_back(slot.operation);
            ++named;
        }
    // Workers a cancel detached hold no slot any more.
    for (int i = named; i < activeWorkers_; ++i)
        left.emplace_back("a cancelled action");
    return left;
}

// Unlike stopWorkers() this does not ask anything to end, so new actions can still start.
// Cancelled workers count as well.
bool OnlineNetClient::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return activeWorkers_ == 0; });
}

// An interruptible pause for workers: true means go on, false that the client is stopping or the
// caller's flag was cleared. Clearing the flag cuts the pause short only if changed_ is notified
// too; otherwise it is noticed when the time is up.
bool OnlineNetClient::sleepFor(int ms, const std::atomic<bool>* keepRunning)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(ms),
                      [this, keepRunning] { return stopping_ || (keepRunning && !*keepRunning); });
    return !stopping_ && (!keepRunning || *keepRunning);
}

void OnlineNetClient::post(GSMessage* message)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            // Quitting: nobody takes the result any more.
            RefPtr<GSMessage> dropped(message);
            return;
        }
    }
    // Called without the lock, since a sink that came back into the client would otherwise block
    // on the mutex.
    sink_(message);
}

void OnlineNetClient::progress(float percent)
{
    post(new MsgNET_NetProgress(percent));
}

// ---- starts

void OnlineNetClient::startConnection()
{
    launch(kConnectionSlot, "startConnection", [this] { connectionThread(); });
}

void OnlineNetClient::startUploadCourse(int localIndex)
{
    // When the slot is busy or the client is stopping, launch() returns false and neither the
    // index nor the window changes, so the running action keeps its own.
    if (launch(kUploadSlot, "startUploadCourse", [this, localIndex] { uploadCourseThread(localIndex); })) {
        iCourseIndex_ = localIndex;
        logOutput(LOG_PROGRESS, "Upload Thread Started\n");
        // Shown as the action starts, so that its cancel can be reached.
        view_->show(NetBox::Upload);
    }
}

void OnlineNetClient::startSyncHighscore(int courseIndex)
{
    if (launch(kHighscoreSlot, "startSyncHighscore", [this, courseIndex] { syncHighscoreThread(courseIndex); })) {
        iCourseIndex_ = courseIndex;
        logOutput(LOG_PROGRESS, "Sync High Score Thread Started\n");
        view_->show(NetBox::Highscore);
    }
}

void OnlineNetClient::startUpdateFreeride(int localIndex)
{
    if (launch(kUpdateFreerideSlot, "startUpdateFreeride", [this, localIndex] { updateFreerideThread(localIndex); })) {
        iCourseIndex_ = localIndex;
        logOutput(LOG_PROGRESS, "Update Freeride Started\n");
    }
}

void OnlineNetClient::startDownloadCourse(int serverIndex)
{
    if (launch(kDownloadSlot, "startDownloadCourse", [this, serverIndex] { downloadCourseThread(serverIndex); })) {
        iServerCourseIndex_ = serverIndex;
        view_->show(NetBox::Download);
    }
}

void OnlineNetClient::startCheckCourses()
{
    // Read here, on the main thread that owns the setup record.
    const std::string world = theSetupData().worldName;
    // The name is captured by value, so the worker has its own copy and does not read the setup
    // record.
    launch(kCheckCoursesSlot, "startCheckCourses", [this, world] { checkCoursesThread(world); });
}

// ---- cancel handlers

void OnlineNetClient::onUploadCanceled()
{
    // Upload and download announce their cancelling with a message; a cancelled highscore sync
    // just hides its window.
    logOutput(LOG_PROGRESS, " Course Upload Action Canceled \n");
    post(new MsgNET_Notifier(MsgNET_Notifier::kUploadCancelled));
    view_->hide(NetBox::Upload);
    cancel(kUploadSlot);
    logOutput(LOG_PROGRESS, " Course Upload Thread stopped and deleted \n");
}

void OnlineNetClient::onDownloadCanceled()
{
    logOutput(LOG_PROGRESS, " Course Download Action Canceled \n");
    post(new MsgNET_Notifier(MsgNET_Notifier::kDownloadCancelled));
    view_->hide(NetBox::Download);
    cancel(kDownloadSlot);
    logOutput(LOG_PROGRESS, " Course Download Thread stopped and deleted \n");
}

void OnlineNetClient::onHighscoreSyncCanceled()
{
    logOutput(LOG_PROGRESS, " Highscore Sync Canceled \n");
    view_->hide(NetBox::Highscore);
    cancel(kHighscoreSlot);
    logOutput(LOG_PROGRESS, " High Score Sync Thread stopped and deleted \n");
}

void OnlineNetClient::onConnectionCanceled()
{
    logOutput(LOG_PROGRESS, " Login Action Canceled \n");
    view_->hide(NetBox::Connection);
    if (host_)
        host_->setButtonsEnabled(false);
    cancel(kConnectionSlot);
    logOutput(LOG_PROGRESS, " Net Connection Thread stopped and deleted \n");
    // Leaving through the launcher keeps its shut-down steps (the record is saved); ending the
    // process from inside a button handler skipped them.
    if (host_)
        host_->leave();
}

void OnlineNetClient::onUpdateCanceled()
{
    view_->hide(NetBox::Update);
    logOutput(LOG_DEBUG, " Yield and Delete Net Thread NetConnectionThread\n");
    // The update has no slot of its own, so its cancel button releases the connection slot.
    cancel(kConnectionSlot);
    logOutput(LOG_PROGRESS, " Net Connection Thread stopped and deleted NetConnectionThread\n");
    if (host_)
        host_->leave();
}

// ---- progress

void OnlineNetClient::onTransferProgress(double downloadTotal, double downloaded, double, double)
{
    // Until the total is known the bar stays where the transfer started.
    double value = 20.0;
    // The download fills the stretch from 20 to 90 percent: 50 of 100 bytes give 20 + 35 = 55. The
    // clamp holds the bar there if more arrives than was announced.
    if (downloadTotal > 0.0)
        value = std::clamp(20.0 + 70.0 * downloaded / downloadTotal, 20.0, 90.0);
    view_->setProgress(NetBox::Update, static_cast<float>(value));
    view_->setSecondLine(NetBox::Update, " ... please wait ... ");
    logOutput(LOG_TRACE, "dltotal: %f\ndlnow: %f\n", downloadTotal, downloaded);
}

// ---- small rules

int OnlineNetClient::parseVersion(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at one above INT_MAX, so any number of further digits cannot overflow the long
        // long. The extra one is needed for the negative side, where INT_MIN is one further from
        // zero; the final clamp removes it for positive values.
        if (value > INT_MAX)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

const char* OnlineNetClient::uploadScoreUnit(int courseType)
{
    switch (courseType) {
    case 1:
    case 3:
    case 7:
        return "points";
    case 2:
    case 4:
        return "millisec";
    default:
        return "";
    }
}

const char* OnlineNetClient::syncScoreUnit(int courseType)
{
    // Type 7 is the one difference from the upload texts: there it counts points, here it gets no
    // unit.
    return courseType == 7 ? "" : uploadScoreUnit(courseType);
}
