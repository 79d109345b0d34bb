/*
 * Sets up a hidden bar across the top edge of the screen with an empty grid panel, and raises it
 * whenever it is shown.
 */
#include "ui/dialogs/MasterToolBar.h"

#include "ui/dialogs/DialogSkins.h"

#include "frostgui/core/WindowManager.h"

using namespace Frost::dialogs;

namespace Frost {

// The gap is counted for the last row too: two rows of 30 with a gap of 5 make a bar 70 high.
MasterToolBar::MasterToolBar(float rowCount, float heightOfRow, float rowGap)
    : FrameWindow(Rectangle(), nullptr, ""), rowHeight(heightOfRow), barHeight(rowCount * (heightOfRow + rowGap)),
      gap(rowGap), rows(rowCount)
{
    const Vector2 screen = WindowManager::instance()->screenSize();
    screenWidth = static_cast<int>(screen.x);
    screenHeight = static_cast<int>(screen.y);
    setSize(Vector2(static_cast<float>(screenWidth), barHeight));
    setPosition(Vector2(0, 0));
    hide(); // before the look: a bar never shown has no fade-out to run
    loadLook(kEditorSkin, "framelesswindow");
    panel = gridPanel(nullptr, kEditorSkin, "panel_neutral", &layouter);
}

MasterToolBar::~MasterToolBar()
{
    setClientWindow(nullptr);
}

void MasterToolBar::onShow()
{
    raiseWithoutFade(*this);
}

} // namespace Frost
