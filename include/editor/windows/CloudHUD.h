#pragma once
// The cloud window of the world editor, with its list window and the generator's distribution
// window. The cloud window holds the mode buttons (Shape, Modify, Delete, Cursor), the value kind
// (Pos, Scale, Rot: one value panel of three spin boxes shown at a time) and Ok and Cancel; the
// list window beside it lists shape presets or the world's clouds and acts on the chosen one
// (Drop, Gen, Hide); Gen opens the distribution window, whose ok runs the cloud generator.
// Every spin box change reaches the world editor at once. Built hidden; the owner registers the
// cloud window and calls shutDown before deleting it. Main thread only.

#include "editor/WorldWindows.h"
#include "editor/windows/CloudGenerator.h"
#include "ui/dialogs/PressButton.h"
#include "ui/widgets/QbSpinBox.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <functional>
#include <memory>

namespace editorui {

// What the generator needs of the running game; each may be empty.
struct CloudGeneratorServices {
    // The terrain to scatter over (null: none).
    std::function<std::unique_ptr<CloudGround>()> ground;
    // The size of a preset's shape box; false when there is no such preset.
    std::function<bool(int shape, Point3D& extent)> shapeExtent;
    // The number of shape presets.
    std::function<int()> presetCount;
    // The debug view's markers: cleared and switched on before a run, one added per cloud.
    std::function<void()> clearMarkers;
    std::function<void(const CloudMarker&)> addMarker;
};
// The services of the running game: its terrain, the cloud shape library and the editor's
// debug entity.
CloudGeneratorServices gameCloudGeneratorServices();

class CloudHUD : public Frost::FrameWindow, public CloudWindow {
  public:
    enum ButtonId { Pos, Scale, Rot, Ok, Cancel, Shape, Modify, Delete, Cursor, Drop, Gen, Hide, ButtonCount };
    enum FieldId { X, Y, Z, Pitch, Roll, Yaw, H, W, D, FieldCount };
    enum ValuePanel { PositionPanel, RotationPanel, ScalePanel };

    static constexpr float kWidth = 180.0f, kHeight = 290.0f;
    static constexpr float kListSize = 200.0f;
    static constexpr float kListGap = 5.0f;

    explicit CloudHUD(WorldWindowOwner* owner, CloudGeneratorServices services = {});
    ~CloudHUD() override;

    // ---- CloudWindow ----
    Frost::FrameWindow* frame() override { return this; }
    void setVisible(bool visible) override;
    void clearList() override;
    void addListEntry(const std::string& text) override;
    // Stored; a visible field takes the value (truncated) and passes it on as a user's change.
    void setPositionFields(float x, float y, float z) override;
    void setRotationFields(float pitch, float roll, float yaw) override;
    void hideListWindow() override { showListWindow(false); }
    // The list and distribution windows leave the window manager (once).
    void shutDown() override;

    // Showing turns the editor's box drop mode on; no fade.
    void onShow() override;
    // No fade-out either: a fade-out never answered by a fade-in would leave the window drawn
    // invisible the next time it is shown.
    void onHide() override {}
    void showListWindow(bool visible);

    Frost::PressButton& button(ButtonId id) { return buttons_[id]; }
    Frost::QbSpinBox& spinBox(FieldId id) { return *spinBoxes_[id]; }
    Frost::StaticText& label(FieldId id) { return labels_[id]; }
    Frost::FrameWindow& listWindow() { return *listWindow_; }
    Frost::ListBox& listBox() { return *listBox_; }
    NoiseDistributionHUD& distributionWindow() { return *distribution_; }
    ValuePanel valuePanel() const { return valuePanel_; }
    int generatorShape() const { return generatorShape_; }

  private:
    struct ButtonForwarder : Frost::SlotHolder {
        CloudHUD* hud = nullptr;
        ButtonId id = Pos;
        void onPress() { hud->onButton(id); }
    };
    struct FieldForwarder : Frost::SlotHolder {
        CloudHUD* hud = nullptr;
        FieldId id = X;
        void onChange(int value) { hud->onField(id, value); }
    };
    struct DistributionSlots : Frost::SlotHolder {
        CloudHUD* hud = nullptr;
        void onOk() { hud->runGenerator(); }
        void onHide() { hud->distribution_->hide(); }
    };

    void buildDistributionWindow();
    void buildListWindow();
    void buildCloudWindow();
    void onButton(ButtonId id);
    void onField(FieldId id, int value);
    void chooseValuePanel(ValuePanel panel);
    void openList(ButtonId mode);
    void openGenerator();
    void runGenerator();
    void onSelect(int index);
    void layoutPanels();

    WorldWindowOwner* owner_;
    CloudGeneratorServices services_;
    std::unique_ptr<NoiseDistributionHUD> distribution_;
    std::unique_ptr<Frost::FrameWindow> listWindow_;
    std::unique_ptr<Frost::Panel> listPanel_;
    std::unique_ptr<Frost::ListBox> listBox_;
    std::unique_ptr<Frost::Panel> mainPanel_, modePanel_, kindPanel_, buttonBar_;
    std::unique_ptr<Frost::Panel> valuePanels_[3];
    Frost::PressButton buttons_[ButtonCount] = {
        Frost::PressButton("Pos"),    Frost::PressButton("Scale"),  Frost::PressButton("Rot"),
        Frost::PressButton("Ok"),     Frost::PressButton("Cancel"), Frost::PressButton("Shape"),
        Frost::PressButton("Modify"), Frost::PressButton("Delete"), Frost::PressButton("Cursor"),
        Frost::PressButton("Drop"),   Frost::PressButton("Gen"),    Frost::PressButton("Hide")};
    Frost::StaticText labels_[FieldCount] = {{nullptr, "X"},     {nullptr, "Y"},    {nullptr, "Z"},
                                             {nullptr, "Pitch"}, {nullptr, "Roll"}, {nullptr, "Yaw"},
                                             {nullptr, "H"},     {nullptr, "W"},    {nullptr, "D"}};
    std::unique_ptr<Frost::QbSpinBox> spinBoxes_[FieldCount];
    ButtonForwarder buttonForwarders_[ButtonCount];
    FieldForwarder fieldForwarders_[FieldCount];
    DistributionSlots distributionSlots_;
    struct ListSlots : Frost::SlotHolder {
        CloudHUD* hud = nullptr;
        void onSelect(int index) { hud->onSelect(index); }
    };
    ListSlots listSlots_;

    // x, y, z, pitch, roll, yaw, height, width, depth as last set.
    float values_[FieldCount] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    ValuePanel valuePanel_ = PositionPanel;
    int generatorShape_ = 0;
    // The list shows the shape presets (the editor fills them on opening and after Shape), not
    // the world's clouds: only then is an entry's index a preset for the generator.
    bool listShowsPresets_ = true;
    bool shutDown_ = false;
};

} // namespace editorui
