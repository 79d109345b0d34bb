/*
 * Builds and drives three windows for editing clouds: the main window with its value fields, a
 * list window for shapes or clouds, and a noise distribution window for the generator. Each button
 * and field has a small forwarder holding its id, which leads to onButton or onField, and most
 * actions end in a call on the owner, which may be null. In the other direction the owner fills
 * the list and pushes positions and rotations into the fields. values_ holds the nine field
 * values, and valuePanel_ says which third of them is on screen. The list's mode and the preset
 * remembered by openGenerator decide what runGenerator works on.
 */
#include "editor/windows/CloudHUD.h"

#include "utils/Log.h"

#include "EditorSkin.h"

#include "editor/windows/FormWindow.h"

#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace editorui {

namespace {

// Captions by text id, in button order; 0 keeps the literal the button was built with.
const int kCloudButtonTexts[CloudHUD::ButtonCount] = {1820, 1830, 1840, 1504, 1505, 1812,
                                                      1813, 1814, 1815, 1844, 0,    1845};
const int kFieldTexts[CloudHUD::FieldCount] = {1821, 1822, 1823, 1841, 1842, 1843, 1831, 1832, 1833};

// The field range and which value panel carries it.
struct FieldRange {
    int minimum, maximum;
};
// Depends on the order of FieldId: everything up to Z is a position, up to Yaw a rotation, and the
// rest a scale. Roll lies after Z but not after Yaw, so it gets -180 to 180. A field inserted
// elsewhere in the enum would get the wrong range here and the wrong owner call in onField.
FieldRange rangeOf(int field)
{
    if (field <= CloudHUD::Z)
        return {-6000, 6000};
    if (field <= CloudHUD::Yaw)
        return {-180, 180};
    return {0, 200};
}

// Column widths of the inner panels. The window is 180 wide, so each inner panel holds 158 px
// of columns; grids of 200 px had their last column cut down to 12 px ("Rot" in a 6 px box, Ok
// in 16). The widths follow the captions: the button bar's Cancel needs 81 px for "Abbrechen".
const std::vector<float> kModeColumns = {80, 78};
const std::vector<float> kKindColumns = {50, 58, 50};
const std::vector<float> kValueColumns = {75, 83};
const std::vector<float> kButtonBarColumns = {84, 10, 64};
// The list window's Drop, Gen and Hide: the third takes "Close", "Cancel" and German "Abbrechen"
// (69 px) as Delete and Modify caption it; Gen keeps its three letters.
const std::vector<float> kListColumns = {58, 42, 88, 0};

// The text goes in as an argument and not as the format, so a percent sign in it is printed as it
// stands.
void cloudHudLogLine(const char* text)
{
    logOutput(LOG_PROGRESS, "%s\n", text);
    std::fflush(stdout);
}

} // namespace

// buildListWindow places Drop, Gen and Hide, but their look and their connections come from the
// loop over all buttons in buildCloudWindow, so both calls are needed. The size set here is
// replaced there by kWidth and kHeight.
CloudHUD::CloudHUD(WorldWindowOwner* owner, CloudGeneratorServices services)
    : Frost::FrameWindow(Frost::Rectangle(200, 90, 400, 390), nullptr, ""), owner_(owner),
      services_(std::move(services))
{
    setText(tableText(1800));
    buildDistributionWindow();
    hide(); // before the look: a window never shown has no fade-out to run
    loadLook(kEditorSkin, "framedwindow");
    setSize(Frost::Vector2(250, 270));
    enableMoving();
    buildListWindow();
    buildCloudWindow();
    for (int b = 0; b < ButtonCount; ++b)
        buttons_[b].setText(kCloudButtonTexts[b] > 0 ? tableText(kCloudButtonTexts[b])
                                                     : GlobalMessageDatabase::toUnicode("Gen"));
    for (int f = 0; f < FieldCount; ++f)
        labels_[f].setText(tableText(kFieldTexts[f]));
}

