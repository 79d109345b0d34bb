#pragma once
// One background call at a time for the launcher's course window: the body runs on a thread of
// its own and the worker tells when it has ended. Quitting waits for it only as long as it waits
// for the network client's workers: a call stuck on a service that stopped answering (each call
// may take a minute) must not hold the player in a launcher they asked to leave.
//
// Threads: start, waitFor, wait and destruction on the main thread; running from any thread.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class LauncherWorker {
  public:
    LauncherWorker() = default;
    // Joins a thread that has ended; one still running is detached (logged): whoever destroys a
    // worker that is still running must keep what its body uses alive, or end the program
    // without destructors.
    ~LauncherWorker();
    LauncherWorker(const LauncherWorker&) = delete;
    LauncherWorker& operator=(const LauncherWorker&) = delete;

    // Runs body on the worker's thread; false while an earlier body still runs.
    bool start(std::function<void()> body);
    bool running() const;
    // Waits at most timeoutMs for the body to end; true (the thread joined) when it has.
    bool waitFor(int timeoutMs);
    // Waits as long as the body runs (tests).
    void wait();

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool running = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};
