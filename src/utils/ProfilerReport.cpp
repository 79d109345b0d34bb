#include "ProfilerInternal.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace Profiler {

namespace {

Zone g_reportZone("iprof_report");
Zone g_drawZone("iprof_draw");
Zone g_graphZone("iprof_draw_graph");

struct ZoneScope {
    explicit ZoneScope(Zone& z)
    {
        cache = emptyNode();
        enterZone(z, cache);
    }
    ~ZoneScope() { leaveZone(); }
    Node* cache;
};

struct Acc {
    double self = 0, hier = 0, count = 0;
    double selfSq = 0, hierSq = 0;
    int number = 0;
    char prefix = 0;
    bool any = false;
};

void accumulate(Acc& a, const NodeStats& s)
{
    const double self = displayValue(s.self) * 1000.0, hier = displayValue(s.hier) * 1000.0;
    const double qs = displayMeanSquare(s.self) * 1e6, qh = displayMeanSquare(s.hier) * 1e6;
    a.self += self;
    a.hier += hier;
    a.count += displayValue(s.count);
    a.selfSq = a.selfSq + qs + 2 * std::sqrt(a.selfSq * qs);
    a.hierSq = a.hierSq + qh + 2 * std::sqrt(a.hierSq * qh);
    a.any = true;
}

double heatOf(double value, double sq)
{
    if (std::fabs(value) < 1e-6)
        return 0.0;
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
    r.valueMask = 7;
    r.values[0] = a.self;
    r.values[1] = a.hier;
    r.values[2] = a.count;
    r.zone = z;
    if (state().frameOffset == 0)
        r.heat = mode == 1 ? heatOf(a.hier, a.hierSq) : heatOf(a.self, a.selfSq);
    return r;
}

} // namespace

Report* createReport()
{
    ZoneScope zs(g_reportZone);
    State& st = state();
    Report* rep = new Report();

    double frameTime = displayValue(st.frameTime);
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
                if (n->parent && n->parent->zone)
                    accumulate(parentRows[n->parent->zone], *n->stats);
            }
            bool child = false;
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
            if (r.number < 10)
                std::fputc(' ', f);
        } else {
            std::fprintf(f, "%-29.29s", r.name.c_str());
        }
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

void setReportMode(int mode)
{
    state().reportMode = mode;
    writeReport("test_report.txt");
}

int getReportMode()
{
    return state().reportMode;
}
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

void select()
{
    State& st = state();
    Report* rep = createReport();
    if (rep->hilight >= 0 && rep->hilight < rep->numRecords && rep->records[rep->hilight].zone) {
        st.selected = rep->records[rep->hilight].zone;
        st.reportMode = 2;
    }
    st.jumpToSelected = true;
    freeReport(rep);
}

