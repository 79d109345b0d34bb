#pragma once
// The single-line text input: a cursor and a selection in the window text (byte pairs; every
// position is an even byte offset), typed characters from a fixed set (letters, digits,
// '-', '.', '@', '_': the text often becomes a file or account name), cut/copy/paste through
// the window manager's clipboard, horizontal scrolling that keeps the cursor in view. Owners
// connect to textChanged (after every edit) and returnPressed.

#include "frostgui/core/Message.h"
#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/Window.h"

#include <memory>

namespace Frost {

class EditField;

class EditFieldDesc : public RenderDesc {
  public:
    // A solid (0.35, 0.35, 0.35, 0.5) background, a "normal" border, a left-aligned text look.
    EditFieldDesc();
    // Background, the text (with the selection highlighted), the cursor when focused, border.
    void draw(const Rectangle& r) override;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("background", background);
        ar.object("border", border);
        ar.object("textDesc", textDesc);
        ar.value("selectionColor", selectionColor);
        ar.value("selectedTextColor", selectedTextColor);
    }
    RenderDescPtr background;
    RenderDescPtr border;
    TextDescPtr textDesc;
    Color selectionColor{0.85f, 0.85f, 0.85f, 1.0f};
    Color selectedTextColor{0.35f, 0.35f, 0.35f, 1.0f};
    EditField* window_ = nullptr;
};

class EditFieldMouseListener : public MouseListener {
  public:
    explicit EditFieldMouseListener(EditField* field) : field_(field) {}
    // Left press (or double click): capture, and put the cursor under the pointer. Left
    // release: give the capture back.
    bool onMouseButton(const MouseClickMessage& message) override;

  private:
    EditField* field_;
};

class EditField : public Window, public KeyListener {
  public:
    EditField(Window* parent, const std::string& text);
    ~EditField() override;

    Signal0 returnPressed;
    Signal1<const std::string&> textChanged;

    // Which typed characters a field takes (pasting keeps the same ones).
    using CharacterFilter = bool (*)(uint8_t c);
    // A field's characters unless it is given others: letters, digits, '-', '.', '@' and '_'.
    static bool isAcceptedCharacter(uint8_t c);
    // The characters of a network address (a stream's URL): the default ones and
    // : / ? # [ ] ! $ & ' ( ) * + , ; = % ~
    static bool isAddressCharacter(uint8_t c);
    void setCharacterFilter(CharacterFilter filter) { filter_ = filter ? filter : &isAcceptedCharacter; }

    EditFieldDesc* description() const;
    // Moves the cursor and scrolls so that it stays between the margins.
    void setCursorPosition(int position);
    int cursorPosition() const { return cursorPosition_; }
    int selectionStart() const { return selectionStart_; }
    int selectionEnd() const { return selectionEnd_; }
    int selectionAnchor() const { return selectionAnchor_; }
    float scrollOffset() const { return scrollOffset_; }
    bool hasSelection() const;
    void clearSelection();
    void selectAll();
    std::string textBeforeCursor() const;
    std::string textAfterCursor() const;
    std::string selectedText() const;
    // Screen x of the cursor.
    float cursorX() const;

    Vector2 defaultSize() const override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    void draw() override;
    // A text replaced from outside keeps cursor, selection and anchor inside it.
    void onTextChange() override;

    bool onChar(uint8_t character) override;
    bool onKeyDown(uint16_t key) override;

  private:
    void moveCursor(int delta);
    void extendSelection(int delta);
    int wordStartBefore() const;
    int wordStartAfter() const;
    void deleteSelection();
    void deleteBackward();
    void deleteForward();
    void insert(const std::string& bytePairs);
    float margin() const;
    float widthOf(const std::string& text) const;
    int length() const { return static_cast<int>(text().size()); }

    int cursorPosition_;
    std::unique_ptr<EditFieldMouseListener> mouseListener_;
    int selectionStart_ = -1;
    int selectionEnd_ = -1;
    int selectionAnchor_ = -1;
    float scrollOffset_ = 0.0f;
    std::unique_ptr<EditFieldDesc> desc_;
    CharacterFilter filter_ = &isAcceptedCharacter;

    friend class EditFieldMouseListener;
};

} // namespace Frost
