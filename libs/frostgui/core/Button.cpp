/*
 * Turns mouse input into button state and signals, and paints the button from a description that
 * several buttons can share. ButtonMouseListener changes state_ and pressCount_ and emits the
 * signals; pressed reaches toggleChecked first, so a toggle button is already flipped when other
 * receivers run. For drawing, look() picks the description and points it at the button,
 * visualState() picks one of its four state looks, and that look paints background, border and
 * text. Since the scheme's description serves many buttons, its button_, text and arrow hold for
 * one draw only.
 */
#include "frostgui/core/Button.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/LookLoader.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/WindowManager.h"

#include <algorithm>

namespace Frost {

// --- looks

ButtonStateDesc::ButtonStateDesc()
    : background(new SolidSurfaceDesc(Color(0.35f, 0.35f, 0.35f, 0.5f))),
      border(new RectangleDesc(RectangleDesc::normal)), textDesc(new TextDesc())
{
}

// Either pointer may be null; draw then leaves that layer out.
ButtonStateDesc::ButtonStateDesc(RenderDesc* aBackground, RenderDesc* aBorder)
    : background(aBackground), border(aBorder), textDesc(new TextDesc())
{
}

Color ButtonStateDesc::textColor() const
{
    return textDesc ? textDesc->color() : Color();
}

void ButtonStateDesc::draw(const Rectangle& r)
{
    if (background)
        background->draw(r);
    if (border)
        border->draw(r);
    if (!button || !textDesc)
        return;
    const std::string text = button->text();
    if (text.empty())
        return;
    // Written anew on each draw, since the same look may have drawn another button's text before.
    textDesc->text = text;
    Rectangle textRect = r;
    // The square is as wide as the button is high: with r at x 10, 100 wide and 20 high, the text
    // gets x 30 and width 80.
    if (button->reservesCheckSquare()) {
        textRect.x += r.height;
        textRect.width -= r.height;
    }
    textDesc->draw(textRect);
}

ButtonDesc::ButtonDesc()
{
    // Replaces only background and border; the text look made by the ButtonStateDesc constructor
    // stays.
    auto set = [](ButtonStateDesc& state, const Color& c, RectangleDesc::Style style) {
        state.background.reset(new SolidSurfaceDesc(c));
        state.border.reset(new RectangleDesc(style));
    };
    set(pressedDesc, Color(0.2f, 0.2f, 0.4f, 1.0f), RectangleDesc::dropped);
    set(releasedDesc, Color(0.35f, 0.35f, 0.35f, 0.5f), RectangleDesc::raised);
    set(rollOverDesc, Color(0.35f, 0.35f, 0.5f, 1.0f), RectangleDesc::raised);
    set(rollOverOnDesc, Color(0.25f, 0.25f, 0.45f, 1.0f), RectangleDesc::dropped);
}

ButtonStateDesc& ButtonDesc::stateDesc(int visualState)
{
    switch (visualState) {
    case 1:
        return pressedDesc;
    case 2:
        return rollOverDesc;
    case 3:
        return rollOverOnDesc;
    default:
        return releasedDesc;
    }
}

void ButtonDesc::draw(const Rectangle&)
{
    if (!button_)
        return;
    const Rectangle r(button_->position(), button_->position() + button_->size());
    // Keeps long text inside the button. Clipping is renderer-wide state, so it is switched off
    // again at the end.
    Renderer::setClipRectangle(r);
    ButtonStateDesc& state = stateDesc(button_->visualState());
    state.button = button_;
    state.draw(r);
    // The arrow takes the text colour of the same state, so both change together on press or
    // roll-over.
    const Color textColour = state.textColor();
    if (arrowDirection != None) {
        const Vector2 c = r.center();
        // The arrow spans half the button each way. For a 40 x 20 button qx is 10 and qy is 5, so
        // Up has its tip 5 above the centre and a base 20 wide, 5 below it.
        const float qx = r.width * 0.25f, qy = r.height * 0.25f;
        Vector2 a, b, d;
        switch (arrowDirection) {
        case Up:
            a = {c.x - qx, c.y + qy}, b = {c.x, c.y - qy}, d = {c.x + qx, c.y + qy};
            break;
        case Down:
            a = {c.x - qx, c.y - qy}, b = {c.x, c.y + qy}, d = {c.x + qx, c.y - qy};
            break;
        case Left:
            a = {c.x + qx, c.y - qy}, b = {c.x - qx, c.y}, d = {c.x + qx, c.y + qy};
            break;
        default:
            a = {c.x - qx, c.y - qy}, b = {c.x + qx, c.y}, d = {c.x - qx, c.y + qy};
            break;
        }
        // Without this reset the next button drawn with a shared description would show the arrow
        // too.
        arrowDirection = None;
        Renderer::setColor(textColour);
        Renderer::drawTriangle(a, b, d, true);
    }
    Renderer::setColor(Color(1, 1, 1, 1));
    Renderer::disableClipping();
}

Vector2 ButtonDesc::preferredSize()
{
    FROST_ASSERT(button_ != 0);
    if (!releasedDesc.textDesc)
        return Vector2(8, 8);
    // Measured in the released look whatever the current state, so the size does not change with
    // roll-over or press.
    releasedDesc.textDesc->text = button_->text();
    return releasedDesc.textDesc->textSize() + Vector2(8, 8);
}

// --- group

int BasicButtonGroup::indexOf(const BasicButton* button) const
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == button)
            return static_cast<int>(i);
    FROST_FAIL("A group does not contain the button which was to be retrieved");
}

