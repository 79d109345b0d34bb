/*
 * Turns the profiler's per-node statistics into a table of zone rows for display or for a text
 * file. createReport reads the shared State, sums the nodes by zone, sorts the rows and hands the
 * caller a heap-allocated Report to be released with freeReport. It also writes to State: it
 * limits the cursor to the rows and uses up a pending jump to the selected zone. The cursor, mode
 * and selection functions change only that State, so their effect shows in the next report built.
 */
#include "utils/ProfilerInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace Profiler {

namespace {

Zone g_reportZone("iprof_report");

// Times a scope as a zone: the constructor enters it and the destructor leaves it, so enter and
// leave stay paired on every return path. createReport uses it to make its own cost appear in the
// profile.
struct ZoneScope {
    explicit ZoneScope(Zone& z)
    {
        cache = emptyNode();
        enterZone(z, cache);
    }
    ~ZoneScope() { leaveZone(); }
    Node* cache;
};

// Running totals for one zone over several nodes. Times are in milliseconds and the squares in
// milliseconds squared.
struct Acc {
    double self = 0, hier = 0, count = 0;
    double selfSq = 0, hierSq = 0;
    int number = 0;
    char prefix = 0;
    bool any = false;
};

void accumulate(Acc& a, const NodeStats& s)
{
    // Times are stored in seconds, so they scale by 1000, and their mean squares by 1000 squared.
    const double self = displayValue(s.self) * 1000.0, hier = displayValue(s.hier) * 1000.0;
    const double qs = displayMeanSquare(s.self) * 1e6, qh = displayMeanSquare(s.hier) * 1e6;
    a.self += self;
    a.hier += hier;
    a.count += displayValue(s.count);
    // This is (sqrt(a) + sqrt(b)) squared: the root mean squares are added, not the squares. With
    // 4 and 9 the result is 4 + 9 + 2 * 6 = 25, which is (2 + 3) squared.
    a.selfSq = a.selfSq + qs + 2 * std::sqrt(a.selfSq * qs);
    a.hierSq = a.hierSq + qh + 2 * std::sqrt(a.hierSq * qh);
    a.any = true;
}

// Measures how unsteady a value is: twice its standard deviation relative to its mean, limited to
// 0..1. A mean of 10 with a mean square of 104 has variance 4 and deviation 2, so the heat is 2 *
// 2 / 10 = 0.4.
double heatOf(double value, double sq)
{
    // A mean near zero would make the division below blow up, so such a zone counts as steady.
    if (std::fabs(value) < 1e-6)
        return 0.0;
    // Rounding can leave the variance slightly below zero; the max keeps sqrt from returning NaN.
    double h = 2 * std::sqrt(std::max(0.0, sq - value * value)) / std::fabs(value);
    return std::clamp(h, 0.0, 1.0);
}

ReportRow makeRow(Zone* z, const Acc& a, int indent, int mode)
{
    ReportRow r;
    r.indent = indent;
    r.name = z->name;
    r.number = a.number;
    r.prefix = a.prefix;
    // Bits 0 to 2 mark the self, hier and count columns as filled; writeReport leaves a column
    // without its bit blank.
    r.valueMask = 7;
    r.values[0] = a.self;
    r.values[1] = a.hier;
    r.values[2] = a.count;
    r.zone = z;
    // Heat is worked out only for the current frame. Mode 1 takes it from the hierarchical time,
    // any other mode from the self time.
    if (state().frameOffset == 0)
        r.heat = mode == 1 ? heatOf(a.hier, a.hierSq) : heatOf(a.self, a.selfSq);
    return r;
}

} // namespace

