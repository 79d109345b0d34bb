#pragma once
// The skin files the dialogs load their looks from, and small helpers they share.

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/WindowManager.h"

#include <memory>
#include <vector>

namespace Frost {
namespace dialogs {

#define QB_DIALOG_SKIN_DIR "../Media/skin/data/"
inline const char* const kDefaultSkin = QB_DIALOG_SKIN_DIR "Default.xml";
inline const char* const kEditorSkin = QB_DIALOG_SKIN_DIR "editorskin.xml";
inline const char* const kHudSkin = QB_DIALOG_SKIN_DIR "hudskin.xml";
inline const char* const kSetupSkin = QB_DIALOG_SKIN_DIR "setupclientskin.xml";
inline const char* const kSetupSkin2 = QB_DIALOG_SKIN_DIR "setupclientskin2.xml";
inline const char* const kProfilerFont = QB_DIALOG_SKIN_DIR "arial.ttf";
#undef QB_DIALOG_SKIN_DIR

// A parentless panel with an empty rectangle, a grid layouter with 2-pixel spacing (owned by the
// panel) and the given look.
inline std::unique_ptr<Panel> gridPanel(Window* parent, const char* skin, const char* look,
                                        ComplexGridLayouter** layouter = nullptr)
{
    auto panel = std::make_unique<Panel>(Rectangle(), parent, "");
    auto* grid = new ComplexGridLayouter(Vector2(2.0f, 2.0f));
    panel->setLayouter(grid);
    panel->loadLook(skin, look);
    if (layouter)
        *layouter = grid;
    return panel;
}

inline ComplexGridLayouter& gridOf(Panel& panel)
{
    return static_cast<ComplexGridLayouter&>(*panel.layouter());
}

// Column widths and row heights in one call.
inline void setGrid(Panel& panel, const std::vector<float>& columns, const std::vector<float>& rows)
{
    gridOf(panel).setColumnWidths(columns);
    gridOf(panel).setRowHeights(rows);
}

// Lays the filled panel out and makes it the frame's client, fitted to the client area.
inline void installClient(FrameWindow& frame, Panel& panel)
{
    panel.layouter()->layout(&panel);
    frame.setClientWindow(&panel);
    frame.layoutClient();
}

// A dialog that has been closed stays on the screen, its buttons still taking presses, until its
// fade-out has been drawn (at a slow frame rate, longer): what it offered is no longer on offer.
// A second press in that time (a double click, two presses within one frame) acted again on the
// closed dialog: a new race of the same name made twice.
inline bool isClosing(const FrameWindow& frame)
{
    const CWindowAnimation* animation = frame.animation();
    return animation && animation->isFadingOut();
}

// Showing a dialog raises it and runs no fade-in. A fade-out still running from an earlier hide
// would hide the dialog again when it ends, so it turns round into the frame's fade-in instead.
inline void raiseWithoutFade(FrameWindow& frame)
{
    if (CWindowAnimation* animation = frame.animation(); animation && animation->isFadingOut())
        animation->startFadeIn();
    WindowManager::instance()->bringToFront(&frame);
}

} // namespace dialogs
} // namespace Frost