void BasicButton::onCaptureLost()
{
    // Drops the press silently: neither released nor clicked is emitted.
    pressCount_ = 0;
    state_ = Released;
}

// --- mouse

bool ButtonMouseListener::onMouseButton(const MouseClickMessage& message)
{
    if (message.button != MouseClickMessage::Left)
        return false;
    BasicButton* b = button_;
    WindowManager* wm = WindowManager::instance();
    // A double click counts as a further press, so its release can produce a click as well.
    if (message.event == MouseClickMessage::Pressed || message.event == MouseClickMessage::DoubleClicked) {
        if (wm->captureWindow() != b)
            wm->captureMouse(b);
        ++b->pressCount_;
        // State and count are set before the signal, so receivers already see the button as
        // pressed.
        b->state_ = BasicButton::Pressed;
        b->pressed.emit();
        return true;
    }
    if (message.event == MouseClickMessage::Released) {
        const bool over = b->windowAt(message.position) == b;
        b->state_ = over ? BasicButton::RollOver : BasicButton::Released;
        // A release whose press went elsewhere (to a window that closed meanwhile) is no click.
        if (b->pressCount_ == 0)
            return true;
        // The capture is given back before the signals run: a receiver may close the dialog
        // or delete the button itself. (The capture may already be gone when the button's
        // window was removed meanwhile.)
        if (b->pressCount_ == 1 && wm->captureWindow() == b)
            wm->releaseMouse();
        // The count may be 0 by now if giving back the capture ran onCaptureLost; without the test
        // it would become -1.
        if (b->pressCount_ > 0)
            --b->pressCount_;
        if (over) {
            // The copied flag outlives the button. A receiver of released may delete the button,
            // and b must not be touched after that.
            const auto alive = b->aliveFlag();
            b->released.emit();
            if (*alive)
                b->clicked.emit();
        }
        return true;
    }
    return true;
}

bool ButtonMouseListener::onMouseEnter(const MouseMessage&)
{
    BasicButton* b = button_;
    if (b->state_ != BasicButton::Pressed)
        b->state_ = BasicButton::RollOver;
    // The pointer came back while the button is still held. The count stays as it is, so one
    // release still ends the press.
    if (b->pressCount_ > 0) {
        b->state_ = BasicButton::Pressed;
        b->pressed.emit();
    }
    return true;
}

bool ButtonMouseListener::onMouseLeave(const MouseMessage&)
{
    BasicButton* b = button_;
    if (b->state_ == BasicButton::Pressed) {
        if (!b->staysPressedOutside_) {
            // pressCount_ is kept, which lets onMouseEnter resume the press when the pointer
            // returns.
            b->state_ = BasicButton::Released;
            b->released.emit();
        }
    } else {
        b->state_ = BasicButton::Released;
    }
    return true;
}

