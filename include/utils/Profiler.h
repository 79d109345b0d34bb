#pragma once
// The frame profiler: named zones mark code regions; enter/leave count processor cycles per node
// of a call tree built on the fly. Once per update the counts become seconds with smoothed
// statistics and a 128-frame history, from which reports (zones by self or hierarchical time, or
// the call graph of one zone) are made, drawn on screen and written to test_report.txt.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace Profiler {

struct Node;

// One per profiled region (a static where the region is).
struct Zone {
    const char* name;
    void* scratch = nullptr;
    bool registered = false;
    bool visited = false;
    explicit Zone(const char* n) : name(n) {}
};

uint64_t readTimestamp();
// Enters zone; cache is the enter site's node cache (initially emptyNode()).
void enterZone(Zone& zone, Node*& cache);
void leaveZone();
Node* findZoneNode(Zone& zone);
Node* emptyNode();

// One statistics step; record stores this frame's values.
void update(bool record);
void setFrame(int offset);
void moveFrame(int delta);
void setSmoothing(int slot);

// ---- reports ----
struct ReportRow {
    int indent = 0;
    std::string name;
    int number = 0;
    char prefix = 0;
    int valueMask = 0;
    double values[4] = {0, 0, 0, 0};
    double heat = 0;
    Zone* zone = nullptr;
};

struct Report {
    std::string title[2]; // title[1] may be empty (absent)
    std::string header[5];
    int numRecords = 0;
    int hilight = 0;
    ReportRow* records = nullptr;
};

Report* createReport();
void freeReport(Report* report);
// Creates a report and writes it as text; false when the file cannot be written.
bool writeReport(const char* fileName);
// Stores the mode (0 self, 1 hier, 2 call graph, 3 call graph with descendants) and writes
// test_report.txt at once.
void setReportMode(int mode);
int getReportMode();
void moveCursor(int delta);
void setCursor(int row);
void select();
void selectParent();
Zone* getSelectedZone();

using DrawTextFn = std::function<void(float x, float y, const char* text)>;
using TextWidthFn = std::function<float(const char* text)>;
void draw(int x, int y, int width, int height, int lineSpacing, int precision, const DrawTextFn& drawText,
          const TextWidthFn& textWidth);
void drawGraph(float x, float y, float xStep, float yScale);

// The value text of a report column at a precision (cut, not rounded, for small values).
std::string formatValue(double v, int precision);

// Replaces the cycle counter and the seconds clock (null restores the real ones); tests only.
void setClockSourcesForTest(uint64_t (*timestamp)(), double (*seconds)());
// Discards every node and zone registration (tests only).
void resetForTest();
int nodeCount();
int tableSize();
// The statistics a report reads, for tests: self and hierarchical seconds of a zone summed over
// its nodes (display slot and frame offset applied).
double zoneSelfSeconds(const Zone& zone);
double zoneHierSeconds(const Zone& zone);

// RAII zone: QB_PROFILE("Scene3D_Render");
class ScopedZone {
  public:
    ScopedZone(Zone& zone, Node*& cache) { enterZone(zone, cache); }
    ~ScopedZone() { leaveZone(); }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;
};

} // namespace Profiler

#define QB_PROFILE_CAT2(a, b) a##b
#define QB_PROFILE_CAT(a, b) QB_PROFILE_CAT2(a, b)
#define QB_PROFILE(name)                                                                                               \
    static ::Profiler::Zone QB_PROFILE_CAT(qbZone_, __LINE__)(name);                                                   \
    static ::Profiler::Node* QB_PROFILE_CAT(qbCache_, __LINE__) = ::Profiler::emptyNode();                             \
    ::Profiler::ScopedZone QB_PROFILE_CAT(qbScope_, __LINE__)(QB_PROFILE_CAT(qbZone_, __LINE__),                       \
                                                              QB_PROFILE_CAT(qbCache_, __LINE__))
