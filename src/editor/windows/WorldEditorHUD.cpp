/*
 * A tool window whose buttons start the world editor's actions. A press runs through the button's
 * forwarder to onPress, which calls the matching method of the owner; the window itself keeps no
 * world data, just whether the content is shown. ToolWindowPanels supplies the nested panels and
 * the place on the screen, and the constructor fills their cells before it finishes the layout.
 */
#include "editor/windows/WorldEditorHUD.h"

#include "EditorSkin.h"

#include "editor/windows/FormWindow.h"

namespace editorui {

namespace {

// Captions of the buttons in member order, and of the information lines.
const int kButtonTexts[WorldEditorHUD::ButtonCount] = {1622, 1624, 1623, 1621, 1798, 1697, 1799};
// Indexed like infos_, so the order has to follow the enumerators of the information lines.
const int kInfoTexts[WorldEditorHUD::InfoCount] = {1626, 1625, 1627};
// Show World's caption after the content was shown, and after it was hidden.
constexpr int kShownText = 1623;
constexpr int kHiddenText = 1698;

} // namespace

// The window stands 240 pixels from the right and 220 from the bottom edge of the screen, before
// it is kept on screen. Three button rows of 30 make the button panel 90 high.
WorldEditorHUD::WorldEditorHUD(WorldWindowOwner* owner)
    : Frost::FrameWindow(Frost::Rectangle(300, 90, 600, 390), nullptr, GlobalMessageDatabase::toUnicode("World: ")),
      owner_(owner), panels_(*this, Frost::Vector2(250, 220), 240, 220, 3)
{
    for (int i = 0; i < ButtonCount; ++i) {
        buttons_[i].loadLook(kEditorSkin, "editorbutton");
        forwarders_[i].window = this;
        forwarders_[i].id = static_cast<ButtonId>(i);
        buttons_[i].pressedOnce.connect(&forwarders_[i], &Forwarder::onPress);
    }
    for (Frost::StaticText& text : infos_)
        text.loadLook(kEditorSkin, "text");

    placeIn(*panels_.buttons, buttons_[Weather], 0, 0);
    placeIn(*panels_.buttons, buttons_[AddAsset], 1, 0);
    placeIn(*panels_.buttons, buttons_[AddCloud], 1, 1);
    placeIn(*panels_.buttons, buttons_[ShowWorld], 0, 1);
    placeIn(*panels_.info, infos_[Terrain], 0, 0);
    placeIn(*panels_.info, infos_[Races], 0, 1);
    placeIn(*panels_.info, infos_[Assets], 1, 1);
    placeIn(*panels_.save, buttons_[Save], 0, 0);
    placeIn(*panels_.save, buttons_[SaveAs], 1, 0);
    placeIn(*panels_.save, buttons_[Close], 2, 0);
    // Puts the inner panels into the main one and lays them out, so it has to follow the placing
    // of the buttons and lines. It also leaves the window hidden.
    panels_.finish();

    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i].setText(tableText(kButtonTexts[i]));
    for (int i = 0; i < InfoCount; ++i)
        infos_[i].setText(tableText(kInfoTexts[i]));
}

// While the window is disabled, a hit on one of its buttons is reported as a hit on the window
// itself, so the button is not reached. A miss stays a miss.
Frost::Window* WorldEditorHUD::windowAt(const Frost::Vector2& point)
{
    return blockedWhenDisabled(*this, Frost::FrameWindow::windowAt(point));
}

void WorldEditorHUD::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

void WorldEditorHUD::setEnabled(bool enabled)
{
    if (enabled)
        enable();
    else
        disable();
}

void WorldEditorHUD::setSaveEnabled(bool enabled)
{
    for (ButtonId id : {Save, SaveAs}) {
        if (enabled)
            buttons_[id].enable();
        else
            buttons_[id].disable();
    }
}

void WorldEditorHUD::onPress(ButtonId id)
{
    if (!owner_)
        return;
    switch (id) {
    case AddAsset:
        // Hidden before the owner takes over; nothing in this class brings the window back by
        // itself, that takes a setVisible(true).
        hide();
        owner_->startAssetPlacement();
        break;
    case AddCloud:
        owner_->openCloudWindow();
        break;
    case ShowWorld:
        // contentShown_ follows this button's presses alone. Content shown or hidden by another
        // route does not change it or the caption.
        if (!contentShown_) {
            owner_->showWorldContent();
            buttons_[ShowWorld].setText(tableText(kShownText));
            contentShown_ = true;
        } else {
            buttons_[ShowWorld].setText(tableText(kHiddenText));
            owner_->hideWorldContent();
            contentShown_ = false;
        }
        break;
    case Weather:
        owner_->openWeatherWindow();
        break;
    case Save:
        owner_->saveWorld();
        break;
    case SaveAs:
        owner_->openSaveAsDialog();
        break;
    case Close:
        owner_->resetEnvironment();
        hide();
        break;
    case ButtonCount:
        break;
    }
}

} // namespace editorui