// The frames and panels refer to each other through plain pointers, so links are cut before
// anything is destroyed: shutDown takes the list window out of the window manager, then each frame
// gives up its client panel. The list box goes after the panel that has it as a child.
CloudHUD::~CloudHUD()
{
    shutDown();
    setClientWindow(nullptr);
    Frost::WindowManager::instance()->removeWindow(this);
    listWindow_->setClientWindow(nullptr);
    listWindow_.reset();
    listPanel_.reset();
    listBox_.reset();
    distribution_.reset();
}

void CloudHUD::buildDistributionWindow()
{
    distribution_ = std::make_unique<NoiseDistributionHUD>();
    distribution_->build(NoiseDistributionHUD::kSkinFile, NoiseDistributionHUD::kWidth);
    distribution_->hide();
    distribution_->window()->enableMoving();
    distribution_->setPosition(200, 300);
    // The slot object needs its way back to this window before a signal can reach it, so hud is
    // set ahead of the connections.
    distributionSlots_.hud = this;
    distribution_->pOkButton_->pressedOnce.connect(&distributionSlots_, &DistributionSlots::onOk);
    distribution_->pCancelButton_->pressedOnce.connect(&distributionSlots_, &DistributionSlots::onHide);
    distribution_->pClearButton_->pressedOnce.connect(&distributionSlots_, &DistributionSlots::onHide);
    distribution_->setRowLabel(0, "Split F|Noise F");
    distribution_->setRowLabel(1, "-|y ");
    distribution_->setRowLabel(3, "z start/end");
    distribution_->setRowLabel(2, "x start/end");
    distribution_->setValues(initialCloudDistribution());
}

void CloudHUD::buildListWindow()
{
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    listWindow_ = std::make_unique<Frost::FrameWindow>(Frost::Rectangle(), nullptr, "");
    listWindow_->hide();
    listWindow_->loadLook(kEditorSkin, "framedwindow");
    listWindow_->setPosition(Frost::Vector2(0, screen.y - 400));
    listWindow_->setSize(Frost::Vector2(kListSize, kListSize));
    listWindow_->enableMoving();
    listPanel_ = makeGridPanel(Frost::Vector2(kListSize, kListSize), kListColumns, {120, 30});
    listBox_ = std::make_unique<Frost::ListBox>(nullptr, Frost::Rectangle(0, 0, 200, 100));
    listBox_->loadLook(kEditorSkin, "text");
    listSlots_.hud = this;
    listBox_->selectionChanged.connect(&listSlots_, &ListSlots::onSelect);
    listPanel_->addChildWindow(listBox_.get(), Frost::ComplexGridCellInfo::at(0, 0, 4));
    placeIn(*listPanel_, buttons_[Drop], 0, 1);
    placeIn(*listPanel_, buttons_[Gen], 1, 1);
    placeIn(*listPanel_, buttons_[Hide], 2, 1);
    listWindow_->setClientWindow(listPanel_.get());
    listWindow_->layoutClient();
    listPanel_->layouter()->layout(listPanel_.get());
    Frost::WindowManager::instance()->addWindow(listWindow_.get());
    listWindow_->hide();
}

