/*
 * Shows two status lines, one above the other, in a strip near the bottom of the screen. The
 * constructor already makes both texts, so setTexts() works before build(), which adds the panel,
 * the looks and the grid and returns at once when called again.
 */
#include "ui/screens/PushRiderTutorialHUD.h"

#include "ui/screens/ScreenSupport.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

using namespace Frost;
using namespace screens;

PushRiderTutorialHUD::PushRiderTutorialHUD()
    : FrameWindow(Rectangle(300, 0, 600, 280), nullptr, ""), upper_(std::make_unique<StaticText>(nullptr, "")),
      lower_(std::make_unique<StaticText>(nullptr, ""))
{
}

PushRiderTutorialHUD::~PushRiderTutorialHUD()
{
    // Taken apart from the outside in: the manager lets go of the window, the frame of its client,
    // and the panel goes before the texts placed on it.
    WindowManager::instance()->removeWindow(this);
    setClientWindow(nullptr);
    panel_.reset();
    upper_.reset();
    lower_.reset();
}

void PushRiderTutorialHUD::build()
{
    if (panel_)
        return;
    // 1.-3. The frame, the grey panel and the two large status texts.
    loadLook(kHudSkin, "framelesswindow");
    enableMoving();
    panel_ = std::make_unique<Panel>(Rectangle(0, 0, 300, 400), this, "");
    panel_->loadLook(kHudSkin, "panel_grey");
    upper_->loadLook(kHudElements, "text_status_large");
    lower_->loadLook(kHudElements, "text_status_large");

    // 4. Across the bottom of the screen.
    const Vector2 screen = screenSize();
    // Leaves 5% of the height free below: on a screen 1000 high the strip ends at 950.
    setPosition(Vector2(0.0f, 0.95f * screen.y - kHeight));
    setSize(Vector2(screen.x, kHeight));

    // 5. One row height given: the lower line takes what remains.
    ComplexGridLayouter& grid = giveGrid(*panel_, {screen.x}, {kUpperRowHeight});
    addCell(*panel_, *upper_, 0, 0);
    addCell(*panel_, *lower_, 0, 1);

    // 6.
    enableMoving();
    putOnScreen(*this, *panel_, grid);
}

void PushRiderTutorialHUD::setTexts(const std::string& upper, const std::string& lower)
{
    upper_->setText(screenText(upper));
    lower_->setText(screenText(lower));
}
