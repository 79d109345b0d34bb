#pragma once
// A centred, movable dialog that shows a list of texts and lets the user pick one. Under the list
// lies a row of up to three command buttons (Ok, Reload, Cancel in one of four arrangements),
// above it an optional row of up to three toggle buttons whose meaning the owner decides.
//
// The owner constructs it, may set the width, calls build exactly once, adds it to the window
// manager, fills the list, sets the captions, connects the signals and shows or hides it. The
// buttons act on a click (a press and a release over the button), so dragging off a held button
// aborts it. Showing raises the dialog without a fade; hiding is immediate and writes
// " Master List Box Hided " to standard output.
//
// Button layouts: 1 Ok; 2 Ok, Reload (halves); 3 Ok (1/5), Reload, Cancel (2/5 each); 4 Cancel.
// Toggle counts 1 to 3 fill the toggle row; any other non-zero count keeps the row empty.

#include "frostgui/core/Button.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Frost {

class MasterListBox : public FrameWindow {
  public:
    MasterListBox();
    ~MasterListBox() override;

    // Ok with the list's selected index (only while the list has a selection).
    Signal1<int> selectionConfirmed;
    Signal0 cancelClicked;
    Signal0 reloadClicked;
    // A row the user selected with the mouse.
    Signal1<int> selectionChanged;
    Signal0 toggle1Clicked, toggle2Clicked, toggle3Clicked;

    void setWidth(int listWidth) { width = static_cast<float>(listWidth); }
    void setDimensions(float listWidth, float listHeight, float gap);
    void build(int buttonLayout, int toggleCount);

    // Empties the list; getSelection keeps the last reported row (getItem of it is then empty).
    void clear();
    // Plain text, shown converted.
    void addItem(const std::string& text);
    // The entry as stored (converted form), empty when out of range.
    std::string getItem(int index) const;
    int getSelection() const { return selection; }
    int itemCount() const;
    // Texts already in the GUI's converted form: the frame title and the three command captions.
    void setCaptions(const std::string& title, const std::string& ok, const std::string& reload,
                     const std::string& cancel);
    // Plain texts.
    void setToggleCaptions(const std::string& first, const std::string& second, const std::string& third);
    void setToggleStates(bool first, bool second, bool third);
    void setButtonStates(bool ok, bool cancel, bool reload);

    void onShow() override;
    void onHide() override;

    // Null before build.
    ListBox* listBox() const { return list.get(); }
    Button* ok() const { return okButton.get(); }
    Button* cancel() const { return cancelButton.get(); }
    Button* reload() const { return reloadButton.get(); }
    Button* toggle(int index) const;
    Panel* buttonRow() const { return buttonPanel.get(); }
    Panel* toggleRow() const { return togglePanel.get(); }

  private:
    void onOk();
    void onCancel() { cancelClicked.emit(); }
    void onReload() { reloadClicked.emit(); }
    void onToggle1() { toggle1Clicked.emit(); }
    void onToggle2() { toggle2Clicked.emit(); }
    void onToggle3() { toggle3Clicked.emit(); }
    void onListSelect(int index);
    void fillRow(Panel& row, const std::vector<float>& widths, const std::vector<Button*>& buttons);
    void fillToggleRow(int toggleCount);
    void fillButtonRow(int buttonLayout);

    std::unique_ptr<ListBox> list;
    std::unique_ptr<Button> okButton, cancelButton, reloadButton, toggleButton1, toggleButton2, toggleButton3;
    std::unique_ptr<Panel> togglePanel, mainPanel, listPanel, buttonPanel;
    float width = 200.0f;
    float height = 200.0f;
    float rowHeight = 30.0f;
    float spacing = 2.0f;
    int screenWidth = 0;
    int screenHeight = 0;
    int selection = -1;
};

} // namespace Frost