void CloudHUD::buildCloudWindow()
{
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    setSize(Frost::Vector2(kWidth, kHeight));
    // The row heights repeat the heights of the inner panels built below: 70 for two rows of 30,
    // 40 for one row, 100 for three. Adding a row to an inner panel means changing both places.
    mainPanel_ = makeGridPanel(Frost::Vector2(kWidth, kHeight), {210}, {70, 40, 100, 40});
    modePanel_ = makeGridPanel(Frost::Vector2(kWidth, 70), kModeColumns, {30, 30});
    kindPanel_ = makeGridPanel(Frost::Vector2(kWidth, 40), kKindColumns, {30});
    buttonBar_ = makeGridPanel(Frost::Vector2(kWidth, 40), kButtonBarColumns, {30});
    for (auto& panel : valuePanels_)
        panel = makeGridPanel(Frost::Vector2(kWidth, 100), kValueColumns, {30, 30, 30});
    setPosition(Frost::Vector2(screen.x - kWidth, screen.y - 400));

    for (int b = 0; b < ButtonCount; ++b) {
        buttons_[b].loadLook(kEditorSkin, "editorbutton");
        buttonForwarders_[b].hud = this;
        buttonForwarders_[b].id = static_cast<ButtonId>(b);
        buttons_[b].pressedOnce.connect(&buttonForwarders_[b], &ButtonForwarder::onPress);
    }
    const ValuePanel panelOf[3] = {PositionPanel, RotationPanel, ScalePanel};
    for (int f = 0; f < FieldCount; ++f) {
        labels_[f].loadLook(kEditorSkin, "text");
        spinBoxes_[f] = std::make_unique<Frost::QbSpinBox>(nullptr, f >= H ? 1 : 0);
        Frost::QbSpinBox& box = *spinBoxes_[f];
        box.loadLook(kEditorSkin, "editFieldDesc3");
        const FieldRange range = rangeOf(f);
        box.setRange(range.minimum, range.maximum);
        box.setLineStep(1);
        box.updateText();
        fieldForwarders_[f].hud = this;
        fieldForwarders_[f].id = static_cast<FieldId>(f);
        // Connected only after the range and text are set, so nothing those calls emit reaches the
        // owner while the window is being built.
        box.valueChanged.connect(&fieldForwarders_[f], &FieldForwarder::onChange);
        // Fields come in threes, one group per value panel. Field 7 gives 7 / 3 = 2, the scale
        // panel, and 7 % 3 = 1, its second row.
        Frost::Panel& panel = *valuePanels_[panelOf[f / 3]];
        placeIn(panel, labels_[f], 0, f % 3);
        placeIn(panel, box, 1, f % 3);
    }

    placeIn(*modePanel_, buttons_[Shape], 0, 0);
    placeIn(*modePanel_, buttons_[Modify], 1, 0);
    placeIn(*modePanel_, buttons_[Delete], 0, 1);
    placeIn(*modePanel_, buttons_[Cursor], 1, 1);
    placeIn(*kindPanel_, buttons_[Pos], 0, 0);
    placeIn(*kindPanel_, buttons_[Scale], 1, 0);
    placeIn(*kindPanel_, buttons_[Rot], 2, 0);
    placeIn(*buttonBar_, buttons_[Cancel], 0, 0);
    placeIn(*buttonBar_, buttons_[Ok], 2, 0);
    placeIn(*mainPanel_, *modePanel_, 0, 0);
    placeIn(*mainPanel_, *kindPanel_, 0, 1);
    // The three value panels share row 2; only the chosen one is shown.
    for (auto& panel : valuePanels_)
        placeIn(*mainPanel_, *panel, 0, 2);
    placeIn(*mainPanel_, *buttonBar_, 0, 3);

    setClientWindow(mainPanel_.get());
    layoutClient();
    chooseValuePanel(PositionPanel);
    hide();
}

// Works from the outside in. The shown panel must already be in the outer grid, because its
// rectangle is read right after that grid's layout; chooseValuePanel therefore swaps the panels
// first and calls this last.
void CloudHUD::layoutPanels()
{
    mainPanel_->layouter()->layout(mainPanel_.get());
    // The children lie inside their panels' cells only after the outer panel has placed them.
    // The value panels not shown take the shown one's place too, so the one chosen next is
    // already laid out where it appears (built, all three were squeezed into one cell).
    const Frost::Rectangle shown = valuePanels_[valuePanel_]->rectangle();
    for (auto& panel : valuePanels_)
        if (panel.get() != valuePanels_[valuePanel_].get())
            panel->setRectangle(shown);
    for (Frost::Panel* panel : {modePanel_.get(), kindPanel_.get(), buttonBar_.get(), valuePanels_[0].get(),
                                valuePanels_[1].get(), valuePanels_[2].get()})
        panel->layouter()->layout(panel);
}

