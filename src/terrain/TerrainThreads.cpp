#include "terrain/TerrainThreads.h"

#include "platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qb::terrain {

namespace {

std::atomic<int> gWorkerCount{0};
thread_local bool tInPool = false;

// The stop probe: called on its thread only, its last yes seen by all.
std::function<bool()> gProbe;
std::atomic<std::thread::id> gProbeThread{std::thread::id()};
std::atomic<bool> gStopped{false};
std::chrono::steady_clock::time_point gLastProbe;
// How often the probe is asked: it pumps the window system's queue, which costs far less than
// this, and a quit is then seen within a few milliseconds of work.
constexpr std::chrono::milliseconds kProbeInterval(5);

// Threads kept for the passes: starting seven threads for each of the hundred or so parallel
// steps of a generation cost more than some of the steps. One job at a time; a second caller (or
// a pool thread asking for helpers) gets threads of its own instead.
class Pool {
  public:
    static Pool& instance()
    {
        static Pool pool;
        return pool;
    }
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    void run(int helpers, const std::function<void(int)>& job, const std::function<void()>& own)
    {
        if (helpers <= 0) {
            if (own)
                own();
            return;
        }
        if (tInPool || !busy_.try_lock()) {
            std::vector<std::thread> threads;
            for (int i = 0; i < helpers; ++i)
                threads.emplace_back(job, i);
            if (own)
                own();
            for (std::thread& t : threads)
                t.join();
            return;
        }
        {
            std::unique_lock<std::mutex> guard(lock_);
            while (int(threads_.size()) < helpers) {
                const int index = int(threads_.size());
                threads_.emplace_back([this, index] { loop(index); });
            }
            job_ = &job;
            helpers_ = helpers;
            running_ = helpers;
            ++generation_;
        }
        wake_.notify_all();
        if (own)
            own();
        {
            std::unique_lock<std::mutex> guard(lock_);
            finished_.wait(guard, [this] { return running_ == 0; });
            job_ = nullptr;
        }
        busy_.unlock();
    }

  private:
    void loop(int index)
    {
        tInPool = true;
        unsigned seen = 0;
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            wake_.wait(guard, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            if (index >= helpers_)
                continue;
            const std::function<void(int)>* job = job_;
            guard.unlock();
            (*job)(index);
            guard.lock();
            if (--running_ == 0)
                finished_.notify_all();
        }
    }

    std::mutex busy_;
    std::mutex lock_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* job_ = nullptr;
    int helpers_ = 0;
    int running_ = 0;
    unsigned generation_ = 0;
    bool stop_ = false;
};

} // namespace

StopProbe::StopProbe(std::function<bool()> probe) : previous_(std::move(gProbe)), previousThread_(gProbeThread.load())
{
    gProbe = std::move(probe);
    gProbeThread.store(std::this_thread::get_id());
    gStopped.store(false);
    gLastProbe = std::chrono::steady_clock::time_point();
}

StopProbe::~StopProbe()
{
    gProbe = std::move(previous_);
    gProbeThread.store(previousThread_);
    gStopped.store(false);
}

bool stopRequested()
{
    if (gStopped.load(std::memory_order_relaxed))
        return true;
    if (gProbeThread.load(std::memory_order_relaxed) != std::this_thread::get_id() || !gProbe)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - gLastProbe < kProbeInterval)
        return false;
    gLastProbe = now;
    if (gProbe())
        gStopped.store(true);
    return gStopped.load();
}

void runOnWorkers(int helpers, const std::function<void(int)>& job, const std::function<void()>& own)
{
    Pool::instance().run(helpers, job, own);
}

void setWorkerCount(int count)
{
    gWorkerCount.store(count < 0 ? 0 : count);
}

int workerCount()
{
    const int n = gWorkerCount.load();
    if (n > 0)
        return n;
    // The process's CPU set, not the machine: threads beyond it only queue for the same cores
    // and make every step's barrier wait for the slowest of them.
    static const int available = availableProcessors();
    return available;
}