bool ButtonMouseListener::onMouseMove(const MouseMessage&)
{
    return button_->state_ == BasicButton::RollOver;
}

// --- button

BasicButton::BasicButton(Window* parent, const std::string& text, BasicButtonGroup* group)
    : Window(parent, text), group_(group)
{
    mouseListener_ = std::make_unique<ButtonMouseListener>(this);
    addMessageListener(mouseListener_.get());
    if (group_)
        group_->buttons.push_back(this);
    // First receiver of pressed, so a toggle button has flipped before anyone else hears it.
    pressed.connect(this, &BasicButton::toggleChecked);
}

BasicButton::~BasicButton()
{
    *alive_ = false;
    // The window holds a plain pointer to the listener, so it is taken out before the unique_ptr
    // destroys it.
    removeMessageListener(mouseListener_.get());
    if (group_)
        group_->buttons.erase(std::remove(group_->buttons.begin(), group_->buttons.end(), this), group_->buttons.end());
}

ButtonDesc* BasicButton::look() const
{
    ButtonDesc* desc = desc_.get();
    if (!desc) {
        PropertyScheme* scheme = WindowManager::instance()->scheme();
        if (!scheme)
            return nullptr;
        desc = &scheme->buttonDesc;
    }
    // Redirects a possibly shared description to this button; it holds until another button calls
    // its own look().
    desc->button_ = const_cast<BasicButton*>(this);
    return desc;
}

void BasicButton::drawLook()
{
    if (ButtonDesc* desc = look())
        desc->draw(Rectangle(position(), position() + size()));
}

int BasicButton::visualState() const
{
    // For plain buttons the State values are already the visual numbers. A toggle button shows its
    // checked state instead, so while held it looks pressed only if checked.
    if (!isToggle_)
        return state_;
    if (state_ == RollOver)
        return isChecked_ ? 3 : 2;
    return isChecked_ ? 1 : 0;
}

Vector2 BasicButton::defaultSize() const
{
    // A 60 x 16 text gives 68 x 24 from preferredSize and 76 x 32 here.
    ButtonDesc* desc = look();
    return (desc ? desc->preferredSize() : Vector2(8, 8)) + Vector2(8, 8);
}

void BasicButton::loadLook(const std::string& skinFile, const std::string& lookName)
{
    if (!desc_)
        desc_ = std::make_unique<ButtonDesc>();
    loadLookInto(*desc_, skinFile, lookName);
}

void BasicButton::setChecked(bool checked)
{
    if (!isToggle_)
        return;
    if (checked) {
        if (isChecked_)
            return;
        // Must precede the loop below: the other members agree to be unchecked only when they find
        // another checked one.
        isChecked_ = true;
        if (group_) {
            processMessage(SelectionMessage(MessageType::Selected, group_->indexOf(this)));
            // Loops over a copy, because unchecking runs listeners and receivers that may change
            // the group's own vector.
            const std::vector<BasicButton*> members = group_->buttons;
            for (BasicButton* other : members)
                if (other != this)
                    other->setChecked(false);
        } else {
            processMessage(SelectionMessage(MessageType::Selected, 0));
        }
        // Comes last: when B replaces A in a group, A reports false before B reports true.
        checkedChanged.emit(true);
        return;
    }
    if (!isChecked_)
        return;
    if (group_) {
        // Pressing the checked member of a group ends here, and it stays checked without any
        // message or signal.
        const bool anotherChecked = std::any_of(group_->buttons.begin(), group_->buttons.end(),
                                                [this](const BasicButton* b) { return b != this && b->isChecked_; });
        if (!anotherChecked)
            return;
    }
    isChecked_ = false;
    processMessage(SelectionMessage(MessageType::Deselected, group_ ? group_->indexOf(this) : 0));
    checkedChanged.emit(false);
}

void BasicButton::toggleChecked()
{
    if (isToggle_)
        setChecked(!isChecked_);
}

} // namespace Frost
