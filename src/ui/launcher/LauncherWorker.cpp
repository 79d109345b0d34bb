/*
 * Runs one function at a time on a background thread and lets the owner poll for its end or wait
 * for it, with or without a bound. The running flag and its condition variable live in a shared
 * state guarded by a mutex, while thread_ itself is unguarded and belongs to the calling side.
 */
#include "ui/launcher/LauncherWorker.h"

#include "utils/Log.h"

#include <chrono>

LauncherWorker::~LauncherWorker()
{
    if (!thread_.joinable())
        return;
    if (running()) {
        logMessage(&LOG_WARNING,
                   "LauncherWorker: a call of the course window is still running; it is left to end alone");
        thread_.detach();
        return;
    }
    thread_.join();
}

bool LauncherWorker::start(std::function<void()> body)
{
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->running)
            return false;
        // Set before the thread exists, so that a wait right after start() does not return too
        // early.
        state_->running = true;
    }
    if (thread_.joinable())
        thread_.join(); // it has ended: only the join was left
    // The state is shared: a detached thread still marks its end in it after the worker has gone.
    std::shared_ptr<State> state = state_;
    thread_ = std::thread([state, body] {
        body();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->running = false;
        state->ended.notify_all();
    });
    return true;
}

bool LauncherWorker::running() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->running;
}

bool LauncherWorker::waitFor(int timeoutMs)
{
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        // A timeout of zero or less only checks the flag once. On false the thread stays joinable
        // and can be waited for again.
        if (!state_->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                                    [this] { return !state_->running; }))
            return false;
    }
    if (thread_.joinable())
        thread_.join();
    return true;
}

void LauncherWorker::wait()
{
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->ended.wait(lock, [this] { return !state_->running; });
    }
    if (thread_.joinable())
        thread_.join();
}
