#include "terrain/TerrainThreads.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace qb::terrain {

namespace {
std::atomic<int> gWorkerCount{0};
}

void setWorkerCount(int count) { gWorkerCount.store(count < 0 ? 0 : count); }

int workerCount()
{
    const int n = gWorkerCount.load();
    if (n > 0) return n;
    const unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(hw);
}

void parallelRows(int begin, int end, const std::function<void(int)>& body, const std::function<void(int)>& progress)
{
    const int total = end - begin;
    if (total <= 0) {
        if (progress) progress(0);
        return;
    }
    std::atomic<int> next{begin};
    std::atomic<int> done{0};
    auto work = [&] {
        for (int row = next.fetch_add(1); row < end; row = next.fetch_add(1)) {
            body(row);
            done.fetch_add(1, std::memory_order_release);
        }
    };
    const int helpers = std::min(workerCount(), total) - 1;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
    for (int i = 0; i < helpers; ++i) threads.emplace_back(work);

    // The calling thread takes rows like the helpers and reports between them.
    int reported = -1;
    for (int row = next.fetch_add(1); row < end; row = next.fetch_add(1)) {
        body(row);
        const int now = done.fetch_add(1, std::memory_order_release) + 1;
        if (progress && now != reported) {
            reported = now;
            progress(now);
        }
    }
    for (std::thread& t : threads) t.join();
    if (progress && reported != total) progress(total);
}

void wavefrontRows(int rows, int cols, int lag, const std::function<void(int, int, int)>& body,
                   const std::function<void(int)>& progress)
{
    if (rows <= 0 || cols <= 0) {
        if (progress) progress(0);
        return;
    }
    constexpr int kChunk = 64;
    // Columns finished per row; a row waits on its predecessor's counter only.
    std::vector<std::atomic<int>> finished(static_cast<std::size_t>(rows));
    for (auto& f : finished) f.store(0, std::memory_order_relaxed);
    std::atomic<int> next{0};
    std::atomic<int> done{0};

    auto doRow = [&](int row) {
        for (int c0 = 0; c0 < cols; c0 += kChunk) {
            const int c1 = std::min(c0 + kChunk, cols);
            if (row > 0) {
                const int need = std::min(c1 + lag, cols);
                int spins = 0;
                while (finished[static_cast<std::size_t>(row - 1)].load(std::memory_order_acquire) < need) {
                    // Yield early: with more workers than cores the row we wait for needs the core.
                    if (++spins > 64) std::this_thread::yield();
                }
            }
            body(row, c0, c1);
            finished[static_cast<std::size_t>(row)].store(c1, std::memory_order_release);
        }
    };
    auto work = [&] {
        for (int row = next.fetch_add(1); row < rows; row = next.fetch_add(1)) {
            doRow(row);
            done.fetch_add(1, std::memory_order_release);
        }
    };
    const int helpers = std::min(workerCount(), rows) - 1;
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i) threads.emplace_back(work);
    int reported = -1;
    for (int row = next.fetch_add(1); row < rows; row = next.fetch_add(1)) {
        doRow(row);
        const int now = done.fetch_add(1, std::memory_order_release) + 1;
        if (progress && now != reported) {
            reported = now;
            progress(now);
        }
    }
    for (std::thread& t : threads) t.join();
    if (progress && reported != rows) progress(rows);
}

} // namespace qb::terrain
