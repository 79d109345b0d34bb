#pragma once
// Buttons: BasicButton turns mouse messages into a small state machine (released, pressed,
// roll-over), emits pressed/released/clicked and draws itself through a ButtonDesc with one
// ButtonStateDesc per visual state. A click is a press and a release over the button: the
// receivers see pressed, released, clicked. Toggle buttons flip their checked state on every
// press; a button group keeps exactly one member checked.

#include "frostgui/core/Message.h"
#include "frostgui/core/RenderDesc.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/core/Window.h"

#include <memory>
#include <vector>

namespace Frost {

class BasicButton;

class ButtonStateDesc : public RenderDesc {
  public:
    // A solid (0.35, 0.35, 0.35, 0.5) background, a "normal" border and a default text look.
    ButtonStateDesc();
    ButtonStateDesc(RenderDesc* background, RenderDesc* border);
    // Background, border, then the button's text (a check box keeps a square at the left).
    void draw(const Rectangle& r) override;
    // The text look's colour, or a default colour without a text look.
    Color textColor() const;
    template <class Archive> void serialize(Archive& ar)
    {
        ar.object("background", background);
        ar.object("border", border);
        ar.object("textDesc", textDesc);
    }
    RenderDescPtr background;
    RenderDescPtr border;
    TextDescPtr textDesc;
    BasicButton* button = nullptr; // whose text is drawn; set before every draw
};

class ButtonDesc : public RenderDesc {
  public:
    enum ArrowDirection { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
    ButtonDesc();
    // Draws the state of button_ into its rectangle (the argument is not used), then the arrow
    // when one was set for this draw. Nothing without button_.
    void draw(const Rectangle& ignored) override;
    // The button's text extent in the released look, plus (8, 8). Throws without button_.
    Vector2 preferredSize();
    template <class Archive> void serialize(Archive& ar)
    {
        ar.nested("pressedDesc", pressedDesc);
        ar.nested("releasedDesc", releasedDesc);
        ar.nested("rollOverDesc", rollOverDesc);
        ar.nested("rollOverOnDesc", rollOverOnDesc);
    }
    ButtonStateDesc pressedDesc;
    ButtonStateDesc releasedDesc;
    ButtonStateDesc rollOverDesc;
    ButtonStateDesc rollOverOnDesc;
    // Set by a caller just before a draw; every draw resets it.
    ArrowDirection arrowDirection = None;
    BasicButton* button_ = nullptr;

  protected:
    ButtonStateDesc& stateDesc(int visualState);
};

// The ordered members of an exclusive group (not owned). Buttons join in their constructor and
// leave in their destructor; the group must outlive them.
class BasicButtonGroup {
  public:
    // Throws StandardException for a button that is not a member.
    int indexOf(const BasicButton* button) const;
    std::vector<BasicButton*> buttons;
};

class ButtonMouseListener : public MouseListener {
  public:
    explicit ButtonMouseListener(BasicButton* button) : button_(button) {}
    bool onMouseButton(const MouseClickMessage& message) override;
    bool onMouseEnter(const MouseMessage& message) override;
    bool onMouseLeave(const MouseMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;

  private:
    BasicButton* button_;
};

class BasicButton : public Window {
  public:
    enum State { Released = 0, Pressed = 1, RollOver = 2 };

    BasicButton(Window* parent, const std::string& text, BasicButtonGroup* group);
    ~BasicButton() override;

    Signal0 pressed;
    Signal0 released;
    Signal0 clicked;
    Signal1<bool> checkedChanged;

    // The own description, else the scheme's; points its button_ at this button.
    ButtonDesc* look() const;
    void drawLook();
    // A held button stays pressed while the pointer is outside (slider thumbs).
    void keepPressedOutside() { staysPressedOutside_ = true; }
    bool staysPressedOutside() const { return staysPressedOutside_; }
    // 0 released, 1 pressed, 2 roll-over, 3 roll-over while checked (toggle buttons).
    int visualState() const;
    State state() const { return state_; }
    int pressCount() const { return pressCount_; }

    void setToggle() { isToggle_ = true; }
    bool isToggle() const { return isToggle_; }
    bool isChecked() const { return isChecked_; }
    // Toggle buttons only: sends a selection message (type 11/12, the group index) through the
    // button's own listeners and emits checkedChanged. The last checked member of a group
    // cannot be unchecked on its own.
    void setChecked(bool checked);
    void toggleChecked();
    BasicButtonGroup* group() const { return group_; }

    // Text extent plus 16 in each direction.
    Vector2 defaultSize() const override;
    void loadLook(const std::string& skinFile, const std::string& lookName) override;
    // Check boxes keep a square of the button's height at the left of the text.
    virtual bool reservesCheckSquare() const { return false; }
    // Back to released, its presses forgotten.
    void onCaptureLost() override;

    // False once the button is destroyed (for callers that emit several signals in a row).
    std::shared_ptr<const bool> aliveFlag() const { return alive_; }

  protected:
    std::unique_ptr<ButtonDesc> desc_;

  private:
    friend class ButtonMouseListener;
    std::unique_ptr<ButtonMouseListener> mouseListener_;
    State state_ = Released;
    int pressCount_ = 0;
    bool staysPressedOutside_ = false;
    bool isToggle_ = false;
    bool isChecked_ = false;
    BasicButtonGroup* group_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Button : public BasicButton {
  public:
    Button(Window* parent, const std::string& text, BasicButtonGroup* group = nullptr)
        : BasicButton(parent, text, group)
    {
    }
    void draw() override { drawLook(); }
};

} // namespace Frost
