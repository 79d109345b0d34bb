#pragma once
// The advertising layer's one worker thread: jobs run in the order posted, one at a time, away
// from the main thread. post never waits for a job. The state the thread uses is shared with it,
// so a worker that does not stop in time can be let go without anything it touches being freed
// under it.

#include <functional>
#include <memory>

class AdWorker {
  public:
    using Job = std::function<void()>;

    // Starts the thread.
    AdWorker();
    // stop(5000) unless stopped already.
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Queues the job; false (the job dropped) once stopping has begun.
    bool post(Job job);
    // Waits until every job posted before this call has run; false when the worker stopped or
    // timeoutMs passed first.
    bool flush(int timeoutMs);
    // Lets the queued jobs finish, then ends the thread; waits at most timeoutMs. True when the
    // thread ended in time (it is joined); otherwise it is let go and ends on its own.
    bool stop(int timeoutMs);
    bool isStopped() const { return stopped_; }

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    bool stopped_ = false;
};