// Modes 0 and 1 give a flat list of all zones; other modes show the selected zone between its
// callers and callees, or no rows when nothing is selected.
Report* createReport()
{
    ZoneScope zs(g_reportZone);
    State& st = state();
    Report* rep = new Report();

    double frameTime = displayValue(st.frameTime);
    // Avoids dividing by zero in the fps figure; an empty measurement reads as 10 ms and 100 fps.
    if (frameTime == 0)
        frameTime = 0.01;
    const char* sortText = (st.reportMode == 0 || st.reportMode == 3)   ? "sort self"
                           : (st.reportMode == 1 || st.reportMode == 2) ? "sort hier"
                                                                        : "*error*";
    char buf[512];
    char when[64];
    if (st.frameOffset == 0)
        std::snprintf(when, sizeof when, " - current frame");
    else
        std::snprintf(when, sizeof when, " - %d frame%s ago", st.frameOffset, st.frameOffset == 1 ? "" : "s");
    std::snprintf(buf, sizeof buf, "%3.3lf ms/frame (fps: %3.2lf)  %s%s", frameTime * 1000.0, 1.0 / frameTime, sortText,
                  when);
    rep->title[0] = buf;
    // The second title line has room for one message, and the timer warning takes precedence over
    // the overhead estimate.
    if (st.timerWarning) {
        rep->title[1] = "WARNING: SpeedStep-like timer inconsistencies detected.  Results are unreliable!";
    } else if (displayValue(st.overheadFraction) > 0.04) {
        std::snprintf(buf, sizeof buf, "estimated %4.2f%% profile overhead--%5.3f microsec/call, %5.4f ms total",
                      displayValue(st.overheadFraction) * 100.0, displayValue(st.overheadCost) * 1e6,
                      displayValue(st.overheadTotal) * 1000.0);
        rep->title[1] = buf;
    }
    rep->header[0] = "zone";
    rep->header[1] = "self";
    rep->header[2] = "hier";
    rep->header[3] = "count";

    // Numbers (recursion depth) and '+' (the zone has callees) per zone.
    std::map<Zone*, int> number;
    std::map<Zone*, char> plus;
    for (Node* n : st.allNodes) {
        if (!n->stats || !n->zone)
            continue;
        // Nodes with a displayed count of 0.25 or less are left out, so a rarely used path sets
        // neither a recursion number nor a '+'.
        if (displayValue(n->stats->count) > 0.25) {
            if (n->stats->maxRecursion > number[n->zone])
                number[n->zone] = n->stats->maxRecursion;
            if (n->parent && n->parent->zone)
                plus[n->parent->zone] = '+';
        }
    }

    std::vector<ReportRow> rows;
    const int mode = st.reportMode;
    if (mode == 0 || mode == 1) {
        std::map<Zone*, Acc> acc;
        for (Zone* z : st.zones)
            acc[z];
        // A zone reached along several call paths has several nodes; they merge into one row here.
        for (Node* n : st.allNodes)
            if (n->stats && n->zone)
                accumulate(acc[n->zone], *n->stats);
        for (Zone* z : st.zones) {
            Acc& a = acc[z];
            a.number = number[z];
            a.prefix = plus.count(z) ? '+' : 0;
            rows.push_back(makeRow(z, a, 0, mode));
        }
        const int col = mode == 0 ? 0 : 1;
        std::stable_sort(rows.begin(), rows.end(),
                         [col](const ReportRow& a, const ReportRow& b) { return a.values[col] > b.values[col]; });
    } else if (st.selected) {
        Zone* sel = st.selected;
        std::map<Zone*, Acc> parentRows, ownRow, childRows;
        for (Node* n : st.allNodes) {
            if (!n->stats || !n->zone)
                continue;
            if (n->zone == sel) {
                accumulate(ownRow[sel], *n->stats);
                // The selected zone's own figures are booked under the caller, so a parent row
                // shows the time spent in the selected zone when called from there, not the
                // parent's total.
                if (n->parent && n->parent->zone)
                    accumulate(parentRows[n->parent->zone], *n->stats);
            }
            bool child = false;
            // Mode 2 takes direct callees only. Otherwise the walk up the parents accepts a node
            // at any depth below the selected zone.
            if (mode == 2)
                child = n->parent && n->parent->zone == sel;
            else
                for (Node* a = n->parent; a && !child; a = a->parent)
                    child = a->zone == sel;
            if (child)
                accumulate(childRows[n->zone], *n->stats);
        }
        auto nonZero = [](const Acc& a) { return a.self != 0 || a.hier != 0 || a.count != 0; };
        std::vector<ReportRow> parents, children;
        for (auto& [z, a] : parentRows) {
            a.number = number[z];
            a.prefix = plus.count(z) ? '+' : 0;
            if (nonZero(a))
                parents.push_back(makeRow(z, a, 3, 1));
        }
        for (auto& [z, a] : childRows) {
            a.number = number[z];
            a.prefix = plus.count(z) ? '+' : 0;
            if (nonZero(a))
                children.push_back(makeRow(z, a, 3, 1));
        }
        // Parents ascend and children descend by hierarchical time, so the largest of both lie
        // next to the selected zone's row. selectParent relies on this order.
        std::stable_sort(parents.begin(), parents.end(),
                         [](const ReportRow& a, const ReportRow& b) { return a.values[1] < b.values[1]; });
        std::stable_sort(children.begin(), children.end(),
                         [](const ReportRow& a, const ReportRow& b) { return a.values[1] > b.values[1]; });
        rows = parents;
        Acc& own = ownRow[sel];
        own.number = number[sel];
        own.prefix = '-';
        if (nonZero(own))
            rows.push_back(makeRow(sel, own, 0, 1));
        rows.insert(rows.end(), children.begin(), children.end());
    }

    const double costPerCall = displayValue(st.overheadCost);
    for (auto& r : rows)
        if (r.values[2] * costPerCall > 0.1 * (r.values[1] / 1000.0))
            r.prefix = '!';

    if (st.jumpToSelected && st.selected) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].zone == st.selected) {
                st.cursor = static_cast<int>(i);
                break;
            }
        st.jumpToSelected = false;
    }
    const int count = static_cast<int>(rows.size());
    // The upper limit must come first: with no rows it gives -1, which the next test brings back
    // to 0.
    if (st.cursor >= count)
        st.cursor = count - 1;
    if (st.cursor < 0)
        st.cursor = 0;
    rep->hilight = st.cursor;
    rep->numRecords = count;
    rep->records = new ReportRow[count > 0 ? count : 1];
    for (int i = 0; i < count; ++i)
        rep->records[i] = rows[i];
    return rep;
}

