#pragma once
// The worker threads of terrain generation. Passes whose rows are independent split them over
// all cores; every pass writes each value from exactly one row's work, so the result does not
// depend on the thread count or on scheduling.

#include <functional>
#include <thread>

namespace qb::terrain {

// Threads used by the passes; 0 (the default) means one per processor of the process's CPU set.
// 1 runs every pass on the calling thread.
void setWorkerCount(int count);
int workerCount();

// Runs job(i) for i = 0 .. helpers - 1 on worker threads (kept between calls) while the calling
// thread runs own(); returns when all are done. Workers may wait for each other and for own().
void runOnWorkers(int helpers, const std::function<void(int)>& job, const std::function<void()>& own);

// Runs body(row) once for every row in [begin, end), spread over the workers; the calling thread
// works too. progress(rowsDone), when given, is called on the calling thread only (the loading
// screen redraws in it), each time it sees more rows done, and a last time with end - begin.
void parallelRows(int begin, int end, const std::function<void(int row)>& body,
                  const std::function<void(int rowsDone)>& progress = {});

// Runs body(row, firstCol, endCol) over every cell of a rows x cols grid with the result of a
// strict row-by-row, column-by-column sweep, for work whose cell (r, c) reads the cells up to lag
// columns away in the rows r - lag .. r + lag: it sees those of earlier rows (and earlier columns
// of its own row) already done and the others not yet touched. A row may be handed over in
// several column spans, always left to right. progress(rowsDone) as for parallelRows.
void wavefrontRows(int rows, int cols, int lag, const std::function<void(int row, int firstCol, int endCol)>& body,
                   const std::function<void(int rowsDone)>& progress = {});

// ---- giving up a long step ----
// A quit must end the game within a second, also in the middle of a load whose steps take
// seconds (a terrain generated because its cache was missing or refused). While a load runs, the
// thread that started it installs a probe (its loading screen's stop request, which may only be
// asked on that thread). The row loops above ask stopRequested() between rows and skip the rows
// left once it says yes; the step then ends soon with an incomplete result, which the caller,
// looking at its own stop request after the step, keeps nothing of.
class StopProbe {
  public:
    // Installs probe for the calling thread (until destruction) and forgets an earlier yes.
    explicit StopProbe(std::function<bool()> probe);
    ~StopProbe();
    StopProbe(const StopProbe&) = delete;
    StopProbe& operator=(const StopProbe&) = delete;

  private:
    std::function<bool()> previous_;
    std::thread::id previousThread_;
};

// True once the installed probe said yes (and from then on, until the next probe is installed).
// On the installing thread it asks the probe, at most every few milliseconds; on any other
// thread it only reads the last answer. False when no probe is installed.
bool stopRequested();

} // namespace qb::terrain
