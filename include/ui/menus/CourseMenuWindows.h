#pragma once
// The windows of the course menus, built from the skin with GuiProduct: a titled list dialog
// with toggles and buttons, a name-entry dialog, and the action bar of the course overview.
// Each owns its product, registers its window with the window manager hidden, and takes it off
// again when it is deleted. Main thread only.

#include "ui/hud/GuiProduct.h"
#include "utils/Referenced.h"

#include "frostgui/core/Signal.h"

#include <array>
#include <string>
#include <vector>

namespace Frost {
class CheckBox;
class EditField;
class FrameWindow;
class ListBox;
class StaticText;
} // namespace Frost

// A list of rows under a title, with up to two toggles and one button row.
class CourseListDialog : public Frost::SlotHolder {
  public:
    // Which of the three buttons the dialog places.
    enum ButtonLayout { kOkOnly = 1, kCancelOnly = 4 };
    struct Captions {
        std::string title, ok, reload, cancel; // narrow texts
    };
    static constexpr float kListHeight = 180.0f;

    CourseListDialog() = default;
    ~CourseListDialog() override;

    // Builds the dialog with that width, button layout and toggle captions (an empty caption
    // places no toggle); registered and hidden.
    void build(float width, ButtonLayout layout, const Captions& captions, const std::vector<std::string>& toggles);
    void setTitle(const std::string& title);
    std::string title() const;
    void clear();
    void addItem(const std::string& text);
    int itemCount() const;
    std::string item(int row) const; // narrow; empty outside the rows
    int selectedRow() const;
    // Selects the row as a click does (the selection signal follows).
    void selectRow(int row);
    // Toggle i checked or not (toggles not placed are skipped).
    void setToggleStates(bool first, bool second, bool third);
    bool isToggleOn(int i) const;
    void show();
    void hide();
    bool isShown() const;
    void bringToFront();
    // Presses the placed "Ok" button; emits okPressed only while a row is selected.
    void pressOk();
    void pressCancel();

    Frost::Signal1<int> okPressed;        // with the selected row
    Frost::Signal0 reloadPressed;         // not placed by either layout
    Frost::Signal0 cancelPressed;         // layout 4
    Frost::Signal1<int> selectionChanged; // row
    Frost::Signal0 firstToggled;
    Frost::Signal0 secondToggled;

    // Null before build.
    Frost::FrameWindow* window() const { return product_ ? product_->window() : nullptr; }
    Frost::ListBox* list() const { return list_; }
    HudButton* okButton() const { return ok_; }
    Frost::CheckBox* toggle(int i) const { return toggles_.at(static_cast<std::size_t>(i)); }

  private:
    void onRowSelected(int row) { selectionChanged.emit(row); }
    void onOk();
    void onCancel() { cancelPressed.emit(); }
    void onFirstToggle() { firstToggled.emit(); }
    void onSecondToggle() { secondToggled.emit(); }

    RefPtr<GuiProduct> product_;
    Frost::StaticText* title_ = nullptr;
    Frost::ListBox* list_ = nullptr;
    HudButton* ok_ = nullptr;
    HudButton* cancel_ = nullptr;
    std::array<Frost::CheckBox*, 3> toggles_{};
};

// A caption, one name field, "Ok" and "Cancel".
class CourseNameDialog : public Frost::SlotHolder {
  public:
    static constexpr float kWidth = 300.0f;

    CourseNameDialog() = default;
    ~CourseNameDialog() override;

    // Registered and hidden, captioned with the byte-pair text.
    void build(const std::string& caption);
    void setCaption(const std::string& caption); // byte-pair text
    std::string caption() const;
    void setPosition(int x, int y);
    void show();
    void hide();
    bool isShown() const;
    void setName(const std::string& name); // byte-pair text
    // As "Ok" or the field's enter key does.
    void confirm();
    void cancel();

    Frost::Signal1<const std::string&> nameConfirmed; // the field's byte-pair text
    Frost::Signal0 cancelled;

    Frost::FrameWindow* window() const { return product_ ? product_->window() : nullptr; }
    Frost::EditField* nameField() const { return field_; }
    HudButton* okButton() const { return ok_; }
    HudButton* cancelButton() const { return cancel_; }

  private:
    RefPtr<GuiProduct> product_;
    Frost::StaticText* caption_ = nullptr;
    Frost::EditField* field_ = nullptr;
    HudButton* ok_ = nullptr;
    HudButton* cancel_ = nullptr;
};

// Four buttons in two rows of two, each captioned by the action behind it and hidden for action 0.
class CourseActionBar : public Frost::SlotHolder {
  public:
    static constexpr int kSlots = 4;
    static constexpr int kColumns = 2;
    static constexpr float kWidth = 310.0f;

    CourseActionBar() = default;
    ~CourseActionBar() override;

    // Registered and hidden; every button hidden until setActions.
    void build();
    void setActions(const std::array<int, kSlots>& actions);
    // "Ride", "Sync Highscores", "Upload", "Download", "Hide Highscores", "Show Highscores",
    // "Delete" for actions 1..7; empty otherwise.
    static std::string caption(int action);
    void setPosition(int x, int y);
    void show();
    void hide();
    bool isShown() const;
    // Presses slot i as a click does.
    void press(int slot);

    std::array<Frost::Signal0, kSlots> pressed;

    Frost::FrameWindow* window() const { return product_ ? product_->window() : nullptr; }
    HudButton* button(int slot) const { return buttons_.at(static_cast<std::size_t>(slot)); }

  private:
    void onPressed0() { pressed[0].emit(); }
    void onPressed1() { pressed[1].emit(); }
    void onPressed2() { pressed[2].emit(); }
    void onPressed3() { pressed[3].emit(); }

    RefPtr<GuiProduct> product_;
    std::array<HudButton*, kSlots> buttons_{};
};
