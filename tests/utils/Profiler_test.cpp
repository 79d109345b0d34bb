/*
 * Drives the static Profiler with a fake cycle counter and clock, so that zone times follow from
 * the cycles a test spends. A typical test enters and leaves zones for several frames, closes each
 * frame with a recording update, then reads zone times or builds a report. The profiler's state is
 * shared by the whole process, so the fixture resets it around each test. Reports depend on the
 * current mode, cursor and selected zone, which makes the order of those calls matter.
 */
#include "utils/Profiler.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// A fake cycle counter (1000 cycles per ms is irrelevant: only ratios matter) and clock.
uint64_t g_cycles = 0;
double g_seconds = 100.0;
// Reading does not advance the counter, so entering and leaving cost nothing and a zone's time is
// just what spend() added.
uint64_t fakeCycles()
{
    return g_cycles;
}
double fakeSeconds()
{
    return g_seconds;
}

// Resets on both sides of a test, so neither nodes from earlier tests nor the fake sources carry
// over to the next one.
struct ProfilerFixture : ::testing::Test {
    void SetUp() override
    {
        Profiler::resetForTest();
        Profiler::setClockSourcesForTest(fakeCycles, fakeSeconds);
        g_cycles = 0;
        g_seconds = 100.0;
    }
    void TearDown() override
    {
        Profiler::resetForTest();
        Profiler::setClockSourcesForTest(nullptr, nullptr);
    }
    // Spends n cycles in the current node.
    static void spend(uint64_t n) { g_cycles += n; }
    // One recording update after a frame of `cycles` total, one second long.
    static void recordFrame()
    {
        // The clock moves before the update, so the update sees a full second for the cycles just
        // spent.
        g_seconds += 1.0;
        Profiler::update(true);
    }
};

// Start value for a call site's node cache. enterZone takes the cache by reference and replaces
// this placeholder with the node it found or created.
Profiler::Node* fresh()
{
    return Profiler::emptyNode();
}

} // namespace

TEST_F(ProfilerFixture, NestedZonesBuildATreeWithSelfAndHierTimes)
{
    // Static storage keeps the zone addresses valid after the test body ends, while TearDown still
    // runs.
    static Profiler::Zone a("A"), b("B");
    Profiler::Node *ca = fresh(), *cb = fresh();
    for (int frame = 0; frame < 4; ++frame) {
        Profiler::enterZone(a, ca);
        spend(100);
        Profiler::enterZone(b, cb);
        spend(300);
        Profiler::leaveZone();
        spend(100);
        Profiler::leaveZone();
        recordFrame();
    }
    // _global, A, B, iprof_update and the overhead test: five nodes.
    EXPECT_EQ(Profiler::nodeCount(), 5);
    // Per frame A spends 100 + 100 itself and B spends 300 inside it, so A's hierarchical time is
    // 500. Comparing ratios keeps the test independent of the cycle-to-second scale and of
    // averaging over frames.
    const double selfA = Profiler::zoneSelfSeconds(a), hierA = Profiler::zoneHierSeconds(a);
    const double selfB = Profiler::zoneSelfSeconds(b);
    EXPECT_NEAR(selfA / selfB, 200.0 / 300.0, 1e-9);
    EXPECT_NEAR(hierA / selfB, 500.0 / 300.0, 1e-9);
}

TEST_F(ProfilerFixture, RecursionIsCountedOnceInTheZonesHierarchicalTime)
{
    static Profiler::Zone a("Arec");
    Profiler::Node *outer = fresh(), *inner = fresh();
    for (int frame = 0; frame < 4; ++frame) {
        Profiler::enterZone(a, outer);
        spend(100);
        // The same zone under itself gets a second node, so it needs a second cache. Adding both
        // nodes' hierarchical times naively would give 150 + 50 = 200 instead of 150.
        Profiler::enterZone(a, inner);
        spend(50);
        Profiler::leaveZone();
        Profiler::leaveZone();
        recordFrame();
    }
    EXPECT_NE(outer, inner);
    // Summed over both nodes of the zone, the inner time counts once: hier = 150, self = 150.
    EXPECT_NEAR(Profiler::zoneHierSeconds(a) / Profiler::zoneSelfSeconds(a), 1.0, 1e-9);
    std::unique_ptr<Profiler::Report, void (*)(Profiler::Report*)> rep(Profiler::createReport(), Profiler::freeReport);
    bool found = false;
    for (int i = 0; i < rep->numRecords; ++i)
        if (rep->records[i].zone == &a) {
            found = true;
            EXPECT_EQ(rep->records[i].number, 1); // the recursion depth
        }
    EXPECT_TRUE(found);
}

