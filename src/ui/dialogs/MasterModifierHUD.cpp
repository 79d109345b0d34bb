/*
 * Builds an editor panel of command buttons plus four separate windows of three spin boxes each,
 * for position, rotation, size and radii. A change in a box goes through its BoxSlot to
 * onBoxChanged(), which stores the number in values_ and emits the whole group. In the other
 * direction updateBoxes() copies values_ into the boxes, and readBoxes() fetches them back.
 * build() creates and registers all the windows hidden; the range, enabling and show methods skip
 * what does not exist yet. The sub-windows are placed relative to the main one when they are
 * opened.
 */
#include "ui/dialogs/MasterModifierHUD.h"

#include "utils/Log.h"

#include "ui/dialogs/DialogSkins.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

using namespace Frost::dialogs;

namespace Frost {

namespace {

// Indexed by Group, so the rows must stay in the order position, rotation, size, radii, the same
// order as the signals in emitGroup().
const char* const kRowCaptions[MasterModifierHUD::GroupCount][3] = {
    {"X", "Y", "Z"},
    {"Yaw", "Pitch", "Roll"},
    {"Width", "Height", "Depth"},
    {"BottomR", "TopR", "Scale"},
};

// In creation order, matching MasterModifierHUD::Command.
const char* const kCommandCaptions[MasterModifierHUD::CommandCount] = {"Ok",     "Cancel", "Add",   "Modify", "Delete",
                                                                       "Cursor", "Pos",    "Scale", "Rot"};

std::string modifierUnicode(const char* text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

} // namespace

MasterModifierHUD::MasterModifierHUD() : FrameWindow(Rectangle(), nullptr, "Master Modifier")
{
    setText(modifierUnicode("Master Modifier"));
}

MasterModifierHUD::~MasterModifierHUD()
{
    // The window manager was given raw pointers in build(), so the windows are taken out before
    // the members that own them are destroyed. Each also lets go of its client panel first. Before
    // build() there are no sub-windows and the loop does nothing.
    WindowManager* wm = WindowManager::instance();
    for (Group group : {RotationGroup, PositionGroup, SizeGroup, RadiusGroup}) {
        if (FrameWindow* window = subWindow(group)) {
            wm->removeWindow(window);
            window->setClientWindow(nullptr);
        }
    }
    wm->removeWindow(this);
    setClientWindow(nullptr);
}

void MasterModifierHUD::build()
{
    const float w = width, h = height, r = rowHeight, s = spacing, k = subWindowHeight;

    Window::setPosition(Vector2(2, 70));
    Window::setSize(Vector2(w, h + 5 * s));
    loadLook(kEditorSkin, "framedwindow");
    enableMoving();

    // The groups are windows of their own rather than children of this one, which is why hiding,
    // placing and removing them is done explicitly elsewhere.
    for (GroupParts& parts : groups_) {
        parts.window = std::make_unique<FrameWindow>(Rectangle(), nullptr, "");
        parts.window->loadLook(kEditorSkin, "framelesswindow");
        parts.window->setSize(Vector2(w, k));
    }

    buttonPanel = gridPanel(this, kEditorSkin, "panel_neutral");
    buttonPanel->setSize(Vector2(w, h));
    mainPanel = gridPanel(this, kEditorSkin, "panel_neutral");
    mainPanel->setSize(Vector2(w, h));
    for (Group group : {PositionGroup, SizeGroup, RotationGroup, RadiusGroup}) {
        groups_[group].panel = gridPanel(this, kEditorSkin, "panel_neutral");
        groups_[group].panel->setSize(Vector2(w, k));
    }
    groupPanel = gridPanel(this, kEditorSkin, "panel_neutral");
    groupPanel->setSize(Vector2(w, r));

    using Slot = void (MasterModifierHUD::*)();
    // Runs parallel to kCommandCaptions: entry c of both belongs to Command c. A new command needs
    // an entry at the same place in each, or a button would carry out another one's action.
    const Slot commandSlots[CommandCount] = {
        &MasterModifierHUD::onOk,     &MasterModifierHUD::onCancel, &MasterModifierHUD::onAdd,
        &MasterModifierHUD::onModify, &MasterModifierHUD::onDelete, &MasterModifierHUD::onCursor,
        &MasterModifierHUD::onPos,    &MasterModifierHUD::onScale,  &MasterModifierHUD::onRot};
    for (int c = 0; c < CommandCount; ++c) {
        buttons_[c] = std::make_unique<PressButton>(modifierUnicode(kCommandCaptions[c]));
        buttons_[c]->loadLook(kEditorSkin, "editorbutton");
        buttons_[c]->pressedOnce.connect(this, commandSlots[c]);
    }

    for (int g = 0; g < GroupCount; ++g) {
        for (int i = 0; i < 3; ++i) {
            GroupParts& parts = groups_[g];
            parts.labels[i] = std::make_unique<StaticText>(nullptr, modifierUnicode(kRowCaptions[g][i]));
            parts.labels[i]->loadLook(kEditorSkin, "text");
            parts.boxes[i] = std::make_unique<QbSpinBox>(nullptr, 0);
            // The slot remembers which group and row its box belongs to, so one handler can serve
            // all twelve boxes. The signals are given the slot's address, so groups_ must not be
            // moved or resized after this.
            parts.slots[i].hud = this;
            parts.slots[i].group = g;
            parts.slots[i].index = i;
            parts.boxes[i]->valueChanged.connect(&parts.slots[i], &BoxSlot::onValue);
            parts.boxes[i]->loadLook(kEditorSkin, "editFieldDesc3");
            parts.boxes[i]->arrowReleased.connect(&parts.slots[i], &BoxSlot::onArrowReleased);
        }
    }

    setGrid(*buttonPanel, {w * 0.5f, w * 0.5f}, {r, r, r});
    // Cells are given as column, then row: Add and Modify on top, Delete and Cursor below, Ok and
    // Cancel last. Pos, Rot and Scale go into groupPanel instead.
    const std::pair<Command, ComplexGridCellInfo> commandCells[] = {
        {Add, ComplexGridCellInfo::at(0, 0)},    {Modify, ComplexGridCellInfo::at(1, 0)},
        {Delete, ComplexGridCellInfo::at(0, 1)}, {Cursor, ComplexGridCellInfo::at(1, 1)},
        {Ok, ComplexGridCellInfo::at(0, 2)},     {Cancel, ComplexGridCellInfo::at(1, 2)}};
    for (const auto& [command, cell] : commandCells)
        buttonPanel->addChildWindow(buttons_[command].get(), cell);
    buttonPanel->layouter()->layout(buttonPanel.get());

    // The widths come to a quarter, a quarter and a half: 60, 60 and 120 for a width of 240.
    setGrid(*groupPanel, {1.5f * w / 6, 1.5f * w / 6, 3 * w / 6}, {r});
    groupPanel->addChildWindow(buttons_[Pos].get(), ComplexGridCellInfo::at(0, 0));
    groupPanel->addChildWindow(buttons_[Rot].get(), ComplexGridCellInfo::at(1, 0));
    groupPanel->addChildWindow(buttons_[Scale].get(), ComplexGridCellInfo::at(2, 0));
    groupPanel->layouter()->layout(groupPanel.get());

    // The first row holds the three command rows plus a gap, the second the group buttons. With r
    // = 20 and s = 5 they are 65 and 25 high.
    setGrid(*mainPanel, {w}, {3 * r + s, s + r});
    mainPanel->addChildWindow(buttonPanel.get(), ComplexGridCellInfo::at(0, 0));
    mainPanel->addChildWindow(groupPanel.get(), ComplexGridCellInfo::at(0, 1));
    installClient(*this, *mainPanel);

    // Labels take two fifths of the width and boxes three fifths, with one line for each of the
    // three values.
    for (Group group : {PositionGroup, RotationGroup, SizeGroup, RadiusGroup}) {
        GroupParts& parts = groups_[group];
        setGrid(*parts.panel, {2 * w / 5, 3 * w / 5}, {r, r, r});
        for (int i = 0; i < 3; ++i) {
            parts.panel->addChildWindow(parts.labels[i].get(), ComplexGridCellInfo::at(0, i));
            parts.panel->addChildWindow(parts.boxes[i].get(), ComplexGridCellInfo::at(1, i));
        }
        installClient(*parts.window, *parts.panel);
    }

    WindowManager* wm = WindowManager::instance();
    wm->addWindow(this);
    // The base version is called because hide() here also reaches the sub-windows, which are added
    // and then hidden one at a time below.
    FrameWindow::hide();
    for (Group group : {RotationGroup, PositionGroup, SizeGroup, RadiusGroup}) {
        wm->addWindow(subWindow(group));
        subWindow(group)->hide();
    }
}

void MasterModifierHUD::onBoxChanged(int group, int index, int value)
{
    // Stored before emitting, so the signal carries the new number together with the group's two
    // others.
    values_[group][index] = static_cast<float>(value);
    if (group == SizeGroup && index == 0) {
        logOutput(LOG_DEBUG, " ON SCALE X CHANGE %g\n", static_cast<double>(value));
        std::fflush(stdout);
    }
    emitGroup(group);
}

void MasterModifierHUD::emitGroup(int group)
{
    Signal3<float, float, float>* signals[GroupCount] = {&positionChanged, &rotationChanged, &sizeChanged,
                                                         &radiiChanged};
    // A copy, so the three numbers sent stay as they are even if a handler changes values_.
    const Values v = values_[group];
    signals[group]->emit(v[0], v[1], v[2]);
}

// The limits are min and max pairs, one pair per row: row 1 uses entries 2 and 3. Rows without a
// box are skipped, so a range set before build() is lost.
void MasterModifierHUD::setRange(Group group, const std::array<int, 6>& limits)
{
    for (int i = 0; i < 3; ++i)
        if (QbSpinBox* box = spinBox(group, i))
            box->setRange(limits[2 * i], limits[2 * i + 1]);
}

void MasterModifierHUD::setPositionRange(int min1, int max1, int min2, int max2, int min3, int max3)
{
    setRange(PositionGroup, {min1, max1, min2, max2, min3, max3});
}

void MasterModifierHUD::setRotationRange(int min1, int max1, int min2, int max2, int min3, int max3)
{
    setRange(RotationGroup, {min1, max1, min2, max2, min3, max3});
}

void MasterModifierHUD::setSizeRange(int min1, int max1, int min2, int max2, int min3, int max3)
{
    setRange(SizeGroup, {min1, max1, min2, max2, min3, max3});
}

void MasterModifierHUD::setRadiusRange(int min1, int max1, int min2, int max2, int min3, int max3)
{
    setRange(RadiusGroup, {min1, max1, min2, max2, min3, max3});
}

// Switches the three boxes of a group on or off separately; like the ranges, this has no effect
// before build().
void MasterModifierHUD::configure(Group group, bool first, bool second, bool third)
{
    const bool enabled[3] = {first, second, third};
    for (int i = 0; i < 3; ++i) {
        QbSpinBox* box = spinBox(group, i);
        if (!box)
            continue;
        if (enabled[i])
            box->enable();
        else
            box->disable();
    }
}

void MasterModifierHUD::configurePositionBoxes(bool first, bool second, bool third)
{
    configure(PositionGroup, first, second, third);
}

void MasterModifierHUD::configureRotationBoxes(bool first, bool second, bool third)
{
    configure(RotationGroup, first, second, third);
}

void MasterModifierHUD::configureSizeBoxes(bool first, bool second, bool third)
{
    configure(SizeGroup, first, second, third);
}

void MasterModifierHUD::configureRadiusBoxes(bool first, bool second, bool third)
{
    configure(RadiusGroup, first, second, third);
}

void MasterModifierHUD::updateBoxes(Group group)
{
    for (int i = 0; i < 3; ++i) {
        QbSpinBox* box = spinBox(group, i);
        if (!box)
            continue;
        box->setValue(static_cast<int>(values_[group][i]));
        box->updateText();
    }
}

// Overwrites the stored values with the whole numbers in the boxes and returns a copy, without
// emitting a signal. Where a box does not exist the stored value is kept.
MasterModifierHUD::Values MasterModifierHUD::readBoxes(Group group)
{
    for (int i = 0; i < 3; ++i)
        if (QbSpinBox* box = spinBox(group, i))
            values_[group][i] = static_cast<float>(box->value());
    return values_[group];
}

void MasterModifierHUD::placeBelow(FrameWindow& window)
{
    // Two pixels in from the left edge and two below the bottom: with this window at (2, 70) and
    // 120 high, the other goes to (4, 192).
    window.setPosition(Vector2(position().x + 2, position().y + size().y + 2));
}

// The position, rotation and size windows share one place, so the other two are hidden before this
// one is shown. The radius window is left as it is. Placing happens at each opening because the
// main window can be moved.
void MasterModifierHUD::openOnly(Group group)
{
    if (!subWindow(group))
        return;
    placeBelow(*subWindow(group));
    for (Group other : {PositionGroup, RotationGroup, SizeGroup})
        if (other != group)
            subWindow(other)->hide();
    subWindow(group)->show();
}

void MasterModifierHUD::showPositionPanel()
{
    if (!positionWindow())
        return;
    // Unlike openOnly(), this also shows the main window and puts the radius window away.
    show();
    rotationWindow()->hide();
    placeBelow(*positionWindow());
    positionWindow()->show();
    sizeWindow()->hide();
    radiusWindow()->hide();
}

void MasterModifierHUD::showExtraPanel()
{
    if (!radiusWindow())
        return;
    // Leaves room for the position window even if that is hidden. With the main window at y = 70
    // and 120 high and a position window 60 high, this one starts at 70 + 120 + 2 + 60 + 2 = 254.
    const float positionHeight = positionWindow()->size().y;
    radiusWindow()->setPosition(Vector2(position().x + 2, position().y + size().y + 2 + positionHeight + 2));
    radiusWindow()->show();
}

void MasterModifierHUD::hideExtraPanel()
{
    if (radiusWindow())
        radiusWindow()->hide();
}

void MasterModifierHUD::hide()
{
    FrameWindow::hide();
    // The sub-windows would otherwise stay on screen, being registered with the window manager
    // separately.
    for (Group group : {RotationGroup, PositionGroup, SizeGroup, RadiusGroup})
        if (subWindow(group))
            subWindow(group)->hide();
}

} // namespace Frost
