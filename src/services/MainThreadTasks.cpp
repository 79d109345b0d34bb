#include "services/MainThreadTasks.h"

#include <utility>

MainThreadTasks& MainThreadTasks::instance()
{
    // Never destroyed: a worker thread may still post while static objects go away at exit.
    static auto* tasks = new MainThreadTasks();
    return *tasks;
}

void MainThreadTasks::post(Task task)
{
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadTasks::drain()
{
    std::deque<Task> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(tasks_);
    }
    // Run outside the lock: a task may post again.
    for (Task& task : ready)
        task();
    return ready.size();
}

std::size_t MainThreadTasks::pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}
