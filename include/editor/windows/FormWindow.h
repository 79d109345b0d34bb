#pragma once
// The form every editor parameter window is built from: a movable framed window holding one
// panel whose grid carries rows of a caption and an edit field, each edit field bound to one
// field of a record, and an OK and a Cancel button. Numbers go through FieldText, so every form
// shows and reads them alike. Main thread only.

#include "frostgui/core/Button.h"
#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace editorui {

// A caption: a text of the localized table when id > 0, else the literal.
struct Caption {
    int id = 0;
    const char* literal = "";
};

// How a record field is shown and read back; a binding without functions is a row that is
// neither filled nor read.
template <class Record> struct FieldBinding {
    std::function<std::string(const Record&)> show;
    std::function<void(Record&, const std::string&)> read;
};

// Integers in decimal, read like atol; floating fields with six significant digits, read like
// atof. `truncated` shows a floating field cut to an integer towards zero (it still reads back
// as a float).
template <class Record, class T> FieldBinding<Record> bind(T Record::*member, bool truncated = false);

template <class Record> struct FormRow {
    const char* initialCaption; // the text the caption is built with
    Caption caption;            // replaces it at the end of construction
    int editText;               // the edit field's starting text id (0: empty)
    int column, row;            // of the caption; the edit field sits in the next column
    FieldBinding<Record> field;
};

struct ButtonCell {
    int column, row, span;
};

template <class Record> struct FormSpec {
    float width, height; // of the frame
    int title;           // text id
    Caption ok, cancel;
    std::vector<float> columns;
    int rowCount; // rows of 30
    ButtonCell okCell, cancelCell;
    std::vector<FormRow<Record>> rows;
};

// The widgets of a form, built into `frame` (hidden when done).
class FormWidgets {
  public:
    FormWidgets(Frost::FrameWindow& frame, int title, float width, float height, const std::vector<float>& columns,
                int rowCount);
    ~FormWidgets();
    void addRow(const char* initialCaption, int editText, int column, int row);
    void addButtons(const ButtonCell& okCell, const ButtonCell& cancelCell);
    // An extra edit field (no caption) in a cell.
    Frost::EditField& addField(int column, int row);
    // Lays the panel out, makes it the frame's client and hides the frame.
    void finish();

    Frost::FrameWindow& frame;
    Frost::Button ok{nullptr, "Ok"};
    Frost::Button cancel{nullptr, "Cancle"};
    std::vector<std::unique_ptr<Frost::StaticText>> captions;
    std::vector<std::unique_ptr<Frost::EditField>> fields;
    std::unique_ptr<Frost::Panel> panel;
    Frost::ComplexGridLayouter* grid = nullptr; // owned by the panel
};

// Moves a window left and up as far as needed for all of it to lie on the screen (never past its
// top-left corner): the places measured from the screen's corners were chosen for larger screens.
void keepOnScreen(Frost::Window& window);

// Sets a caption widget's text from a caption.
void setCaption(Frost::Window& widget, const Caption& caption);

// A neutral panel of the given size with a grid of the given column widths and row heights
// (gaps 2 unless given), for windows built of several panels.
std::unique_ptr<Frost::Panel> makeGridPanel(const Frost::Vector2& size, const std::vector<float>& columns,
                                            const std::vector<float>& rows, float gap = 2.0f);
// Puts a child into a panel's grid cell.
void placeIn(Frost::Panel& panel, Frost::Window& child, int column, int row);
// Makes `main` the frame's client and lays out it and the panels inside it.
void layoutNested(Frost::FrameWindow& frame, Frost::Panel& main, std::initializer_list<Frost::Panel*> inner);

// A form over one record: fill from it, read back into it.
template <class Record> class FormWindow : public Frost::FrameWindow {
  public:
    explicit FormWindow(const FormSpec<Record>& spec);
    ~FormWindow() override;

    void setValues(const Record& record);
    void getValues(Record& record) const;

    Frost::Button& okButton() { return widgets_.ok; }
    Frost::Button& cancelButton() { return widgets_.cancel; }
    Frost::EditField& field(int index) { return *widgets_.fields.at(static_cast<size_t>(index)); }
    Frost::StaticText& caption(int index) { return *widgets_.captions.at(static_cast<size_t>(index)); }
    int fieldCount() const { return static_cast<int>(widgets_.fields.size()); }

  protected:
    // Opened from another editor window, a form comes up above it.
    void onShow() override
    {
        bringToFront();
        Frost::FrameWindow::onShow();
    }

    FormWidgets widgets_;

  private:
    std::vector<FieldBinding<Record>> bindings_;
};

} // namespace editorui

#include "editor/windows/FormWindow.inl"