void CloudHUD::chooseValuePanel(ValuePanel chosen)
{
    valuePanel_ = chosen;
    // The grid holds one window per cell: the others leave it, the chosen one takes row 2.
    Frost::BaseLayouter& grid = *mainPanel_->layouter();
    for (int i = 0; i < 3; ++i) {
        grid.removeWindow(valuePanels_[i].get());
        if (i != chosen)
            valuePanels_[i]->hide();
    }
    grid.addWindow(valuePanels_[chosen].get(), Frost::ComplexGridCellInfo::at(0, 2));
    valuePanels_[chosen]->show();
    layoutPanels();
}

void CloudHUD::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

// Showing the window starts a box drop at once, the same owner call the Cursor button makes.
void CloudHUD::onShow()
{
    bringToFront();
    if (owner_)
        owner_->startBoxDrop();
}

void CloudHUD::clearList()
{
    listBox_->clear();
}

// An entry is known only by its row: Drop and onSelect hand the row number to the owner, and
// openGenerator uses it as a shape index. Entries must therefore be added in the order in which
// they will be looked up.
void CloudHUD::addListEntry(const std::string& text)
{
    listBox_->addString(GlobalMessageDatabase::toUnicode(text.c_str()));
}

// values_ is filled even when the boxes are left alone, because onField sends all three
// coordinates from it when one is edited. The boxes take whole numbers and the cast cuts toward
// zero, so -12.7 is shown as -12.
void CloudHUD::setPositionFields(float x, float y, float z)
{
    const float values[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        values_[X + i] = values[i];
    if (valuePanel_ != PositionPanel || !isVisible())
        return;
    for (int i = 0; i < 3; ++i) {
        spinBoxes_[X + i]->setValue(static_cast<int>(values[i]));
        spinBoxes_[X + i]->updateText();
    }
}

void CloudHUD::setRotationFields(float pitch, float roll, float yaw)
{
    const float values[3] = {pitch, roll, yaw};
    for (int i = 0; i < 3; ++i)
        values_[Pitch + i] = values[i];
    if (valuePanel_ != RotationPanel || !isVisible())
        return;
    for (int i = 0; i < 3; ++i) {
        spinBoxes_[Pitch + i]->setValue(static_cast<int>(values[i]));
        spinBoxes_[Pitch + i]->updateText();
    }
}

void CloudHUD::showListWindow(bool visible)
{
    if (visible)
        listWindow_->show();
    else
        listWindow_->hide();
}

// The flag lets the destructor call this again after an explicit shutdown. The list window is only
// taken out of the manager here; the object lives on until the destructor.
void CloudHUD::shutDown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    distribution_->shutDown();
    listWindow_->hide();
    Frost::WindowManager::instance()->removeWindow(listWindow_.get());
}

// The owner takes a whole triple, so one changed field is sent along with its two stored
// neighbours: editing Yaw passes the remembered pitch and roll too.
void CloudHUD::onField(FieldId id, int value)
{
    values_[id] = static_cast<float>(value);
    if (!owner_)
        return;
    const float* v = values_;
    if (id <= Z)
        owner_->setCloudPosition(v[X], v[Y], v[Z]);
    else if (id <= Yaw)
        owner_->setCloudRotation(v[Pitch], v[Roll], v[Yaw]);
    else
        owner_->setCloudScale(v[H], v[W], v[D]);
}

