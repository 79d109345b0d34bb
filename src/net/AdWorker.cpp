/*
 * Runs queued jobs one at a time on a background thread. post() appends a job under the mutex and
 * run() takes it off and executes it, counting it as finished afterwards; flush() and stop() wait
 * on those counts and flags. The state sits in a shared block that the thread co-owns, so a job
 * that outlasts stop() still has valid memory to work on after the AdWorker is gone.
 */
#include "net/AdWorker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct AdWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake; // jobs arrived or stop asked
    std::condition_variable done; // a job finished or the thread ended
    std::deque<Job> jobs;
    unsigned long long posted = 0;   // jobs ever queued
    unsigned long long finished = 0; // jobs ever run
    bool stopping = false;
    bool ended = false;
    std::thread thread;

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Stopping alone does not end the loop: jobs queued before stop() are still run first.
            if (jobs.empty())
                break;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            // Unlocked while the job runs, so that post() is not held up and a job may itself
            // post.
            lock.unlock();
            job();
            lock.lock();
            ++finished;
            done.notify_all();
        }
        ended = true;
        done.notify_all();
    }
};

AdWorker::AdWorker() : shared_(std::make_shared<Shared>())
{
    std::shared_ptr<Shared> s = shared_;
    s->thread = std::thread([s] { s->run(); });
}

AdWorker::~AdWorker()
{
    if (!stopped_)
        stop(5000);
}

bool AdWorker::post(Job job)
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->stopping)
        return false;
    shared_->jobs.push_back(std::move(job));
    ++shared_->posted;
    shared_->wake.notify_one();
    return true;
}

bool AdWorker::flush(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(shared_->mutex);
    // Only jobs queued by now count. With 5 posted and 3 finished, the wait ends at 5, even if a
    // sixth arrives meanwhile.
    const unsigned long long target = shared_->posted;
    return shared_->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return shared_->finished >= target || shared_->ended;
    }) && shared_->finished >= target;
}

bool AdWorker::stop(int timeoutMs)
{
    if (stopped_)
        return true;
    stopped_ = true;
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
        shared_->wake.notify_all();
        ended = shared_->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return shared_->ended; });
    }
    if (ended)
        shared_->thread.join();
    else
        shared_->thread.detach(); // it holds the shared state and finishes its queue on its own
    return ended;
}
