// The on-screen profiler report and graph (immediate-mode GL).
#include "utils/ProfilerInternal.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Profiler {

namespace {

// The two zones that draw and drawGraph open on entry, so the profiler's own drawing is recorded
// under these names.
Zone g_drawZone("iprof_draw");
Zone g_graphZone("iprof_draw_graph");

// Uses the current colour. A negative line spacing puts y1 above y0 and flips the winding, which
// still shows because draw has face culling off.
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

// Takes one report, paints all the row strips, then writes the header and rows over them. The
// header sits at y and row i at y + (i + 1) * lineSpacing, so the sign of lineSpacing decides
// which way the list grows.
void draw(int x, int y, int width, int height, int lineSpacing, int precision, const DrawTextFn& drawText,
          const TextWidthFn& textWidth)
{
    Node* cache = emptyNode();
    ScopedZone zone(g_drawZone, cache);
    precision = std::clamp(precision, 1, 4);
    // Remembered so that the end of the function turns back on only what was on before.
    const bool cull = glIsEnabled(GL_CULL_FACE), tex = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);

    Report* rep = createReport();
    const float fieldWidth = textWidth("55555.55");
    // The name column gets what three value columns leave: width 400 with fields of 60 gives 220.
    const float nameWidth = width - 3 * fieldWidth;
    const float plusWidth = textWidth("+");
    // The row limit needs the size of a step, not its direction; a spacing of 0 skips the limit
    // and so the division.
    const int spacing = std::abs(lineSpacing);
    int rows = rep->numRecords;
    if (spacing > 0 && rows > height / spacing)
        rows = height / spacing;
    // Scrolls just far enough to keep the highlighted record as the last row: hilight 12 with 10
    // rows gives first = 3, showing records 3 to 12.
    int first = 0;
    if (rep->hilight >= rows)
        first = rep->hilight - rows + 1;

    // Strip 0 is the header, so strip i belongs to record first + i - 1 and the loop runs up to
    // and including rows.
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
        // Names longer than the buffer are cut by snprintf. The temporary string behind the prefix
        // lives until the call returns, so its c_str() stays valid.
        if (r.number)
            std::snprintf(text, sizeof text, "%s%s (%d)", r.prefix ? std::string(1, r.prefix).c_str() : "",
                          r.name.c_str(), r.number);
        else
            std::snprintf(text, sizeof text, "%s%s", r.prefix ? std::string(1, r.prefix).c_str() : "", r.name.c_str());
        // Indents by one space width per level; rows without a plus-like prefix move on by the
        // width of a plus to keep the names in line.
        float tx = x + textWidth(" ") * r.indent + plusWidth / 2;
        if (!r.prefix || r.prefix == '!')
            tx += plusWidth;
        const double h = std::clamp(r.heat, 0.0, 1.0);
        if (r.prefix == '!') {
            glColor4f(1.0f, 0.5f, 0.5f, 1.0f);
        } else {
            if (h >= 0.5) {
                // A yellow copy goes underneath, offset by one pixel, with alpha rising from 0 at
                // heat 0.5 to 0.5 at heat 1.
                glColor4f(float(0.5 * h + 0.5), float(0.5 * h + 0.5), 0.0f, float(h - 0.5));
                drawText(tx + 2, rowY - 1, text);
            }
            // Blends from green at heat 0, (0.15, 0.9, 0.15), to nearly white at heat 1, (1, 1,
            // 0.9).
            glColor4f(float(0.15 + 0.85 * h), float(0.9 + 0.1 * h), float(0.15 + 0.75 * h), 1.0f);
        }
        drawText(tx + 1, rowY, text);
        for (int j = 0; j < 4; ++j) {
            // Bit j of valueMask says whether column j has a value; a cleared bit leaves the cell
            // blank.
            if (!(r.valueMask & (1 << j)) || j >= 3)
                continue;
            const std::string v = formatValue(r.values[j], j == 2 ? 2 : precision);
            // Right-aligns the value, leaving room for a plus. With field 60, plus 7 and text 30
            // the offset is 23; an indented row shifts by 7 more and ends at the field's edge.
            float vx = x + nameWidth + j * fieldWidth + std::trunc(fieldWidth - plusWidth - textWidth(v.c_str()));
            if (r.indent)
                vx += plusWidth;
            drawText(vx, rowY, v.c_str());
        }
    }
    // The rows above refer into the report, so it is freed only after the last one is drawn.
    freeReport(rep);
    if (cull)
        glEnable(GL_CULL_FACE);
    if (tex)
        glEnable(GL_TEXTURE_2D);
}

void drawGraph(float x, float y, float xStep, float yScale)
{
    Node* cache = emptyNode();
    ScopedZone zone(g_graphZone, cache);
    State& st = state();
    for (size_t zi = 0; zi < st.zones.size(); ++zi) {
        const std::vector<float>& row = st.zoneHistory[zi];
        // Hashes the name with a rotate by 5 bits per character, so a zone keeps its colour from
        // frame to frame without storing one.
        uint32_t h = 0x55555555u;
        for (const char* c = st.zones[zi]->name; *c; ++c)
            h = ((h << 5) | (h >> 27)) + static_cast<unsigned char>(*c);
        const uint32_t d = (h + (h >> 8)) & 0xFF;
        // Each channel falls between 80 and 207, which keeps every line bright enough to see.
        glColor3ub(static_cast<GLubyte>(((d * 37) & 127) + 80), static_cast<GLubyte>(((d * 59) & 127) + 80),
                   static_cast<GLubyte>(((d * 45) & 127) + 80));
        int start = 0, end = kHistory - 1;
        // The history is a ring: i = 0 reads the slot at historyIndex and later ones wrap round at
        // kHistory.
        auto at = [&](int i) { return row[(st.historyIndex + i) % kHistory]; };
        // Cuts near-zero samples off both ends. If all are below the limit, start reaches
        // kHistory, the second loop stops at once and the strip stays empty.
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
        // Offsets count back from the right end: frameOffset 3 puts the marker three steps left of
        // the last sample.
        const float fx = x + (kHistory - 1 - st.frameOffset) * xStep;
        glBegin(GL_LINES);
        glVertex2f(fx, y);
        glVertex2f(fx, y + 1000.0f * yScale * 0.05f);
        glEnd();
    }
}

} // namespace Profiler
