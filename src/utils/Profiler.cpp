/*
 * Builds a call tree of timed zones and turns its tick counts into smoothed statistics. enterZone
 * and leaveZone work in pairs: they move the current node and charge elapsed ticks to the node
 * being left. update spreads self time to ancestors, converts ticks to seconds, smooths them and
 * clears the counters; the display functions read what it stored. A table of size 1 marks the
 * unbuilt state, which the first zone entry replaces with a root and a full table. Everything
 * shares the one object from state() without locking, so calls must not overlap between threads.
 */
#include "utils/ProfilerInternal.h"

#include "utils/Assert.h"

#include <chrono>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace Profiler {

namespace {

Zone g_globalZone("_global");
Zone g_overheadZone("_profile_overhead_test");
Zone g_updateZone("iprof_update");
Node g_empty; // the shared empty node: its parent is never a current node
Node* g_updateCache = &g_empty;
Node* g_overheadCache = &g_empty;

uint64_t (*g_timestampSource)() = nullptr;
double (*g_secondsSource)() = nullptr;

double nowSeconds()
{
    if (g_secondsSource)
        return g_secondsSource();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Double hashing on the two addresses. The mask needs a power-of-two table size, which 1, 256 and
// doubling keep; the odd step shares no factor with such a size, so probing reaches every slot.
void hashPosition(const Node* parent, const Zone* zone, size_t mask, size_t& slot, size_t& step)
{
    const int32_t p = static_cast<int32_t>(reinterpret_cast<uintptr_t>(parent));
    const int32_t z = static_cast<int32_t>(reinterpret_cast<uintptr_t>(zone));
    const uint32_t sum = static_cast<uint32_t>(p) + static_cast<uint32_t>(z);
    const int32_t s = static_cast<int32_t>(sum);
    const uint32_t h = sum + static_cast<uint32_t>(s >> 8);
    slot = h & mask;
    step = ((static_cast<size_t>(h) << 8) + (h >> 4)) | 1u;
}

// The slot holding (parent, zone), or the empty slot where it would go.
size_t probe(const std::vector<Node*>& table, const Node* parent, const Zone* zone)
{
    const size_t mask = table.size() - 1;
    size_t slot, step;
    hashPosition(parent, zone, mask, slot, step);
    while (true) {
        Node* n = table[slot];
        if (!n || (n->parent == parent && n->zone == zone))
            return slot;
        slot = (slot + step) & mask;
    }
}

void clearStat(Stat& s)
{
    s = Stat();
}

// Frees every node and forgets every zone registration.
void discardTree(State& st)
{
    for (Node* n : st.allNodes) {
        delete n->stats;
        delete n;
    }
    st.allNodes.clear();
    for (Zone* z : st.zones) {
        z->registered = false;
        z->scratch = nullptr;
    }
    st.zones.clear();
    st.zoneHistory.clear();
}

// Starts a fresh tree with the root already current. zones and zoneHistory are indexed in
// parallel, so each push to one needs a push to the other.
void initialize()
{
    State& st = state();
    discardTree(st);
    st.table.assign(256, nullptr);
    st.nodes = 0;
    st.frame = 0;
    st.historyIndex = 0;
    clearStat(st.frameTime);
    clearStat(st.cycleRate);
    clearStat(st.overheadCost);
    clearStat(st.overheadTotal);
    clearStat(st.overheadFraction);
    st.updates = st.recordUpdates = 0;
    st.haveLastTime = false;
    st.overheadNode = nullptr;

    // The root of the tree.
    Node* root = new Node();
    root->zone = &g_globalZone;
    g_globalZone.registered = true;
    st.zones.push_back(&g_globalZone);
    st.zoneHistory.emplace_back(kHistory, 0.0f);
    st.allNodes.push_back(root);
    st.table[probe(st.table, nullptr, &g_globalZone)] = root;
    st.nodes = 1;
    root->selfStart = readTimestamp();
    st.current = root;
}

// Feeds x into the running mean and mean square of every smoothing slot. direct overwrites them
// instead, so that the first samples are not blended with the initial values. The history cell is
// rewritten until update advances historyIndex.
void smooth(Stat& s, double x, bool direct)
{
    State& st = state();
    for (int i = 0; i < kSlots; ++i) {
        if (direct) {
            s.mean[i] = x;
            s.meanSquare[i] = x * x;
        } else {
            s.mean[i] = st.factor[i] * s.mean[i] + (1 - st.factor[i]) * x;
            s.meanSquare[i] = st.factor[i] * s.meanSquare[i] + (1 - st.factor[i]) * x * x;
        }
    }
    s.history[st.historyIndex] = static_cast<float>(x);
}

} // namespace

State& state()
{
    // Never destroyed: zones are still entered while other static objects go at exit, and the
    // tree's nodes stay reachable for the whole process.
    static State* s = [] {
        State* init = new State;
        init->table.assign(1, nullptr);
        return init;
    }();
    return *s;
}

// A cache that starts at this node misses on its first enterZone and is then filled by
// findZoneNode.
Node* emptyNode()
{
    return &g_empty;
}

void setClockSourcesForTest(uint64_t (*timestamp)(), double (*seconds)())
{
    g_timestampSource = timestamp;
    g_secondsSource = seconds;
}

// The unit depends on the platform: processor ticks on x86, nanoseconds elsewhere. update measures
// the rate against nowSeconds, so the rest need not know it.
uint64_t readTimestamp()
{
    if (g_timestampSource)
        return g_timestampSource();
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
#endif
}

// Returns the child of the current node for this zone, creating it on first use. The same zone
// reached by another path gets its own node.
Node* findZoneNode(Zone& zone)
{
    State& st = state();
    while (true) {
        size_t slot = probe(st.table, st.current, &zone);
        if (st.table[slot])
            return st.table[slot];
        if (!zone.registered && st.table.size() == 1) {
            // Replaces the table and the current node, so the lookup has to start over.
            initialize();
            continue;
        }
        if (!zone.registered) {
            // The zone list grows as needed (no fixed room).
            zone.registered = true;
            st.zones.push_back(&zone);
            st.zoneHistory.emplace_back(kHistory, 0.0f);
        }
        Node* n = new Node();
        n->parent = st.current;
        n->zone = &zone;
        // Counts the ancestors in the same zone: a direct recursive call finds one more than its
        // caller did.
        for (Node* a = st.current; a; a = a->parent)
            if (a->zone == &zone)
                ++n->recursionDepth;
        st.allNodes.push_back(n);
        // Keeps the table about half full at most. With 256 slots and 129 nodes, 256 < 258 doubles
        // it to 512 before the next node goes in.
        if (st.table.size() < 2 * static_cast<size_t>(st.nodes)) {
            std::vector<Node*> bigger(st.table.size() * 2, nullptr);
            for (Node* old : st.table)
                if (old)
                    bigger[probe(bigger, old->parent, old->zone)] = old;
            st.table.swap(bigger);
            // The earlier slot was an index into the old table.
            slot = probe(st.table, st.current, &zone);
        }
        st.table[slot] = n;
        ++st.nodes;
        return n;
    }
}

// cache spares the hash lookup as long as the zone is entered from the same parent. A null current
// node means no tree exists yet and forces the lookup, which builds it.
void enterZone(Zone& zone, Node*& cache)
{
    State& st = state();
    if (cache->parent != st.current || !st.current)
        cache = findZoneNode(zone);
    Node* n = cache;
    ++n->entryCount;
    // One reading both closes the parent's interval and opens the child's, so no ticks fall
    // between them. The lookup above is charged to the parent.
    const uint64_t now = readTimestamp();
    st.current->selfTicks += now - st.current->selfStart;
    st.current = n;
    n->selfStart = now;
}

void leaveZone()
{
    State& st = state();
    const uint64_t now = readTimestamp();
    st.current->selfTicks += now - st.current->selfStart;
    // The root has no parent, so a surplus leave stays on it.
    if (st.current->parent)
        st.current = st.current->parent;
    st.current->selfStart = now;
}

void update(bool record)
{
    enterZone(g_updateZone, g_updateCache);
    State& st = state();

    // An empty zone entered and left at once; its self ticks estimate the cost of one enter and
    // leave pair.
    enterZone(g_overheadZone, g_overheadCache);
    leaveZone();
    st.overheadNode = g_overheadCache;

    // Hierarchical pass: a node's self time goes to itself and each ancestor, once per zone.
    for (Node* n : st.allNodes) {
        // On a path f, g, f the inner f's time goes to the inner f and to g but not to the outer
        // f. Each tick thus reaches one node per zone, and zoneHierSeconds can add up a zone's
        // nodes without counting recursion twice.
        for (Node* w = n; w && w->zone; w = w->parent) {
            if (w->zone->visited)
                continue;
            w->hierTicks += n->selfTicks;
            w->zone->visited = true;
        }
        for (Node* w = n; w && w->zone; w = w->parent)
            w->zone->visited = false;
    }

    const double now = nowSeconds();
    // The first update has no earlier time to subtract. 0.001 stands in there and for a zero
    // interval, because dt is a divisor below.
    double dt = st.haveLastTime ? now - st.lastTime : 0.001;
    if (dt == 0)
        dt = 0.001;
    st.lastTime = now;
    st.haveLastTime = true;

    const double halfLife[kSlots] = {0.1, 0.8, 2.5};
    // After halfLife seconds an old value keeps a tenth of its weight, not half. At dt = 0.016
    // slot 1 has a factor of about 0.955.
    for (int i = 0; i < kSlots; ++i)
        st.factor[i] = std::pow(0.1, dt / halfLife[i]);
    // Slot 0 does no smoothing and holds the latest sample.
    st.factor[0] = 0;

    const uint64_t counter = readTimestamp();
    double cycles;
    // Without an earlier counter the first update takes the sum of all self ticks as the elapsed
    // count. The fallback of 1.0 keeps the rate from being 0.
    if (st.updates == 0) {
        uint64_t sum = 0;
        for (Node* n : st.allNodes)
            sum += n->selfTicks;
        cycles = sum ? static_cast<double>(sum) : 1.0;
    } else {
        cycles = counter != st.lastCounter ? static_cast<double>(counter - st.lastCounter) : 1.0;
    }
    st.lastCounter = counter;
    const double rate = cycles / dt;
    smooth(st.cycleRate, rate, st.updates < 3);
    ++st.updates;
    {
        const double m = st.cycleRate.mean[1];
        // Warns when the tick rate's standard deviation exceeds 8% of its mean, a sign that ticks
        // convert poorly to seconds. fabs covers a difference that rounding makes slightly
        // negative.
        st.timerWarning = m != 0 && std::sqrt(std::fabs(st.cycleRate.meanSquare[1] - m * m)) / std::fabs(m) > 0.08;
    }

    if (record) {
        const double secondsPerCycle = rate != 0 ? 1.0 / rate : 0.0;
        const bool direct = st.recordUpdates < 3;
        // Each zone's scratch points at its history cell for this frame, zeroed here so that the
        // loop below can add up the zone's nodes.
        for (size_t i = 0; i < st.zones.size(); ++i) {
            st.zoneHistory[i][st.historyIndex] = 0.0f;
            st.zones[i]->scratch = &st.zoneHistory[i][st.historyIndex];
        }
        uint64_t totalCalls = 0;
        for (Node* n : st.allNodes) {
            if (!n->stats)
                n->stats = new NodeStats();
            const double self = n->selfTicks * secondsPerCycle;
            smooth(n->stats->self, self, direct);
            smooth(n->stats->hier, n->hierTicks * secondsPerCycle, direct);
            smooth(n->stats->count, n->entryCount, direct);
            if (n->recursionDepth > n->stats->maxRecursion)
                n->stats->maxRecursion = n->recursionDepth;
            if (n->zone && n->zone->scratch)
                *static_cast<float*>(n->zone->scratch) += static_cast<float>(self);
            totalCalls += n->entryCount;
        }
        smooth(st.frameTime, dt, direct);
        // The counters are cleared on every update, so these ticks cover the single probe made
        // above.
        const double costPerCall = st.overheadNode ? st.overheadNode->selfTicks * secondsPerCycle : 0.0;
        const double total = costPerCall * static_cast<double>(totalCalls);
        smooth(st.overheadCost, costPerCall, direct);
        smooth(st.overheadTotal, total, direct);
        smooth(st.overheadFraction, total / dt, direct);
        ++st.recordUpdates;
        ++st.frame;
        // Must come after every smooth call of this pass, which all write to the same history
        // index.
        st.historyIndex = (st.historyIndex + 1) % kHistory;
    }

    // Runs without record too, so ticks from an unrecorded update are dropped.
    for (Node* n : st.allNodes) {
        n->selfTicks = 0;
        n->hierTicks = 0;
        n->entryCount = 0;
    }
    // Comes after the clearing, so the time spent in this function counts towards the next update.
    leaveZone();
}

// Offset 0 shows the smoothed live values; 1 to kHistory - 1 look that many recorded frames back.
void setFrame(int offset)
{
    state().frameOffset = offset < 0 ? 0 : (offset > kHistory - 1 ? kHistory - 1 : offset);
}
void moveFrame(int delta)
{
    // A positive delta moves towards the present.
    setFrame(state().frameOffset - delta);
}
void setSmoothing(int slot)
{
    state().smoothing = slot <= 0 ? 0 : (slot >= 3 ? 2 : slot);
}

double displayValue(const Stat& s)
{
    const State& st = state();
    if (st.frameOffset == 0)
        return s.mean[st.smoothing];
    // historyIndex is the next cell to write, so offset 1 is the newest record; at index 0 it
    // wraps to kHistory - 1.
    return s.history[(st.historyIndex - st.frameOffset + kHistory) % kHistory];
}

// Mean squares have no history, so the frame offset does not apply.
double displayMeanSquare(const Stat& s)
{
    return s.meanSquare[state().smoothing];
}

void resetForTest()
{
    State& st = state();
    discardTree(st);
    st.table.assign(1, nullptr);
    st.nodes = 0;
    st.current = nullptr;
    st.reportMode = 0;
    st.cursor = 0;
    st.selected = nullptr;
    st.jumpToSelected = false;
    st.frameOffset = 0;
    st.smoothing = 1;
    g_empty = Node();
    // discardTree freed the nodes these pointed at.
    g_updateCache = g_overheadCache = &g_empty;
}

int nodeCount()
{
    return state().nodes;
}
int tableSize()
{
    return static_cast<int>(state().table.size());
}

// Adds the zone's nodes over all call paths. A node without stats has not been through a recorded
// update yet and is skipped.
double zoneSelfSeconds(const Zone& zone)
{
    double sum = 0;
    for (Node* n : state().allNodes)
        if (n->zone == &zone && n->stats)
            sum += displayValue(n->stats->self);
    return sum;
}

double zoneHierSeconds(const Zone& zone)
{
    double sum = 0;
    for (Node* n : state().allNodes)
        if (n->zone == &zone && n->stats)
            sum += displayValue(n->stats->hier);
    return sum;
}

} // namespace Profiler
