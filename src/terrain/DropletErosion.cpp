#include "terrain/DropletErosion.h"

#include "utils/Log.h"

#include "services/StatusCallback.h"
#include "terrain/HeightField.h"
#include "terrain/TerrainThreads.h"
#include "utils/Noise.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

void DropletErosion::seeds(int width, int height, int pass, std::vector<int>& out)
{
    // The noise does not depend on the field, so the rows of candidates are tested in parallel
    // and joined in release order (row k outer, column l inner).
    out.clear();
    const int first = 5, rows = height - 10;
    if (rows <= 0 || width - 10 <= 0)
        return;
    std::vector<std::vector<int>> perRow(static_cast<std::size_t>(rows));
    qb::terrain::parallelRows(0, rows, [&](int i) {
        const int k = first + i;
        std::vector<int>& list = perRow[std::size_t(i)];
        for (int l = first; l < width - 5; ++l) {
            const float v =
                improvedNoise2(float(l * 113.5345 + pass * 103.02123), float(k * 107.92342 - pass * 503.02124)) * 0.5f +
                0.5f;
            if (v < 0.15f) {
                list.push_back(l);
                list.push_back(k);
            }
        }
    });
    for (const std::vector<int>& list : perRow)
        out.insert(out.end(), list.begin(), list.end());
}

int DropletErosion::run(HeightField& field)
{
    field_ = &field;
    logOutput(LOG_DEBUG, "erosion params: \n");
    logOutput(LOG_DEBUG, "numPasses_: %d\n", passes_);
    logOutput(LOG_DEBUG, "maxPathLen_: %d\n", maxPathLength_);
    logOutput(LOG_DEBUG, "soilTransit_: %g\n", soilTransit_);
    logOutput(LOG_DEBUG, "saturation_: %g\n", saturation_);
    std::fflush(stdout);
    if (passes_ <= 0)
        return 0;

    const int w = int(field.getWidth()), h = int(field.getHeight());
    std::vector<std::vector<int>> starts(static_cast<std::size_t>(passes_));
    for (int p = 0; p < passes_; ++p)
        seeds(w, h, p, starts[std::size_t(p)]);
    auto passDone = [&](int p) {
        logOutput(LOG_DEBUG, "Hole pass: %d done with number of seeds: %d\n", p,
                  int(starts[std::size_t(p)].size() / 2));
        std::fflush(stdout);
        if (status_)
            status_->setProgress((100 * p) / passes_);
    };

    // A droplet never leaves the square of maxPathLength - 1 steps around its start, and reads
    // and writes at most 4 vertices beyond where it stands (the pit test's block means reach
    // furthest). Two droplets whose start rows lie more than twice that apart touch disjoint rows,
    // so their order does not matter. Each pass therefore runs on its own thread, as soon as the
    // pass before it has finished every droplet that could touch the same rows: the result is
    // that of running the passes one after the other, bit for bit.
    const long reach = long(std::max(maxPathLength_, 1)) + 3;
    const int workers = std::min(qb::terrain::workerCount(), passes_);
    if (workers <= 1 || 2 * reach + 1 >= h) {
        for (int p = 0; p < passes_; ++p) {
            const std::vector<int>& s = starts[std::size_t(p)];
            for (std::size_t i = 0; i < s.size() && !qb::terrain::stopRequested(); i += 2)
                flowDroplet(s[i], s[i + 1]);
            passDone(p);
        }
        return passes_;
    }

    // rowsDone[p]: every droplet of pass p starting above this row has run (INT_MAX: the pass is
    // complete). Guarded by the lock; waiters sleep on the condition.
    constexpr int kComplete = 0x7fffffff;
    std::vector<int> rowsDone(static_cast<std::size_t>(passes_), 0);
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<int> nextPass{0};
    auto publish = [&](int p, int value) {
        {
            std::lock_guard<std::mutex> guard(lock);
            rowsDone[std::size_t(p)] = value;
        }
        changed.notify_all();
    };
    // A pass never claims more rows than the pass before it has finished (it waits first, then
    // publishes), so the distance of 2 * reach rows holds between every pair of passes, also
    // across rows without droplets.
    auto waitFor = [&](int p, long needed) {
        if (p == 0)
            return;
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return rowsDone[std::size_t(p - 1)] >= needed; });
    };
    auto worker = [&] {
        for (int p = nextPass.fetch_add(1); p < passes_; p = nextPass.fetch_add(1)) {
            const std::vector<int>& s = starts[std::size_t(p)];
            int row = -1;
            for (std::size_t i = 0; i < s.size(); i += 2) {
                const int k = s[i + 1];
                if (k != row) {
                    waitFor(p, long(k) + 2 * reach + 1);
                    publish(p, k);
                    row = k;
                }
                // A stopped load skips its droplets but still publishes its rows.
                if (!qb::terrain::stopRequested())
                    flowDroplet(s[i], k);
            }
            waitFor(p, kComplete);
            publish(p, kComplete);
        }
    };
    // The calling thread reports in pass order while the workers run the passes.
    qb::terrain::runOnWorkers(
        workers, [&](int) { worker(); },
        [&] {
            // It also asks for a stop now and then: the workers only read its answer.
            for (int p = 0; p < passes_; ++p) {
                for (;;) {
                    {
                        std::unique_lock<std::mutex> guard(lock);
                        if (changed.wait_for(guard, std::chrono::milliseconds(5),
                                             [&] { return rowsDone[std::size_t(p)] == kComplete; }))
                            break;
                    }
                    qb::terrain::stopRequested();
                }
                passDone(p);
            }
        });
    return passes_;
}

