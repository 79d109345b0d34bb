#pragma once
// The base of a frameless bar that spans the screen's width at its top and holds rows of
// buttons. It prepares the frame (rows x (rowHeight + gap) high), and an empty panel with a grid
// layouter; a derived bar sets the grid, adds its buttons to the panel, makes the panel the
// client window and calls layoutClient. The bar starts hidden, is not movable and is not
// registered with the window manager; showing raises it without a fade-in, hiding runs the
// frame's fade-out when its look has one.

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"

#include <memory>

namespace Frost {

class MasterToolBar : public FrameWindow {
  public:
    MasterToolBar(float rows, float rowHeight, float gap);
    ~MasterToolBar() override;

    void onShow() override;

    float getBarHeight() const { return barHeight; }

  protected:
    std::unique_ptr<Panel> panel;
    ComplexGridLayouter* layouter = nullptr; // owned by the panel
    int screenWidth = 0;
    int screenHeight = 0;
    float rowHeight;
    float barHeight;
    float gap;
    float rows;
};

} // namespace Frost
