#pragma once
// Line lists: ListWindow shows equal-height lines with a vertical scroll bar along its right
// edge (its value is a pixel offset into the lines), turns the mouse into a selected and a
// highlighted line, and reports selection changes as SelectionMessages and signals. ListBox is
// the one-column list of strings. Selecting never scrolls; there is no keyboard navigation.

#include "frostgui/core/Message.h"
#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/ScrollBar.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Frost {

class ListWindow;

class ListWindowDesc : public RenderDesc {
  public:
    ListWindowDesc();
    // Background, the whole lines that fit (clipped), border.
    void draw(const Rectangle& r) override;
    virtual void drawLine(int index, const Rectangle& r) = 0;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("background", background);
        ar.object("border", border);
        ar.object("textDesc", textDesc);
        ar.value("selectionColor", selectionColor);
        ar.value("selectedTextColor", selectedTextColor);
        ar.value("highlightColor", highlightColor);
        ar.value("highlightedTextColor", highlightedTextColor);
    }
    RenderDescPtr background;
    RenderDescPtr border;
    TextDescPtr textDesc;
    Color selectionColor{0.85f, 0.85f, 0.85f, 1.0f};
    Color selectedTextColor{0.35f, 0.35f, 0.35f, 1.0f};
    Color highlightColor{0.5f, 0.5f, 0.5f, 0.4f};
    Color highlightedTextColor{0.85f, 0.85f, 0.85f, 1.0f};
    ListWindow* window = nullptr; // the list being drawn

  protected:
    // Fills r and draws the text with the colours of a selected or highlighted line.
    void drawMarked(const Rectangle& r, const Color& fill, const Color& textColour, const std::function<void()>& text);
};

class ListWindowMouseListener : public MouseListener {
  public:
    explicit ListWindowMouseListener(ListWindow* list) : list_(list) {}
    bool onMouseButton(const MouseClickMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;
    bool onMouseLeave(const MouseMessage& message) override;

  private:
    bool leftOfScrollBar(const Vector2& p) const;
    ListWindow* list_;
};

class ListWindow : public Window {
  public:
    ListWindow(Window* parent, const Rectangle& rectangle);
    ~ListWindow() override;

    Signal0 clicked;               // left release over the list
    Signal0 rightClicked;          // right release over the list
    Signal1<int> selectionChanged; // a left press selected another line

    // Out of range: deselects (a deselected message with the old index, also -1). Another
    // line: deselected(old), then selected(new). The same line: nothing. No signal.
    void setSelectedIndex(int index);
    int selectedIndex() const { return selectedIndex_; }
    void setHighlightedIndex(int index) { highlightedIndex_ = index; }
    int highlightedIndex() const { return highlightedIndex_; }
    float lineSpacing() const { return lineSpacing_; }

    // ceil(text height x 1.325).
    float lineHeight() const;
    // The line under a point relative to the list's position; the last line below the lines;
    // -1 for an empty list. Throws for a point above the list.
    int indexAt(const Vector2& p) const;
    int firstVisibleIndex() const;
    float contentHeight() const;
    float visibleHeight() const;
    // Subclasses call it after every change of their line count.
    void updateScrollRange();
    ScrollBar& scrollBar() { return *scrollBar_; }
    const ScrollBar& scrollBar() const { return *scrollBar_; }

    virtual unsigned itemCount() const = 0;
    virtual float textHeight() const = 0;

    bool hasFocus() const override;
    Vector2 defaultSize() const override { return Vector2(150, 150); }
    bool processMessage(const Message& message) override;
    Window* windowAt(const Vector2& point) override;
    bool isOrContains(const Window* window) const override;
    void onResize() override { layoutScrollBar(); }
    void onMove() override { layoutScrollBar(); }

  protected:
    void updateScrollSteps();
    void layoutScrollBar();
    // Keeps the same line selected when a line before it goes away.
    void lineRemovedBefore(int index);

  private:
    std::unique_ptr<ScrollBar> scrollBar_;
    std::unique_ptr<ListWindowMouseListener> mouseListener_;
    int selectedIndex_ = -1;
    int highlightedIndex_ = -1;
    float lineSpacing_ = 1.325f;
};

class ListBoxDesc : public ListWindowDesc {
  public:
    void drawLine(int index, const Rectangle& r) override;
};

class ListBox : public ListWindow {
  public:
    // Placed at (x, y + height) with the rectangle's size.
    ListBox(Window* parent, const Rectangle& rectangle);
    ~ListBox() override;

    void addString(const std::string& text);
    // Deselects first when it is the selected line; a line before the selection keeps the
    // same string selected.
    void removeString(unsigned index);
    void clear();
    // Empty beyond the end.
    std::string stringAt(unsigned index) const;
    // Throws StandardException when absent (check hasString first).
    int indexOf(const std::string& text) const;
    bool hasString(const std::string& text) const;
    ListBoxDesc* look() const;

    unsigned itemCount() const override { return static_cast<unsigned>(strings_.size()); }
    float textHeight() const override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;

  private:
    std::vector<std::string> strings_;
    std::unique_ptr<ListBoxDesc> look_;
};

} // namespace Frost