// The block sums below read rows top to bottom and columns left to right; the unclamped paths for
// blocks inside the field add in the same order, so both give the same bits.

float DropletErosion::averageHeight(int col, int row) const
{
    const int w = int(field_->getWidth()), h = int(field_->getHeight());
    const float* heights = field_->heights();
    float sum = 0.0f;
    if (col >= 2 && col + 1 < w && row >= 2 && row + 1 < h) {
        for (int r = row - 2; r <= row + 1; ++r) {
            const float* line = heights + std::size_t(r) * w + (col - 2);
            sum += line[0];
            sum += line[1];
            sum += line[2];
            sum += line[3];
        }
        return sum / 25.0f;
    }
    for (int r = row - 2; r <= row + 1; ++r) {
        const float* line = heights + std::size_t(std::clamp(r, 0, h - 1)) * w;
        for (int c = col - 2; c <= col + 1; ++c)
            sum += line[std::clamp(c, 0, w - 1)];
    }
    return sum / 25.0f;
}

Point3D DropletErosion::averageNormal(int col, int row) const
{
    const int w = int(field_->getWidth()), h = int(field_->getHeight());
    const Point3D* normals = field_->normals();
    Point3D sum(0.0f, 0.0f, 0.0f);
    for (int r = row - 2; r <= row + 1; ++r) {
        const Point3D* line = normals + std::size_t(std::clamp(r, 0, h - 1)) * w;
        for (int c = col - 2; c <= col + 1; ++c)
            sum += line[std::clamp(c, 0, w - 1)];
    }
    return Point3D(sum.x / 25.0f, sum.y / 25.0f, sum.z / 25.0f);
}

bool DropletErosion::isPit(int col, int row) const
{
    const int w = int(field_->getWidth()), h = int(field_->getHeight());
    const float own = averageHeight(col, row);
    for (int i = -2; i <= 1; ++i)
        for (int k = 0; k <= 3; ++k) {
            const int c = std::clamp(col + i, 0, w - 1), r = std::clamp(row - 2 + k, 0, h - 1);
            if (averageHeight(c, r) < own)
                return false;
        }
    return true;
}

void DropletErosion::smoothVertex(int col, int row)
{
    const int w = int(field_->getWidth()), h = int(field_->getHeight());
    const float* heights = field_->heights();
    float sum = 0.0f;
    if (col >= 2 && col + 2 < w && row >= 2 && row + 2 < h) {
        for (int r = row - 2; r <= row + 2; ++r) {
            const float* line = heights + std::size_t(r) * w + (col - 2);
            sum += line[0];
            sum += line[1];
            sum += line[2];
            sum += line[3];
            sum += line[4];
        }
    } else {
        for (int r = row - 2; r <= row + 2; ++r) {
            const float* line = heights + std::size_t(std::clamp(r, 0, h - 1)) * w;
            for (int c = col - 2; c <= col + 2; ++c)
                sum += line[std::clamp(c, 0, w - 1)];
        }
    }
    field_->setHeight(unsigned(col), unsigned(row), sum / 25.0f, true);
}

void DropletErosion::flowDroplet(int x, int y)
{
    if (maxPathLength_ <= 0 || !field_)
        return;
    const int w = int(field_->getWidth()), h = int(field_->getHeight());
    const float S = saturation_, T = soilTransit_;
    float sediment = 0.0f;
    int steps = 0;
    for (;;) {
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
            return; // the load is lost
        float height = field_->getHeightAt(unsigned(x), unsigned(y));

        if (isPit(x, y)) {
            field_->setHeight(unsigned(x), unsigned(y), height + std::max(sediment, 0.0f), true);
            return;
        }

        // One vertex along the steeper horizontal component of the averaged normal (downhill);
        // diagonal only when both are equally steep.
        const Point3D n = averageNormal(x, y);
        const float m = std::fabs(n.z) > std::fabs(n.x) ? std::fabs(n.z) : std::fabs(n.x);
        const int dx = m > 0.0f ? int(n.x / m) : 0;
        const int dz = m > 0.0f ? int(n.z / m) : 0;
        if (dx == 0 && dz == 0) {
            sediment = std::max(sediment, 0.0f);
            field_->setHeight(unsigned(x), unsigned(y), height + sediment, false);
            return;
        }

        // Saturations of 0 or 1 would divide by zero; such a step leaves height and load alone
        // instead of writing an infinite height.
        const float q = n.y * n.y;
        if (S <= q) {
            const float taken = q * T / S * T;
            if (std::isfinite(taken)) {
                height = height - taken;
                field_->setHeight(unsigned(x), unsigned(y), height, true);
                sediment = sediment + T * q / S * T;
            }
        } else if (sediment > 0.0f) {
            const float u = (q - S) * T / (1.0f - S) * T;
            if (std::isfinite(u)) {
                height = height + std::max(u, 0.0f);
                field_->setHeight(unsigned(x), unsigned(y), height, true);
                sediment = sediment - u;
            }
        }

        static const int ring[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
        for (const auto& o : ring)
            smoothVertex(x + o[0], y + o[1]);

        if (++steps >= maxPathLength_)
            return; // the load is lost
        x += dx;
        y += dz;
    }
}