void freeReport(Report* report)
{
    if (!report)
        return;
    delete[] report->records;
    delete report;
}

// Builds the report before opening the file, so the State changes of createReport happen even when
// opening fails and false is returned.
bool writeReport(const char* fileName)
{
    Report* rep = createReport();
    std::FILE* f = std::fopen(fileName, "w");
    if (!f) {
        freeReport(rep);
        return false;
    }
    for (const auto& t : rep->title)
        if (!t.empty())
            std::fprintf(f, "%s\n", t.c_str());
    std::fprintf(f, "\n");
    std::fprintf(f, "%-30.30s", rep->header[0].c_str());
    for (int j = 1; j < 5; ++j)
        if (!rep->header[j].empty())
            std::fprintf(f, "%8.8s", rep->header[j].c_str());
    std::fprintf(f, "\n");
    for (int i = 0; i < rep->numRecords; ++i) {
        const ReportRow& r = rep->records[i];
        for (int k = 0; k < r.indent; ++k)
            std::fputc(' ', f);
        if (r.prefix)
            std::fputc(r.prefix, f);
        if (r.number) {
            std::fprintf(f, "%-24.24s (%d)", r.name.c_str(), r.number);
            // Pads a one-digit number so that the field is 29 characters wide, like a name without
            // a number: 24 + 4 + 1.
            if (r.number < 10)
                std::fputc(' ', f);
        } else {
            std::fprintf(f, "%-29.29s", r.name.c_str());
        }
        // Makes up for the missing prefix character, so the value columns line up with those of
        // prefixed rows.
        if (!r.prefix)
            std::fputc(' ', f);
        for (int j = 0; j < 4; ++j) {
            if (r.valueMask & (1 << j))
                std::fprintf(f, " %7.3lf", r.values[j]);
            else
                std::fprintf(f, "        ");
        }
        std::fprintf(f, "\n");
    }
    std::fclose(f);
    freeReport(rep);
    return true;
}

// Also writes a report file to the working directory at once, which runs createReport and so may
// move the cursor.
void setReportMode(int mode)
{
    state().reportMode = mode;
    writeReport("test_report.txt");
}

int getReportMode()
{
    return state().reportMode;
}
// No range check here or in setCursor; createReport limits the cursor when it next builds the
// rows.
void moveCursor(int delta)
{
    state().cursor += delta;
}
void setCursor(int row)
{
    state().cursor = row;
}
Zone* getSelectedZone()
{
    return state().selected;
}

// Builds a fresh report to find which zone the cursor is on, then switches to mode 2 around it.
// With no row under the cursor, the selection and mode stay as they were.
void select()
{
    State& st = state();
    Report* rep = createReport();
    if (rep->hilight >= 0 && rep->hilight < rep->numRecords && rep->records[rep->hilight].zone) {
        st.selected = rep->records[rep->hilight].zone;
        st.reportMode = 2;
    }
    // The rows will be laid out differently next time, so the cursor must be found again by zone.
    st.jumpToSelected = true;
    freeReport(rep);
}

void selectParent()
{
    State& st = state();
    Report* rep = createReport();
    if (st.reportMode >= 2) {
        Zone* current = st.selected;
        // Parent rows are indented and come first, in ascending order, so the last assignment
        // wins: with parents at 2 ms and 5 ms, the 5 ms one is selected. Rows of the zone itself,
        // from recursion, are skipped.
        for (int i = 0; i < rep->numRecords && rep->records[i].indent != 0; ++i)
            if (rep->records[i].zone != current)
                st.selected = rep->records[i].zone;
    }
    st.jumpToSelected = true;
    freeReport(rep);
}

std::string formatValue(double v, int precision)
{
    char buf[64];
    // Small values are cut to the precision (not rounded), as the digits tables do.
    if ((precision == 2 && v >= 0 && v < 100) || (precision == 3 && v >= 0 && v < 10) ||
        (precision == 4 && v >= 0 && v < 1)) {
        const double scale = std::pow(10.0, precision);
        // The small addend makes up for binary rounding: 0.29 * 100 comes out just below 29 and
        // would otherwise be cut to 28.
        const long long cut = static_cast<long long>(v * scale + 1e-9);
        const long long whole = cut / static_cast<long long>(scale);
        const long long frac = cut % static_cast<long long>(scale);
        // The fraction is padded with zeros to the precision, so 5.07 at precision 2 prints 07
        // after the point, not 7.
        std::snprintf(buf, sizeof buf, "%lld.%0*lld", whole, precision, frac);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.*f", precision, v);
    return buf;
}

} // namespace Profiler
