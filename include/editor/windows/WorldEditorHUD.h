#pragma once
// The world editor's window: the current world's name in its caption, buttons that open the
// asset editor, the cloud window and the weather window, show or hide the world's content, save
// the world and close the window, and three information lines. Each button acts once per press
// of the mouse button and calls one operation of its owner; the window holds no world data.
// While disabled (a Save As name being asked for) it stays visible, greyed, and no button reacts.

#include "editor/WorldWindows.h"
#include "editor/windows/ToolWindowPanels.h"
#include "ui/dialogs/PressButton.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <memory>

namespace editorui {

class WorldEditorHUD : public Frost::FrameWindow, public WorldEditorWindow {
  public:
    // The buttons in member order.
    enum ButtonId { AddAsset, AddCloud, ShowWorld, Weather, Save, SaveAs, Close, ButtonCount };
    enum InfoId { Races, Terrain, Assets, InfoCount };

    // Built hidden and not registered; at (screen width - 240, screen height - 220).
    explicit WorldEditorHUD(WorldWindowOwner* owner);
    ~WorldEditorHUD() override = default;

    // While disabled the window itself takes the pointer, so no button under it reacts.
    Frost::Window* windowAt(const Frost::Vector2& point) override;

    // ---- WorldEditorWindow ----
    Frost::FrameWindow* frame() override { return this; }
    void setVisible(bool visible) override;
    void setCaption(const std::string& caption) override { setText(caption); }
    void setEnabled(bool enabled) override;
    void setSaveEnabled(bool enabled) override;

    Frost::PressButton& button(ButtonId id) { return buttons_[id]; }
    Frost::StaticText& info(InfoId id) { return infos_[id]; }
    // Whether Show World last showed the content (kept across hiding and other worlds).
    bool contentShown() const { return contentShown_; }

  protected:
    // Shown from the menu or after another editor window, it comes up above the others.
    void onShow() override
    {
        bringToFront();
        Frost::FrameWindow::onShow();
    }

  private:
    void onPress(ButtonId id);

    WorldWindowOwner* owner_;
    Frost::PressButton buttons_[ButtonCount] = {Frost::PressButton("Add Asset"),  Frost::PressButton("Add Cloud"),
                                                Frost::PressButton("Show World"), Frost::PressButton("Weather"),
                                                Frost::PressButton("Save"),       Frost::PressButton("Save As"),
                                                Frost::PressButton("Close")};
    Frost::StaticText infos_[InfoCount] = {Frost::StaticText(nullptr, "Races: "),
                                           Frost::StaticText(nullptr, "Terrain: "),
                                           Frost::StaticText(nullptr, "Assets: ")};
    bool contentShown_ = false;
    ToolWindowPanels panels_;
    // One forwarder per button (the toolkit's signals carry no argument).
    struct Forwarder : Frost::SlotHolder {
        WorldEditorHUD* window = nullptr;
        ButtonId id = AddAsset;
        void onPress() { window->onPress(id); }
    };
    Forwarder forwarders_[ButtonCount];
};

} // namespace editorui