void selectParent()
{
    State& st = state();
    Report* rep = createReport();
    if (st.reportMode >= 2) {
        Zone* current = st.selected;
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
        const long long cut = static_cast<long long>(v * scale + 1e-9);
        const long long whole = cut / static_cast<long long>(scale);
        const long long frac = cut % static_cast<long long>(scale);
        std::snprintf(buf, sizeof buf, "%lld.%0*lld", whole, precision, frac);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.*f", precision, v);
    return buf;
}

namespace {

void quad(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

} // namespace

void draw(int x, int y, int width, int height, int lineSpacing, int precision, const DrawTextFn& drawText,
          const TextWidthFn& textWidth)
{
    ZoneScope zs(g_drawZone);
    precision = std::clamp(precision, 1, 4);
    const bool cull = glIsEnabled(GL_CULL_FACE), tex = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);

    Report* rep = createReport();
    const float fieldWidth = textWidth("55555.55");
    const float nameWidth = width - 3 * fieldWidth;
    const float plusWidth = textWidth("+");
    const int spacing = std::abs(lineSpacing);
    int rows = rep->numRecords;
    if (spacing > 0 && rows > height / spacing)
        rows = height / spacing;
    int first = 0;
    if (rep->hilight >= rows)
        first = rep->hilight - rows + 1;

    for (int i = 0; i <= rows; ++i) {
        const bool hl = i > 0 && (first + i - 1) == rep->hilight;
        if (hl)
            glColor4f(0.3f, 0.3f, 0.7f, 0.85f);
        else if (i % 2 == 0)
            glColor4f(0.2f, 0.2f, 0.2f, 0.85f);
        else
            glColor4f(0.1f, 0.1f, 0.1f, 0.85f);
        quad(float(x), float(y + i * lineSpacing), float(x + width), float(y + (i + 1) * lineSpacing));
    }
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    drawText(float(x + 8), float(y), rep->header[0].c_str());
    for (int j = 1; j < 4; ++j) {
        const float colX = x + nameWidth + (j - 1) * fieldWidth;
        drawText(colX + (fieldWidth - textWidth(rep->header[j].c_str())) / 2, float(y), rep->header[j].c_str());
    }
    for (int i = 0; i < rows; ++i) {
        const ReportRow& r = rep->records[first + i];
        const float rowY = float(y + (i + 1) * lineSpacing);
        char text[256];
        if (r.number)
            std::snprintf(text, sizeof text, "%s%s (%d)", r.prefix ? std::string(1, r.prefix).c_str() : "",
                          r.name.c_str(), r.number);
        else
            std::snprintf(text, sizeof text, "%s%s", r.prefix ? std::string(1, r.prefix).c_str() : "", r.name.c_str());
        float tx = x + textWidth(" ") * r.indent + plusWidth / 2;
        if (!r.prefix || r.prefix == '!')
            tx += plusWidth;
        const double h = std::clamp(r.heat, 0.0, 1.0);
        if (r.prefix == '!') {
            glColor4f(1.0f, 0.5f, 0.5f, 1.0f);
        } else {
            if (h >= 0.5) {
                glColor4f(float(0.5 * h + 0.5), float(0.5 * h + 0.5), 0.0f, float(h - 0.5));
                drawText(tx + 2, rowY - 1, text);
            }
            glColor4f(float(0.15 + 0.85 * h), float(0.9 + 0.1 * h), float(0.15 + 0.75 * h), 1.0f);
        }
        drawText(tx + 1, rowY, text);
        for (int j = 0; j < 4; ++j) {
            if (!(r.valueMask & (1 << j)) || j >= 3)
                continue;
            const std::string v = formatValue(r.values[j], j == 2 ? 2 : precision);
            float vx = x + nameWidth + j * fieldWidth + std::trunc(fieldWidth - plusWidth - textWidth(v.c_str()));
            if (r.indent)
                vx += plusWidth;
            drawText(vx, rowY, v.c_str());
        }
    }
    freeReport(rep);
    if (cull)
        glEnable(GL_CULL_FACE);
    if (tex)
        glEnable(GL_TEXTURE_2D);
}

void drawGraph(float x, float y, float xStep, float yScale)
{
    ZoneScope zs(g_graphZone);
    State& st = state();
    for (size_t zi = 0; zi < st.zones.size(); ++zi) {
        const std::vector<float>& row = st.zoneHistory[zi];
        uint32_t h = 0x55555555u;
        for (const char* c = st.zones[zi]->name; *c; ++c)
            h = ((h << 5) | (h >> 27)) + static_cast<unsigned char>(*c);
        const uint32_t d = (h + (h >> 8)) & 0xFF;
        glColor3ub(static_cast<GLubyte>(((d * 37) & 127) + 80), static_cast<GLubyte>(((d * 59) & 127) + 80),
                   static_cast<GLubyte>(((d * 45) & 127) + 80));
        int start = 0, end = kHistory - 1;
        auto at = [&](int i) { return row[(st.historyIndex + i) % kHistory]; };
        while (start < kHistory && at(start) < 0.0002f)
            ++start;
        while (end >= start && at(end) < 0.0002f)
            --end;
        glBegin(GL_LINE_STRIP);
        for (int i = start; i <= end; ++i)
            glVertex2f(x + i * xStep, y + at(i) * yScale * 1000.0f);
        glEnd();
    }
    if (st.frameOffset != 0) {
        glColor4f(1, 1, 1, 0.5f);
        const float fx = x + (kHistory - 1 - st.frameOffset) * xStep;
        glBegin(GL_LINES);
        glVertex2f(fx, y);
        glVertex2f(fx, y + 1000.0f * yScale * 0.05f);
        glEnd();
    }
}

} // namespace Profiler
