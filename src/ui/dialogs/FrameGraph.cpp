/*
 * Shows the profiler's table in a movable window, with a combo box that picks the view. draw()
 * paints the frame and then has Profiler::draw() lay out the table, handing it callbacks that draw
 * and measure text. Windows of this class share one font renderer, and the report mode is set
 * through static Profiler calls, so building a new window puts it back to the first view.
 */
#include "ui/dialogs/FrameGraph.h"

#include "utils/Log.h"

#include "ui/dialogs/DialogSkins.h"

#include "services/GlobalMessageDatabase.h"
#include "utils/Profiler.h"

#include "frostgui/services/Font.h"

#include <cstdio>

using namespace Frost::dialogs;

namespace Frost {

namespace {

constexpr int kProfilerFontHeight = 10;
constexpr int kLineSpacing = 18;
constexpr int kPrecision = 2;
constexpr int kViewCount = 4;
// The position in this list is the mode number given to Profiler::setReportMode(), so the order
// matters.
const char* const kViewNames[kViewCount] = {"self time", "hierarchy time", "call graph", "call graph descendents"};

TextRenderer* gRenderer = nullptr;

} // namespace

FrameGraph::FrameGraph() : FrameWindow(Rectangle(10, 10, 500, 580), nullptr, "")
{
    // The frame draws its title as byte-pair text.
    setText(GlobalMessageDatabase::toUnicode("FrameGraph"));
    enableMoving();
    loadLook(kHudSkin, "framedwindow");

    panel = std::make_unique<Panel>(Rectangle(10, 10, 200, 200), this, "");
    panel->loadLook(kHudSkin, "panel_neutral");
    setClientWindow(panel.get());
    layoutClient();

    viewBox = std::make_unique<ComboBox>(panel.get(), Rectangle(5, 5, 150, 30));
    viewBox->textChanged.connect(this, &FrameGraph::onViewChanged);
    for (const char* name : kViewNames)
        viewBox->addString(GlobalMessageDatabase::toUnicode(name));
    panel->addChildWindow(viewBox.get());
    panel->layouter()->layout(panel.get());

    // A failed attempt leaves the pointer null, so the next window built tries again.
    if (!gRenderer) {
        try {
            gRenderer = Font::getTextRenderer(kProfilerFont, kProfilerFontHeight);
        } catch (const std::exception& e) {
            // Without the font the window still works; the table is not drawn.
            logOutput(LOG_ERROR, "FrameGraph: the profiler font cannot be opened: %s\n", e.what());
        }
    }
    Profiler::setReportMode(0);
}

FrameGraph::~FrameGraph()
{
    // The frame lets go of the panel before it is destroyed, and the combo box goes before the
    // panel it is a child of.
    setClientWindow(nullptr);
    viewBox.reset();
    panel.reset();
}

TextRenderer* FrameGraph::sharedRenderer()
{
    return gRenderer;
}

Rectangle FrameGraph::profilerArea() const
{
    // Keeps 5 pixels free at either side and 60 at the top: a 490 by 570 window at (10, 10) gives
    // a 480 by 510 area at (15, 70).
    const Vector2 p = position();
    const Vector2 s = size();
    return Rectangle::fromSize(p.x + 5, p.y + 60, s.x - 10, s.y - 60);
}

void FrameGraph::draw()
{
    FrameWindow::draw();
    const Rectangle area = profilerArea();
    Profiler::draw(
        static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width), static_cast<int>(area.height),
        kLineSpacing, kPrecision, [this](float x, float y, const char* text) { drawText(x, y, text); },
        [this](const char* text) { return textWidth(text); });
}

void FrameGraph::drawText(float x, float y, const char* text)
{
    if (gRenderer)
        gRenderer->render(GlobalMessageDatabase::toUnicode(text), Rectangle(x, y + 2, x + 400, y + 50), false, 0, 0);
}

float FrameGraph::textWidth(const char* text)
{
    return gRenderer ? gRenderer->textWidth(GlobalMessageDatabase::toUnicode(text)) : 0.0f;
}

void FrameGraph::onViewChanged(const std::string&)
{
    // An index outside the four views leaves the mode unchanged.
    const int view = viewBox->selectedIndex();
    if (view >= 0 && view < kViewCount)
        Profiler::setReportMode(view);
}

} // namespace Frost
