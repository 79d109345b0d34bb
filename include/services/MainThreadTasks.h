#pragma once
// Work other threads hand to the main thread. The GUI, the scene and the physics belong to the
// main thread; a network or music thread that must change them posts a task here instead, and
// the main thread runs the tasks, in the order posted, when it drains the queue (the launcher's
// frame, the hub's update).

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class MainThreadTasks {
  public:
    using Task = std::function<void()>;

    // The process's queue.
    static MainThreadTasks& instance();

    // Any thread. An empty task is ignored.
    void post(Task task);
    // Main thread only: runs every task posted before the call, in order, and returns how many
    // ran. Tasks posted while they run wait for the next drain.
    std::size_t drain();
    // Any thread: tasks waiting.
    std::size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};
