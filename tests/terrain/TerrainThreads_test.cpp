/*
 * Checks the row-sharing helpers by running the same work at several worker counts and comparing
 * it with a count or a plain loop. The cases cover an independent row sweep, a sweep whose rows
 * depend on their neighbours, and a sweep stopped midway. The worker count is shared by the whole
 * process, so each case ends by setting it back to 0.
 */
#include "terrain/TerrainThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using namespace qb::terrain;

TEST(TerrainThreads, ParallelRowsRunsEachRowOnceAndReportsInOrder)
{
    for (int threads : {1, 3, 0}) {
        setWorkerCount(threads);
        std::vector<std::atomic<int>> hits(517);
        // A plain vector with no lock: the progress callback must not run on two threads at once.
        std::vector<int> reports;
        parallelRows(
            0, 517, [&](int r) { hits[std::size_t(r)].fetch_add(1); }, [&](int done) { reports.push_back(done); });
        for (auto& h : hits)
            ASSERT_EQ(h.load(), 1);
        ASSERT_FALSE(reports.empty());
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        EXPECT_EQ(reports.back(), 517);
    }
    setWorkerCount(0);
    int calls = 0;
    // An empty range, begin equal to end, must not call the body at all.
    parallelRows(5, 5, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// Each cell becomes a mix of the 5 x 5 block around it as the sweep finds it. The wavefront must
// give exactly the grid of a plain row-by-row sweep.
TEST(TerrainThreads, WavefrontEqualsASequentialSweep)
{
    // Works in place, so a cell sees new values above and to its left but old ones below and to
    // its right. Any other order of cells changes the hash.
    auto update = [](std::vector<std::uint32_t>& g, int rows, int cols, int r, int c) {
        std::uint32_t h = g[std::size_t(r) * cols + c];
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc) {
                // Past the border the nearest edge cell is read again: at r = 0, dr = -2 gives row
                // 0.
                const int rr = std::clamp(r + dr, 0, rows - 1), cc = std::clamp(c + dc, 0, cols - 1);
                h = (h ^ g[std::size_t(rr) * cols + cc]) * 16777619u + std::uint32_t(dr * 5 + dc);
            }
        g[std::size_t(r) * cols + c] = h;
    };
    for (auto [rows, cols] : {std::pair{37, 300}, std::pair{200, 41}, std::pair{1, 9}, std::pair{129, 129}}) {
        std::vector<std::uint32_t> start(std::size_t(rows) * cols);
        for (std::size_t i = 0; i < start.size(); ++i)
            start[i] = std::uint32_t(i * 2654435761u);
        std::vector<std::uint32_t> expected = start;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                update(expected, rows, cols, r, c);
        for (int threads : {1, 4, 0}) {
            setWorkerCount(threads);
            std::vector<std::uint32_t> g = start;
            int lastReport = 0;
            // The 2 must match the reach of update: cell 10 of a row needs the row above finished
            // through column 12.
            wavefrontRows(
                rows, cols, 2,
                [&](int r, int c0, int c1) {
                    for (int c = c0; c < c1; ++c)
                        update(g, rows, cols, r, c);
                },
                [&](int done) { lastReport = done; });
            EXPECT_EQ(g, expected) << rows << "x" << cols << " threads " << threads;
            EXPECT_EQ(lastReport, rows);
        }
    }
    setWorkerCount(0);
}

// A stop asked for in the middle of a sweep: the rows left are skipped on every thread (the probe
// itself is asked on the calling thread only), the sweep still returns, and once the probe is gone
// nothing is skipped any more.
TEST(TerrainThreads, AStopSkipsTheRowsLeftAndEndsWithItsProbe)
{
    qb::terrain::setWorkerCount(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> rows{0};
    std::atomic<bool> askedElsewhere{false};
    {
        const qb::terrain::StopProbe probe([&] {
            if (std::this_thread::get_id() != caller)
                askedElsewhere = true;
            return rows.load() >= 50;
        });
        qb::terrain::parallelRows(0, 100000, [&](int) {
            rows.fetch_add(1);
            // The delay keeps the sweep running long enough for the stop to land well before the
            // last row.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        EXPECT_TRUE(qb::terrain::stopRequested());
        EXPECT_LT(rows.load(), 100000);
        EXPECT_FALSE(askedElsewhere.load());
        std::atomic<int> swept{0};
        // rows is still at least 50 here, so the probe keeps answering true.
        qb::terrain::wavefrontRows(64, 64, 1, [&](int, int c0, int c1) { swept.fetch_add(c1 - c0); });
        EXPECT_EQ(swept.load(), 0) << "a stopped load's next sweep does nothing either";
    }
    EXPECT_FALSE(qb::terrain::stopRequested());
    rows = 0;
    qb::terrain::parallelRows(0, 1000, [&](int) { rows.fetch_add(1); });
    EXPECT_EQ(rows.load(), 1000);
    qb::terrain::setWorkerCount(0);
}
