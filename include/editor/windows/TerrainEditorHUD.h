#pragma once
// The terrain-set editor's tool bar: one button per terrain action, two information lines and
// Save, Save As and Close. Every button's click forwards to one operation of its owner; the bar
// holds no terrain data. The owner shows, hides, titles and disables it as any window (disabled,
// no button reacts). Its File Size and Build Time lines never change.

#include "editor/EditorComponents.h"
#include "editor/windows/ToolWindowPanels.h"
#include "ui/dialogs/MasterModifierHUD.h"

#include "frostgui/core/Button.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <memory>

namespace editorui {

class TerrainEditorHUD : public Frost::FrameWindow {
  public:
    // The buttons in member order.
    enum ButtonId {
        AddNoise,
        Erosion,
        Meshes,
        Filter,
        Fractal,
        DetailNoise,
        Contour,
        PostProcess,
        Global,
        Collision,
        Save,
        SaveAs,
        Close,
        ButtonCount
    };

    // Built hidden and not registered; at (screen width - 320, screen height - 400).
    explicit TerrainEditorHUD(EditorTerrain* owner);
    ~TerrainEditorHUD() override = default;

    // While disabled the bar itself takes the pointer, so no button under it reacts.
    Frost::Window* windowAt(const Frost::Vector2& point) override;

    Frost::Button& button(ButtonId id) { return buttons_[id]; }
    Frost::StaticText& fileSizeText() { return fileSize_; }
    Frost::StaticText& buildTimeText() { return buildTime_; }
    // Built, never shown.
    Frost::MasterModifierHUD& modifierWindow() { return *modifierWindow_; }

  protected:
    // Shown from the menu or after another editor window, the bar comes up above the others.
    void onShow() override
    {
        bringToFront();
        Frost::FrameWindow::onShow();
    }

  private:
    void onClick(ButtonId id);

    EditorTerrain* owner_;
    std::unique_ptr<Frost::MasterModifierHUD> modifierWindow_;
    Frost::Button buttons_[ButtonCount] = {{nullptr, "Add Noise"}, {nullptr, "Erosion"},      {nullptr, "Meshes"},
                                           {nullptr, "Filter"},    {nullptr, "Fraktal"},      {nullptr, "BDetailNoise"},
                                           {nullptr, "BCountour"}, {nullptr, "BPostProcess"}, {nullptr, "BGlobal"},
                                           {nullptr, "NX b"},      {nullptr, "Save"},         {nullptr, "Save As"},
                                           {nullptr, "Close"}};
    Frost::StaticText fileSize_{nullptr, "File Size: "};
    Frost::StaticText buildTime_{nullptr, "Build Time: "};
    ToolWindowPanels panels_;
    // One forwarder per button (the toolkit's signals carry no argument).
    struct Forwarder : Frost::SlotHolder {
        TerrainEditorHUD* bar = nullptr;
        ButtonId id = AddNoise;
        void onClick() { bar->onClick(id); }
    };
    Forwarder forwarders_[ButtonCount];
};

} // namespace editorui