TEST_F(ProfilerFixture, TableDoublesWhenMoreThanHalfFull)
{
    // Zones are held by pointer so that their addresses stay fixed while the vector grows.
    static std::vector<std::unique_ptr<Profiler::Zone>> zones;
    zones.clear();
    std::vector<Profiler::Node*> caches;
    for (int i = 0; i < 140; ++i)
        zones.push_back(std::make_unique<Profiler::Zone>("z"));
    caches.assign(140, fresh());
    // The root takes one node; zone i adds node i + 2.
    int i = 0;
    // Stops with i = 128: the root plus zones 0 to 127 make 129 nodes.
    for (; Profiler::nodeCount() < 129; ++i) {
        Profiler::enterZone(*zones[i], caches[i]);
        Profiler::leaveZone();
    }
    EXPECT_EQ(Profiler::nodeCount(), 129);
    EXPECT_EQ(Profiler::tableSize(), 256);
    // Growth is decided on entry, from the count before the new node. Adding node 129 saw 128, not
    // more than half of 256; adding node 130 sees 129 and doubles the table.
    Profiler::enterZone(*zones[i], caches[i]);
    Profiler::leaveZone();
    EXPECT_EQ(Profiler::nodeCount(), 130);
    EXPECT_EQ(Profiler::tableSize(), 512);
    // Every node is still found after the re-insertion.
    for (int k = 0; k <= i; ++k) {
        // An empty cache forces a real table lookup. Getting the same pointer back shows that
        // growth keeps the nodes where they are, so cached pointers stay valid.
        Profiler::Node* again = fresh();
        Profiler::enterZone(*zones[k], again);
        Profiler::leaveZone();
        EXPECT_EQ(again, caches[k]);
    }
    EXPECT_EQ(Profiler::nodeCount(), 130);
}

