/*
 * Builds a dialog around a list, with a row of command buttons and an optional row of toggle
 * buttons above the list. setDimensions() has to come before build(), which turns the stored sizes
 * into panels and grids and leaves the window hidden. Afterwards the caller fills the list and
 * sets captions and states, while clicks and selections come back as signals. Most of the
 * accessors can be called before build(), where they do nothing or return an empty result.
 */
#include "ui/dialogs/MasterListBox.h"

#include "utils/Log.h"

#include "ui/dialogs/DialogSkins.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

using namespace Frost::dialogs;

namespace Frost {

MasterListBox::MasterListBox() : FrameWindow(Rectangle(), nullptr, GlobalMessageDatabase::toUnicode("Master ListBox"))
{
}

MasterListBox::~MasterListBox()
{
    // Detaches the main panel while it still exists; the members are destroyed before the base
    // class destructor runs.
    setClientWindow(nullptr);
}

// Stores the sizes for build(). Calling it later does not resize a window that is already built.
void MasterListBox::setDimensions(float listWidth, float listHeight, float gap)
{
    width = listWidth;
    height = listHeight;
    spacing = gap;
}

// Lays the window out from list width w, height h, row height r and gap s. The list gets h - r,
// since the button row is taken out of h. With w = 200, h = 300, r = 20 and s = 5 the list is 280
// high and the window 210 by 345; with toggles the window grows to 210 by 370.
void MasterListBox::build(int buttonLayout, int toggleCount)
{
    const float w = width, h = height, r = rowHeight, s = spacing;
    const Vector2 screen = WindowManager::instance()->screenSize();
    screenWidth = static_cast<int>(screen.x);
    screenHeight = static_cast<int>(screen.y);
    const bool hasToggles = toggleCount != 0;

    setPosition(
        Vector2(static_cast<float>(screenWidth / 2) - w * 0.5f, static_cast<float>(screenHeight / 2) - h * 0.5f));
    setSize(Vector2(w + 2 * s, h + r + 5 * s));
    loadLook(kDefaultSkin, "WINDOWFRAMED");
    enableMoving();

    listPanel = gridPanel(nullptr, kDefaultSkin, "PANELNORMAL");
    listPanel->setSize(Vector2(w, h - r));
    buttonPanel = gridPanel(nullptr, kDefaultSkin, "PANELNORMAL");
    buttonPanel->setSize(Vector2(w, r));
    togglePanel = gridPanel(nullptr, kDefaultSkin, "PANELNORMAL");
    togglePanel->setSize(Vector2(w, r));
    mainPanel = gridPanel(nullptr, kDefaultSkin, "PANELNORMAL");
    mainPanel->setSize(Vector2(w + s, hasToggles ? h + 2 * r + 2 * s : h + r + 2 * s));

    list = std::make_unique<ListBox>(nullptr, Rectangle(0, 0, w, h - r));
    list->selectionChanged.connect(this, &MasterListBox::onListSelect);
    list->loadLook(kDefaultSkin, "TEXT");

    // All six buttons are made whatever the layout, so the setters can treat them as one set.
    // Those that the layout leaves out are not added to a row.
    auto makeButton = [](const std::string& caption, MasterListBox* self, void (MasterListBox::*slot)()) {
        auto button = std::make_unique<Button>(nullptr, caption, nullptr);
        button->loadLook(kDefaultSkin, "BUTTON");
        button->clicked.connect(self, slot);
        return button;
    };
    okButton = makeButton("Ok", this, &MasterListBox::onOk);
    cancelButton = makeButton("Cancel", this, &MasterListBox::onCancel);
    reloadButton = makeButton("Reload", this, &MasterListBox::onReload);
    toggleButton1 = makeButton("", this, &MasterListBox::onToggle1);
    toggleButton2 = makeButton("", this, &MasterListBox::onToggle2);
    toggleButton3 = makeButton("", this, &MasterListBox::onToggle3);

    // The rows take raw pointers to the buttons, so they are filled after the buttons exist; the
    // dialog's members keep the ownership.
    fillToggleRow(toggleCount);
    fillButtonRow(buttonLayout);

    setGrid(*listPanel, {w}, {h - r});
    listPanel->addChildWindow(list.get(), ComplexGridCellInfo::at(0, 0));
    listPanel->layouter()->layout(listPanel.get());

    // The toggle row takes grid row 0 and moves the list and the buttons down by one. The window
    // size set earlier is replaced to make room for it.
    if (hasToggles) {
        setSize(Vector2(w + 2 * s, h + 2 * r + 6 * s));
        setGrid(*mainPanel, {w + s}, {r + s, h - r + s, r + 2 * s});
        mainPanel->addChildWindow(togglePanel.get(), ComplexGridCellInfo::at(0, 0));
        mainPanel->addChildWindow(listPanel.get(), ComplexGridCellInfo::at(0, 1));
        mainPanel->addChildWindow(buttonPanel.get(), ComplexGridCellInfo::at(0, 2));
    } else {
        setGrid(*mainPanel, {w + s}, {h - r + s, r + s});
        mainPanel->addChildWindow(listPanel.get(), ComplexGridCellInfo::at(0, 0));
        mainPanel->addChildWindow(buttonPanel.get(), ComplexGridCellInfo::at(0, 1));
    }
    installClient(*this, *mainPanel);
    hide();
}

// One grid row of height r: the buttons side by side in columns of the given widths.
void MasterListBox::fillRow(Panel& row, const std::vector<float>& widths, const std::vector<Button*>& buttons)
{
    // The number of widths should match the number of buttons, because button i goes into column
    // i.
    setGrid(row, widths, {rowHeight});
    for (std::size_t i = 0; i < buttons.size(); ++i)
        row.addChildWindow(buttons[i], ComplexGridCellInfo::at(static_cast<int>(i), 0));
}

void MasterListBox::fillToggleRow(int toggleCount)
{
    const float w = width;
    Button* first = toggleButton1.get();
    Button* second = toggleButton2.get();
    // One to three toggles share the width equally; another count leaves the row empty.
    switch (toggleCount) {
    case 1:
        fillRow(*togglePanel, {w}, {first});
        break;
    case 2:
        fillRow(*togglePanel, {w * 0.5f, w * 0.5f}, {first, second});
        break;
    case 3:
        fillRow(*togglePanel, {w / 3, w / 3, w / 3}, {first, second, toggleButton3.get()});
        break;
    default:
        break;
    }
}

void MasterListBox::fillButtonRow(int buttonLayout)
{
    const float w = width;
    Button* ok = okButton.get();
    Button* reload = reloadButton.get();
    // The layout number picks both the buttons and their widths. Layout 3 splits a width of 200
    // into 40 for Ok and 80 each for Reload and Cancel; layout 4 shows Cancel alone. An unknown
    // number leaves the row empty.
    switch (buttonLayout) {
    case 1:
        fillRow(*buttonPanel, {w}, {ok});
        break;
    case 2:
        fillRow(*buttonPanel, {w * 0.5f, w * 0.5f}, {ok, reload});
        break;
    case 3:
        fillRow(*buttonPanel, {w / 5, 2 * w / 5, 2 * w / 5}, {ok, reload, cancelButton.get()});
        break;
    case 4:
        fillRow(*buttonPanel, {w}, {cancelButton.get()});
        break;
    default:
        break;
    }
    buttonPanel->layouter()->layout(buttonPanel.get());
}

void MasterListBox::clear()
{
    if (list)
        list->clear();
}

void MasterListBox::addItem(const std::string& text)
{
    // The text is converted on its way in, and getItem() does not convert it back.
    if (list)
        list->addString(GlobalMessageDatabase::toUnicode(text));
}

std::string MasterListBox::getItem(int index) const
{
    // A negative index gives an empty string. The upper end is not checked here, so callers stay
    // below itemCount().
    if (!list || index < 0)
        return std::string();
    return list->stringAt(static_cast<unsigned>(index));
}

int MasterListBox::itemCount() const
{
    return list ? static_cast<int>(list->itemCount()) : 0;
}

void MasterListBox::setCaptions(const std::string& title, const std::string& ok, const std::string& reload,
                                const std::string& cancel)
{
    // The texts are passed on as given, whereas setToggleCaptions() converts its own. The title is
    // set even before build(); one check covers the three buttons because build() makes them
    // together.
    setText(title);
    if (okButton) {
        okButton->setText(ok);
        reloadButton->setText(reload);
        cancelButton->setText(cancel);
    }
}

void MasterListBox::setToggleCaptions(const std::string& first, const std::string& second, const std::string& third)
{
    if (!toggleButton1)
        return;
    toggleButton1->setText(GlobalMessageDatabase::toUnicode(first));
    toggleButton2->setText(GlobalMessageDatabase::toUnicode(second));
    toggleButton3->setText(GlobalMessageDatabase::toUnicode(third));
}

namespace {
// Accepts null, so the state setters may be called before build().
void setEnabled(Window* window, bool enabled)
{
    if (!window)
        return;
    if (enabled)
        window->enable();
    else
        window->disable();
}
} // namespace

void MasterListBox::setToggleStates(bool first, bool second, bool third)
{
    setEnabled(toggleButton1.get(), first);
    setEnabled(toggleButton2.get(), second);
    setEnabled(toggleButton3.get(), third);
}

void MasterListBox::setButtonStates(bool ok, bool cancel, bool reload)
{
    setEnabled(okButton.get(), ok);
    setEnabled(cancelButton.get(), cancel);
    setEnabled(reloadButton.get(), reload);
}

// Counts from 1, like the toggle names. Returns null for another index and before build(); the
// button still belongs to the dialog.
Button* MasterListBox::toggle(int index) const
{
    switch (index) {
    case 1:
        return toggleButton1.get();
    case 2:
        return toggleButton2.get();
    case 3:
        return toggleButton3.get();
    default:
        return nullptr;
    }
}

void MasterListBox::onShow()
{
    raiseWithoutFade(*this);
}

void MasterListBox::onHide()
{
    logOutput(LOG_DEBUG, " Master List Box Hided \n");
}

void MasterListBox::onOk()
{
    // Asks the list itself for the selection; a negative index means none, and then nothing is
    // confirmed.
    const int index = list->selectedIndex();
    if (index >= 0)
        selectionConfirmed.emit(index);
}

void MasterListBox::onListSelect(int index)
{
    // Stored before the signal goes out, so a handler that looks at selection finds the new index.
    selection = index;
    selectionChanged.emit(index);
}

} // namespace Frost