void parallelRows(int begin, int end, const std::function<void(int)>& body, const std::function<void(int)>& progress)
{
    const int total = end - begin;
    if (total <= 0) {
        if (progress)
            progress(0);
        return;
    }
    std::atomic<int> next{begin};
    std::atomic<int> done{0};
    // Rows left when a stop was asked for are skipped (counted, so that progress still ends).
    auto work = [&] {
        for (int row = next.fetch_add(1); row < end; row = next.fetch_add(1)) {
            if (!stopRequested())
                body(row);
            done.fetch_add(1, std::memory_order_release);
        }
    };
    // The calling thread takes rows like the helpers and reports between them.
    int reported = -1;
    runOnWorkers(
        std::min(workerCount(), total) - 1, [&](int) { work(); },
        [&] {
            for (int row = next.fetch_add(1); row < end; row = next.fetch_add(1)) {
                if (!stopRequested())
                    body(row);
                const int now = done.fetch_add(1, std::memory_order_release) + 1;
                if (progress && now != reported) {
                    reported = now;
                    progress(now);
                }
            }
        });
    if (progress && reported != total)
        progress(total);
}

void wavefrontRows(int rows, int cols, int lag, const std::function<void(int, int, int)>& body,
                   const std::function<void(int)>& progress)
{
    if (rows <= 0 || cols <= 0) {
        if (progress)
            progress(0);
        return;
    }
    // Bands of rows, each swept by one worker in skewed tiles: row r of tile j covers columns
    // [j * kTile - skew * r, (j + 1) * kTile - skew * r). With skew = lag + 1, a row's tile reads
    // only what the rows above finished in the same tile and what the rows below have not reached
    // yet, so a band may work on tile j as soon as the band above has finished tile j. Tiles are
    // large, so the workers meet a few thousand times per sweep, not once per few columns.
    constexpr int kBand = 16, kTile = 128;
    const int skew = lag + 1;
    const int bands = (rows + kBand - 1) / kBand;
    const int tiles = (cols + skew * (rows - 1)) / kTile + 1;
    std::vector<int> finished(static_cast<std::size_t>(bands), 0); // tiles done per band, under the lock
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<int> next{0};
    std::atomic<int> rowsDone{0};

    auto doBand = [&](int band) {
        const int r0 = band * kBand, r1 = std::min(rows, r0 + kBand);
        for (int j = 0; j < tiles; ++j) {
            if (band > 0) {
                std::unique_lock<std::mutex> guard(lock);
                changed.wait(guard, [&] { return finished[static_cast<std::size_t>(band - 1)] > j; });
            }
            // A stopped sweep still marks its tiles done, so that no band waits for ever.
            const bool skip = stopRequested();
            for (int r = r0; r < r1 && !skip; ++r) {
                const int c0 = std::max(0, j * kTile - skew * r), c1 = std::min(cols, (j + 1) * kTile - skew * r);
                if (c0 < c1)
                    body(r, c0, c1);
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                finished[static_cast<std::size_t>(band)] = j + 1;
            }
            changed.notify_all();
        }
        return r1 - r0;
    };
    auto work = [&] {
        for (int band = next.fetch_add(1); band < bands; band = next.fetch_add(1))
            rowsDone.fetch_add(doBand(band), std::memory_order_release);
    };
    int reported = -1;
    runOnWorkers(
        std::min(workerCount(), bands) - 1, [&](int) { work(); },
        [&] {
            for (int band = next.fetch_add(1); band < bands; band = next.fetch_add(1)) {
                const int n = doBand(band);
                const int now = rowsDone.fetch_add(n, std::memory_order_release) + n;
                if (progress && now != reported) {
                    reported = now;
                    progress(now);
                }
            }
        });
    if (progress && reported != rows)
        progress(rows);
}

} // namespace qb::terrain
