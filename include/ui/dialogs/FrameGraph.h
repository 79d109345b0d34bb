#pragma once
// A movable window that hosts the profiler's table: the profiler draws its rows inside the frame
// through the window's two text callbacks, and a drop-down box above them picks the view
// ("self time", "hierarchy time", "call graph", "call graph descendents"). Constructing one
// switches the profiler to the self-time view, which writes its report file once. All frame
// graphs share one 10-pixel "arial.ttf" renderer, taken by the first and kept for the run.

#include "frostgui/core/ComboBox.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"

#include <memory>

namespace Frost {

class TextRenderer;

class FrameGraph : public FrameWindow {
  public:
    FrameGraph();
    ~FrameGraph() override;

    Vector2 defaultSize() const override { return Vector2(400, 580); }
    // The frame and its client, then the profiler's table in profilerArea().
    void draw() override;

    // Where the profiler draws: 5 pixels in from the left and right, 60 below the top (the title
    // and the view box stay clear).
    Rectangle profilerArea() const;
    void drawText(float x, float y, const char* text);
    float textWidth(const char* text);

    ComboBox& views() { return *viewBox; }
    // The renderer every frame graph draws with (null before the first one).
    static TextRenderer* sharedRenderer();

  private:
    void onViewChanged(const std::string& text);

    std::unique_ptr<Panel> panel;
    std::unique_ptr<ComboBox> viewBox;
};

} // namespace Frost
