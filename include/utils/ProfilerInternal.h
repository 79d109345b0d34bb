#pragma once
// State shared by the profiler's update, its report and its drawing (debug/ProfilerDraw.cpp).

#include "utils/Profiler.h"

#include <vector>

namespace Profiler {

constexpr int kHistory = 128;
constexpr int kSlots = 3;

struct Stat {
    double mean[kSlots] = {0, 0, 0};
    double meanSquare[kSlots] = {0, 0, 0};
    float history[kHistory] = {};
};

struct NodeStats {
    Stat self, hier, count;
    int maxRecursion = 0;
};

struct Node {
    uint64_t selfStart = 0;
    uint64_t selfTicks = 0;
    uint64_t hierTicks = 0;
    uint32_t entryCount = 0;
    Node* parent = nullptr;
    Zone* zone = nullptr;
    int recursionDepth = 0;
    NodeStats* stats = nullptr;
};

struct State {
    Node* current = nullptr;
    std::vector<Node*> table; // empty marker: nullptr
    int nodes = 0;
    std::vector<Node*> allNodes; // in creation order
    std::vector<Zone*> zones;
    std::vector<std::vector<float>> zoneHistory; // per zone, kHistory self seconds
    int frame = 0;
    int historyIndex = 0;
    double factor[kSlots] = {0, 0, 0};
    Stat frameTime, cycleRate, overheadCost, overheadTotal, overheadFraction;
    bool timerWarning = false;
    int frameOffset = 0;
    int smoothing = 1;
    int updates = 0;
    int recordUpdates = 0;
    uint64_t lastCounter = 0;
    uint64_t lastCycles = 0;
    double lastTime = 0;
    bool haveLastTime = false;
    // report settings
    int reportMode = 0;
    int cursor = 0;
    Zone* selected = nullptr;
    bool jumpToSelected = false;
    Node* overheadNode = nullptr;
};

State& state();
// The value of a statistic as displayed (smoothing slot or history entry).
double displayValue(const Stat& s);
double displayMeanSquare(const Stat& s);

} // namespace Profiler
