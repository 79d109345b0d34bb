#pragma once
// The base of every widget and screen: a rectangle on the screen with a parent, a text,
// visibility and enabled flags and a list of message listeners that give it its behaviour.
// A window knows its parent but not its children; containers keep their children. Windows are
// drawn and receive input only through the window manager, which lists the top-level ones.

#include "frostgui/core/Geometry.h"
#include "frostgui/core/Signal.h"

#include <string>
#include <vector>

namespace Frost {

class Message;
class MessageListener;

class Window : public SlotHolder {
  public:
    // parent may be null (a root window); text is byte-pair text.
    Window(Window* parent, const std::string& text);
    // The window manager forgets the window (hover, focus, capture, modal, top-level entries),
    // so a window deleted while still registered leaves no dangling pointer behind.
    ~Window() override;

    // A signal every window carries; nothing in the toolkit connects or emits it.
    Signal0 windowSignal;

    // True when this is the window manager's focus window.
    virtual bool hasFocus() const;
    // The size a widget has when none was set.
    virtual Vector2 defaultSize() const = 0;
    // Hidden or disabled: false. Otherwise the listeners are asked in order until one answers true.
    virtual bool processMessage(const Message& message);
    // This window when visible and the point lies in its rectangle (border included), else null.
    virtual Window* windowAt(const Vector2& point);
    virtual bool isOrContains(const Window* window) const;
    // Reads the widget's description from a skin file; see LookLoader.h.
    virtual void loadLook(const std::string& skinFile, const std::string& lookName) = 0;
    virtual void draw() = 0;
    virtual void onResize() {}
    virtual void onMove() {}
    virtual void onTextChange() {}
    virtual void onShow() {}
    virtual void onHide() {}
    virtual void onGainFocus() {}
    virtual void onLoseFocus() {}
    // The window held the mouse for a press it can no longer finish (it was hidden or disabled
    // before the release came): it forgets the press, without signals.
    virtual void onCaptureLost() {}

    void show();
    void hide();
    bool isVisible() const { return visible_; }
    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    bool isEnabled() const { return enabled_; }

    // Stores the size, runs onResize (during the very first call size() still answers the
    // default size), then marks the size as set.
    void setSize(const Vector2& size);
    Vector2 size() const { return hasExplicitSize_ ? explicitSize_ : defaultSize(); }
    bool hasExplicitSize() const { return hasExplicitSize_; }
    void setPosition(const Vector2& position);
    const Vector2& position() const { return position_; }
    // setSize, then setPosition (onResize runs before onMove).
    void setRectangle(const Rectangle& rectangle);
    Rectangle rectangle() const;

    // Assigns the text and runs onTextChange (also when unchanged).
    void setText(const std::string& text);
    std::string text() const { return text_; }

    Window* parent() const { return parent_; }
    Window* rootWindow();

    // The same listener may be added twice and is then asked twice; listeners are not owned.
    void addMessageListener(MessageListener* listener);
    // Removes the first equal entry; nothing when absent.
    void removeMessageListener(MessageListener* listener);

    void gainFocus() { onGainFocus(); }
    void loseFocus() { onLoseFocus(); }

    // What the window manager and containers call: nothing when hidden; otherwise draw(), and a
    // grey veil over a disabled window.
    void render();

  protected:
    // Direct access for frame windows, whose fade-out keeps them on screen after hide().
    void setVisibleFlag(bool visible) { visible_ = visible; }

  private:
    bool visible_ = true;
    Window* parent_;
    std::vector<MessageListener*> messageListeners_;
    std::string text_;
    Vector2 explicitSize_;
    Vector2 position_;
    bool enabled_ = true;
    bool hasExplicitSize_ = false;
};

} // namespace Frost