TEST_F(ProfilerFixture, ReportSortsBySelfOrHierAndSelectsCallGraphs)
{
    static Profiler::Zone x("X"), y("Y"), b("B"), c("C");
    Profiler::Node *cx = fresh(), *cy = fresh(), *cb1 = fresh(), *cb2 = fresh(), *cc = fresh();
    for (int frame = 0; frame < 4; ++frame) {
        Profiler::enterZone(x, cx); // X: self 3.5, hier 10
        spend(350);
        // B is called from two parents and so has two nodes: 650 cycles under X, and 1800 under Y
        // with C included.
        Profiler::enterZone(b, cb1);
        spend(650);
        Profiler::leaveZone();
        Profiler::leaveZone();
        Profiler::enterZone(y, cy); // Y: self 2, hier 20
        spend(200);
        Profiler::enterZone(b, cb2);
        spend(1000);
        Profiler::enterZone(c, cc);
        spend(800);
        Profiler::leaveZone();
        Profiler::leaveZone();
        Profiler::leaveZone();
        recordFrame();
    }
    // Builds a report in the current mode and returns its rows as one prefix character plus the
    // name, hence the substr(1) in later comparisons.
    auto names = [] {
        std::vector<std::string> n;
        Profiler::Report* r = Profiler::createReport();
        for (int i = 0; i < r->numRecords; ++i)
            n.push_back(std::string(1, r->records[i].prefix ? r->records[i].prefix : ' ') + r->records[i].name);
        Profiler::freeReport(r);
        return n;
    };
    qbtest::TempDir dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The profiler writes test_report.txt into the working directory, so the test moves to a
    // temporary one and returns at the end.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    Profiler::setReportMode(0);
    auto self = names();
    auto pos = [](const std::vector<std::string>& v, const std::string& n) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].substr(1) == n)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(pos(self, "X"), pos(self, "Y"));
    Profiler::setReportMode(1);
    auto hier = names();
    EXPECT_GT(pos(hier, "X"), pos(hier, "Y"));
    EXPECT_FALSE(qbtest::readFile(dir.file("test_report.txt")).empty());

    // Select B: its callers (smallest first), B with '-', then its callee.
    Profiler::setCursor(pos(hier, "B"));
    Profiler::select();
    EXPECT_EQ(Profiler::getReportMode(), 2);
    auto graph = names();
    ASSERT_EQ(graph.size(), 4u);
    EXPECT_EQ(graph[0].substr(1), "X");
    EXPECT_EQ(graph[1].substr(1), "Y");
    EXPECT_EQ(graph[2], "-B");
    EXPECT_EQ(graph[3].substr(1), "C");
    Profiler::selectParent();
    EXPECT_EQ(Profiler::getSelectedZone(), &y);

    // The report file: values start 30 characters after the indent on every row.
    ASSERT_TRUE(Profiler::writeReport("r.txt"));
    std::istringstream in(qbtest::readFile(dir.file("r.txt")));
    std::string line;
    int rows = 0;
    bool pastHeader = false;
    while (std::getline(in, line)) {
        if (line.rfind("zone", 0) == 0) {
            pastHeader = true;
            EXPECT_EQ(line.substr(30, 8), "    self");
            continue;
        }
        if (!pastHeader || line.empty())
            continue;
        // Indented rows start with three spaces; the value columns shift by the same amount.
        const size_t lead = line.size() >= 3 && line.compare(0, 3, "   ") == 0 ? 3 : 0;
        EXPECT_EQ(line[lead + 30], ' ') << line;
        // stod throws when no number can be read, so this also catches a name running into the
        // value column.
        EXPECT_NO_THROW(std::stod(line.substr(lead + 30, 8))) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 3); // Y's caller, Y, Y's callee
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(ProfilerFormat, SmallValuesAreCutLargeOnesRounded)
{
    // Rounding would give 12.35 here, and cutting would give 123.45 on the next line, so the pair
    // tells the two behaviours apart.
    EXPECT_EQ(Profiler::formatValue(12.349, 2), "12.34");
    EXPECT_EQ(Profiler::formatValue(123.456, 2), "123.46");
    EXPECT_EQ(Profiler::formatValue(0.5, 2), "0.50");
    EXPECT_EQ(Profiler::formatValue(9.87654, 3), "9.876");
}

TEST_F(ProfilerFixture, UnsteadyCycleRateWarnsInTheSecondTitleLine)
{
    static Profiler::Zone a("W");
    Profiler::Node* c = fresh();
    for (int frame = 0; frame < 8; ++frame) {
        Profiler::enterZone(a, c);
        // Frames of equal length alternate between a million and a billion cycles, so the apparent
        // clock rate jumps a thousandfold.
        spend(frame % 2 ? 1000000000ull : 1000000ull);
        Profiler::leaveZone();
        recordFrame();
    }
    Profiler::Report* r = Profiler::createReport();
    EXPECT_EQ(r->title[1], "WARNING: SpeedStep-like timer inconsistencies detected.  Results are unreliable!");
    EXPECT_NE(r->title[0].find("sort self - current frame"), std::string::npos) << r->title[0];
    Profiler::freeReport(r);
}

TEST_F(ProfilerFixture, SteadyRateWithCostlyZonesReportsTheOverhead)
{
    // Every counter read advances the cycle count: each enter/leave pair costs cycles, so the
    // profiler's own cost becomes a large share of a short frame.
    static uint64_t ticking = 0;
    // Replaces the counter installed by SetUp. The lambda can use ticking without a capture
    // because it is static.
    Profiler::setClockSourcesForTest([] { return ticking += 1000; }, fakeSeconds);
    static Profiler::Zone a("busy");
    Profiler::Node* c = fresh();
    for (int frame = 0; frame < 8; ++frame) {
        for (int i = 0; i < 100; ++i) {
            Profiler::enterZone(a, c);
            Profiler::leaveZone();
        }
        g_seconds += 1.0;
        Profiler::update(true);
    }
    Profiler::Report* r = Profiler::createReport();
    // A steady rate must not raise the timer warning, which would take this same title line.
    EXPECT_EQ(r->title[1].rfind("estimated ", 0), 0u) << r->title[1];
    EXPECT_NE(r->title[1].find("% profile overhead--"), std::string::npos);
    Profiler::freeReport(r);
}