void CloudHUD::openList(ButtonId mode)
{
    // Beside the cloud window on its right; where that leaves the screen, on its left; always
    // clamped into the screen so the list can be reached.
    const Frost::Vector2 screen = Frost::WindowManager::instance()->screenSize();
    const Frost::Vector2 at = position();
    float x = at.x + size().x + kListGap;
    // As built, the cloud window touches the right edge of the screen, so the list opens on its
    // left until the cloud window has been moved far enough away.
    if (x + kListSize > screen.x)
        x = at.x - kListSize - kListGap;
    // The outer max wins: on a screen narrower than the list the inner min is negative, and the
    // result is 0, which keeps the left edge visible.
    x = std::max(0.0f, std::min(x, screen.x - kListSize));
    const float y = std::max(0.0f, std::min(at.y, screen.y - kListSize));
    listWindow_->setPosition(Frost::Vector2(x, y));

    // One row per mode (Shape, Modify, Delete), holding the captions of Drop and Hide. The two
    // buttons are shared by all three modes, so they are captioned anew each time the list opens.
    const int captions[3][2] = {{1844, 1845}, {1761, 2102}, {1504, 1505}};
    const int row = mode == Shape ? 0 : (mode == Modify ? 1 : 2);
    buttons_[Drop].setText(tableText(captions[row][0]));
    buttons_[Hide].setText(tableText(captions[row][1]));
    // openGenerator reads this to tell preset rows from cloud rows, as both are plain indices into
    // the same list box.
    listShowsPresets_ = mode == Shape;
    if (owner_) {
        if (mode == Shape)
            owner_->listShapes();
        else if (mode == Modify)
            owner_->listCloudsForModify();
        else
            owner_->listCloudsForDelete();
    }
    listWindow_->show();
}

void CloudHUD::openGenerator()
{
    const int index = listBox_->selectedIndex();
    if (index < 0)
        return;
    const int presets = services_.presetCount ? services_.presetCount() : static_cast<int>(listBox_->itemCount());
    if (!listShowsPresets_ || index >= presets || index >= static_cast<int>(listBox_->itemCount())) {
        cloudHudLogLine("cloud generator: choose a shape preset first (the list shows clouds)");
        return;
    }
    // Remembered here because the selection in the list can change while the distribution window
    // is open; runGenerator uses this index and not the current selection.
    generatorShape_ = index;
    distribution_->window()->setText(GlobalMessageDatabase::toUnicode("Cloude Type:") +
                                     listBox_->stringAt(static_cast<unsigned>(index)));
    distribution_->show();
}

void CloudHUD::runGenerator()
{
    distribution_->hide();
    CloudGeneratorJob job;
    job.params = NoiseDistributionParams();
    distribution_->getValues(job.params);
    job.shape = generatorShape_;
    job.owner = owner_;
    // Checked before clearMarkers, so a job that cannot run leaves the markers of the previous one
    // in place.
    if (!services_.shapeExtent || !services_.shapeExtent(generatorShape_, job.shapeExtent)) {
        cloudHudLogLine("cloud generator: no such shape preset");
        return;
    }
    // The job gets only a plain pointer, so this local must stay alive until generateClouds
    // returns. Without a ground service or a loaded terrain the pointer is null.
    std::unique_ptr<CloudGround> ground = services_.ground ? services_.ground() : nullptr;
    job.ground = ground.get();
    if (services_.clearMarkers)
        services_.clearMarkers();
    job.marker = services_.addMarker;
    generateClouds(job);
}

void CloudHUD::onButton(ButtonId id)
{
    switch (id) {
    case Pos:
        chooseValuePanel(PositionPanel);
        break;
    case Scale:
        chooseValuePanel(ScalePanel);
        break;
    case Rot:
        chooseValuePanel(RotationPanel);
        break;
    case Shape:
    case Modify:
    case Delete:
        openList(id);
        break;
    case Drop:
        if (owner_ && listBox_->selectedIndex() >= 0)
            owner_->applyCloud(listBox_->selectedIndex());
        break;
    case Gen:
        openGenerator();
        break;
    case Hide:
        listWindow_->hide();
        if (owner_)
            owner_->endCloudListMode();
        break;
    // Cursor, Ok and Cancel do nothing but call the owner, so one null check serves all three.
    default:
        if (!owner_)
            break;
        if (id == Cursor)
            owner_->startBoxDrop();
        else if (id == Ok)
            owner_->closeCloudWindow();
        else if (id == Cancel)
            owner_->cancelCloudWindow();
        break;
    }
}

void CloudHUD::onSelect(int index)
{
    if (owner_)
        owner_->selectListEntry(index);
}

} // namespace editorui
