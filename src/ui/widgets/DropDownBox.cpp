/*
 * A button that opens a popup list of further buttons beneath itself. Choices are collected first
 * and laid out as one column by build, which has to run again before a later choice appears. The
 * box owns the choices, the popup frame and its panel, while the window manager and the panel are
 * handed plain pointers, so teardown order matters. Presses on the box and on a choice both lead
 * to toggle.
 */
#include "ui/widgets/DropDownBox.h"

#include "WidgetSupport.h"

#include "frostgui/core/WindowManager.h"

using namespace Frost;

DropDownBox::DropDownBox()
    : Button(nullptr, "", nullptr), popup_(std::make_unique<FrameWindow>(Rectangle(), nullptr, ""))
{
    popup_->loadLook(skinFile_, "framelesswindow");
    WindowManager::instance()->addWindow(popup_.get());
    popup_->hide();
    pressed.connect(this, &DropDownBox::toggle);
}

DropDownBox::~DropDownBox()
{
    WindowManager* wm = WindowManager::instance();
    wm->bringToFront(nullptr);
    // The frame lets go of the panel, and the window manager of the frame, before either is
    // destroyed.
    popup_->setClientWindow(nullptr);
    popupPanel_.reset();
    wm->removeWindow(popup_.get());
    popup_.reset();
    choices_.clear();
}

int DropDownBox::addChoice(const std::string& caption)
{
    auto choice = std::make_unique<Button>(nullptr, caption, nullptr);
    choice->loadLook(skinFile_, choiceLook_);
    choice->pressed.connect(this, &DropDownBox::toggle);
    choices_.push_back(std::move(choice));
    // The index is also the choice's row in the popup: the first choice gets 0.
    return static_cast<int>(choices_.size()) - 1;
}

void DropDownBox::build()
{
    const Vector2 p = position(), s = size();
    const int n = static_cast<int>(choices_.size());

    popup_->setClientWindow(nullptr);
    popup_->layoutClient();
    popupPanel_.reset(); // its layouter goes with it
    popupLayouter_ = new ComplexGridLayouter(Vector2(2.0f, 2.0f));
    popupPanel_ = std::make_unique<Panel>(Rectangle(), nullptr, "");
    popupPanel_->loadLook(skinFile_, "panel_neutral");
    popupPanel_->setLayouter(popupLayouter_);

    popupLayouter_->setColumnWidths({s.x});
    popupLayouter_->setRowHeights(std::vector<float>(static_cast<std::size_t>(n), float(kRowHeight)));
    popupPanel_->setSize(Vector2(s.x, float(n * kRowHeight)));
    for (int i = 0; i < n; ++i)
        popupPanel_->addChildWindow(choices_[static_cast<std::size_t>(i)].get(), ComplexGridCellInfo::at(0, i));
    popupLayouter_->layout(popupPanel_.get());

    popup_->setSize(Vector2(s.x + kPopupMargin, float(n * kRowHeight + 2 * kPopupMargin)));
    popup_->setPosition(Vector2(p.x, p.y + s.y + kPopupGap));
    popup_->setClientWindow(popupPanel_.get());
    popup_->layoutClient();
}

void DropDownBox::toggle()
{
    WindowManager* wm = WindowManager::instance();
    // A popup still fading out counts as closed, so a press during the fade opens it again.
    if (widgets::isShown(*popup_)) {
        popup_->hide();
        wm->bringToFront(this);
    } else {
        popup_->show();
        wm->bringToFront(popup_.get());
    }
}

void DropDownBox::hideAll()
{
    popup_->hide();
    hide();
}

void DropDownBox::unregisterPopup()
{
    WindowManager::instance()->removeWindow(popup_.get());
}
