#pragma once
// A one-line field showing the chosen text that drops a list of choices below itself on a
// click. The list is a top-level window that is modal while open, so it draws above everything
// and receives the mouse. Picking a line copies its text into the field (textChanged).

#include "frostgui/core/ListWindow.h"

namespace Frost {

class ComboBox;

class ComboBoxDesc : public RenderDesc {
  public:
    ComboBoxDesc();
    // Background, border, the text left of a 20-pixel arrow area, a downward arrow.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("background", background);
        ar.object("border", border);
        ar.object("textDesc", textDesc);
    }
    RenderDescPtr background;
    RenderDescPtr border;
    TextDescPtr textDesc;
    ComboBox* window = nullptr;
};

class ComboBoxMouseListener : public MouseListener, public SlotHolder {
  public:
    explicit ComboBoxMouseListener(ComboBox* combo) : combo_(combo) {}
    // A left press opens or closes the list.
    bool onMouseButton(const MouseClickMessage& message) override;
    void onListSelection(int index);
    void onListClicked();

  private:
    ComboBox* combo_;
};

class ComboBox : public Window {
  public:
    // Placed at (x, y + height) with the rectangle's size; the list starts hidden.
    ComboBox(Window* parent, const Rectangle& rectangle);
    ~ComboBox() override;

    Signal1<const std::string&> textChanged;
    Signal0 opened;
    Signal0 closed;

    void addString(const std::string& text) { list_->addString(text); }
    void removeString(unsigned index) { list_->removeString(index); }
    void clear() { list_->clear(); }
    std::string stringAt(unsigned index) const { return list_->stringAt(index); }
    unsigned count() const { return list_->itemCount(); }
    int selectedIndex() const { return list_->selectedIndex(); }
    // Selects the first equal line (appending the text when new), shows it, emits textChanged.
    void selectString(const std::string& text);
    // Out of range: nothing.
    void setSelectedIndex(unsigned index);
    std::string text() const { return Window::text(); }
    void open();
    // Hides the list; clears the modal window when it is this box's list.
    void close();
    bool isOpen() const { return isOpen_; }
    ListBox& list() { return *list_; }
    ComboBoxDesc* look() const;

    // Text extent plus (30, 8).
    Vector2 defaultSize() const override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;
    void onLoseFocus() override;

  protected:
    // A new description with its defaults: the one loadLook fills. A box drawn through its own
    // description class answers an object of that class.
    virtual ComboBoxDesc* createLook() const { return new ComboBoxDesc(); }

  private:
    std::unique_ptr<ListBox> list_;
    std::unique_ptr<ComboBoxMouseListener> mouseListener_;
    std::unique_ptr<ComboBoxDesc> look_;
    bool isOpen_ = false;
};

} // namespace Frost
