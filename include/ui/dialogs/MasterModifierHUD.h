#pragma once
// The editor's object modifier: a small movable window with the commands Add, Modify, Delete,
// Cursor, Ok and Cancel and the switches Pos, Rot and Scale. Each switch opens, just below the
// window, a frameless sub-window with three labelled spin boxes (position X, Y, Z; rotation Yaw,
// Pitch, Roll; size Width, Height, Depth); a fourth one (BottomR, TopR, Scale) is shown by the
// owner below the position sub-window.
//
// Commands only emit their signal, once per press of the mouse button, on the press itself.
// Every change of a spin box stores its value and emits the group's three stored values. The
// owner constructs the window, calls build once (which registers the window and its sub-windows
// with the window manager, hidden), connects to the signals, sets ranges and shows it.
// The sub-windows do not follow a drag of the window; they are placed anew at each switch.

#include "ui/dialogs/PressButton.h"
#include "ui/widgets/QbSpinBox.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <array>
#include <memory>
#include <string>

namespace Frost {

class MasterModifierHUD : public FrameWindow {
  public:
    // The groups in table order; the index of a group's sub-window, panel, boxes and values.
    enum Group { PositionGroup = 0, RotationGroup = 1, SizeGroup = 2, RadiusGroup = 3, GroupCount = 4 };
    using Values = std::array<float, 3>;

    MasterModifierHUD();
    // Unregisters the sub-windows and the window, then everything it made goes.
    ~MasterModifierHUD() override;

    Signal0 cursorClicked, deleteClicked, modifyClicked, addClicked, okClicked, cancelClicked;
    // An arrow of any spin box was released.
    Signal0 stepReleased;
    Signal3<float, float, float> positionChanged, rotationChanged, sizeChanged, radiiChanged;

    void build();

    // Minimum and maximum of the first, second and third box of the group. A new range need not
    // overlap the old one; each must have its minimum below its maximum.
    void setPositionRange(int min1, int max1, int min2, int max2, int min3, int max3);
    void setRotationRange(int min1, int max1, int min2, int max2, int min3, int max3);
    void setSizeRange(int min1, int max1, int min2, int max2, int min3, int max3);
    void setRadiusRange(int min1, int max1, int min2, int max2, int min3, int max3);
    // True enables a box, false disables it (greyed, ignoring input).
    void configurePositionBoxes(bool first, bool second, bool third);
    void configureRotationBoxes(bool first, bool second, bool third);
    void configureSizeBoxes(bool first, bool second, bool third);
    void configureRadiusBoxes(bool first, bool second, bool third);

    // Store values only; the boxes change with the matching update call, which sets each box to
    // its stored value truncated to an integer (each box then reports its change).
    void setPosition(float x, float y, float z) { values_[PositionGroup] = {x, y, z}; }
    void setRotation(float yaw, float pitch, float roll) { values_[RotationGroup] = {yaw, pitch, roll}; }
    void setSize(float width, float height, float depth) { values_[SizeGroup] = {width, height, depth}; }
    void updatePositionBoxes() { updateBoxes(PositionGroup); }
    void updateRotationBoxes() { updateBoxes(RotationGroup); }
    void updateSizeBoxes() { updateBoxes(SizeGroup); }
    // Read the boxes, store and return their values.
    Values getPosition() { return readBoxes(PositionGroup); }
    Values getRotation() { return readBoxes(RotationGroup); }
    Values getSize() { return readBoxes(SizeGroup); }
    // The values the radius boxes last reported (the boxes are not read).
    Values getRadii() const { return values_[RadiusGroup]; }

    void showPositionPanel();
    void showExtraPanel();
    void hideExtraPanel();
    // The window and every sub-window.
    void hide();
    void setWidth(int value) { width = static_cast<float>(value); }

    // Null before build.
    FrameWindow* subWindow(Group group) const { return groups_[group].window.get(); }
    FrameWindow* positionWindow() const { return subWindow(PositionGroup); }
    FrameWindow* rotationWindow() const { return subWindow(RotationGroup); }
    FrameWindow* sizeWindow() const { return subWindow(SizeGroup); }
    FrameWindow* radiusWindow() const { return subWindow(RadiusGroup); }
    QbSpinBox* spinBox(Group group, int index) const { return groups_[group].boxes[index].get(); }
    enum Command { Ok = 0, Cancel, Add, Modify, Delete, Cursor, Pos, Scale, Rot, CommandCount };
    PressButton* button(Command command) const { return buttons_[command].get(); }

  private:
    // Forwards one spin box's signals with the box's place.
    struct BoxSlot : SlotHolder {
        MasterModifierHUD* hud = nullptr;
        int group = 0;
        int index = 0;
        void onValue(int value) { hud->onBoxChanged(group, index, value); }
        void onArrowReleased() { hud->stepReleased.emit(); }
    };
    struct GroupParts {
        std::unique_ptr<FrameWindow> window;
        std::unique_ptr<Panel> panel;
        std::array<std::unique_ptr<StaticText>, 3> labels;
        std::array<std::unique_ptr<QbSpinBox>, 3> boxes;
        std::array<BoxSlot, 3> slots;
    };

    void onBoxChanged(int group, int index, int value);
    void emitGroup(int group);
    void setRange(Group group, const std::array<int, 6>& limits);
    void configure(Group group, bool first, bool second, bool third);
    void updateBoxes(Group group);
    Values readBoxes(Group group);
    void placeBelow(FrameWindow& subWindow);
    void openOnly(Group group);

    void onCursor() { cursorClicked.emit(); }
    void onDelete() { deleteClicked.emit(); }
    void onModify() { modifyClicked.emit(); }
    void onAdd() { addClicked.emit(); }
    void onOk() { okClicked.emit(); }
    void onCancel() { cancelClicked.emit(); }
    void onPos() { openOnly(PositionGroup); }
    void onScale() { openOnly(SizeGroup); }
    void onRot() { openOnly(RotationGroup); }

    std::unique_ptr<Panel> buttonPanel, groupPanel, mainPanel;
    std::array<std::unique_ptr<PressButton>, CommandCount> buttons_;
    std::array<GroupParts, GroupCount> groups_;
    std::array<Values, GroupCount> values_{};
    float width = 150.0f;
    float height = 150.0f;
    float rowHeight = 30.0f;
    float spacing = 2.0f;
    float subWindowHeight = 100.0f;
};

} // namespace Frost
