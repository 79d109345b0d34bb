#pragma once
// The one object through which the user interface meets the rest of the program. It lists the
// top-level windows in stacking order (optionally docked to screen edges), decides which window
// is under the pointer, has the keyboard focus, has captured the mouse or is modal, turns raw
// input into messages (double clicks included), draws all top-level windows once per frame,
// ticks the toolkit's timers, and keeps the clipboard text and the default look scheme.
//
// It owns none of the windows it lists. A window that is removed or destroyed is forgotten
// everywhere (hover, focus, capture, modal), so no stale pointer survives it.

#include "frostgui/core/Geometry.h"
#include "frostgui/core/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Frost {

class Message;
class PropertyScheme;
class Timer;
class Window;

// How a top-level window follows the screen size.
class Dock {
  public:
    virtual ~Dock() = default;
    bool enabled = false;
    bool fromTop = true;  // y offset from the top edge (else from the bottom)
    bool fromLeft = true; // x offset from the left edge (else from the right)
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    // The docked position; the current one when the dock is disabled.
    Vector2 position(const Vector2& current, const Vector2& windowSize, const Vector2& screenSize) const;
};

struct TopLevelEntry {
    Window* window = nullptr;
    int zValue = 0;
    Dock dock;
    bool operator==(const TopLevelEntry& o) const { return window == o.window; }
};

class WindowManager {
  public:
    using KeyQuery = std::function<bool()>;

    // Created on first use, never destroyed while the program runs.
    static WindowManager* instance();
    virtual ~WindowManager();

    // Emitted with the new text by setClipboardText.
    Signal1<const std::string&> clipboardChanged;
    // A window drawn above all others that alone receives routed messages. Its owner sets and
    // clears it directly.
    Window* modalWindow = nullptr;

    // --- registration and stacking
    // Appends with z value maxZValue() + 1 and a disabled dock. Added twice: two entries.
    void addWindow(Window* window);
    // Removes every entry of a top-level window and forgets hover, focus, capture and modal
    // window when the removed window is or contains them (no focus hook runs). A window that
    // is not top-level is ignored.
    void removeWindow(Window* window);
    // Empties the list and clears hover, focus, capture and modal window (no hooks). Timers stay.
    void removeAllWindows();
    bool isTopLevel(const Window* window) const;
    int maxZValue() const;
    // Throws StandardException for a window that is not top-level.
    int zValue(const Window* window) const;
    // Raises the root of the window to the front, renumbers z values 0..n-1 from the back and
    // recomputes the window under the mouse. Null only re-sorts.
    void bringToFront(Window* window);
    void setDock(Window* window, const Dock& dock);
    const std::vector<TopLevelEntry>& topLevelWindows() const { return topLevelWindows_; }

    // --- screen, drawing, timers
    // Stores the size, then re-places every top-level window (docked or where it is).
    void setScreenSize(int width, int height);
    const Vector2& screenSize() const { return screenSize_; }
    // Ticks the timers, then draws every top-level window back to front and the modal window.
    void render();
    // The first step of render: emits the timeout of every listed timer that is due, in start
    // order. A timer stopped by an earlier handler in the same tick does not fire.
    void tickTimers();
    void addTimer(Timer* timer);
    void removeTimer(Timer* timer);
    bool hasTimer(const Timer* timer) const;

    // --- input (integer pixel positions); the result says whether a window handled it
    bool onChar(uint8_t character);
    bool onKeyDown(uint16_t key);
    bool onKeyUp(uint16_t key);
    bool onLeftButtonDown(int x, int y) { return buttonDown(0, x, y); }
    bool onMiddleButtonDown(int x, int y) { return buttonDown(1, x, y); }
    bool onRightButtonDown(int x, int y) { return buttonDown(2, x, y); }
    bool onLeftButtonUp(int x, int y) { return buttonUp(0, x, y); }
    bool onMiddleButtonUp(int x, int y) { return buttonUp(1, x, y); }
    bool onRightButtonUp(int x, int y) { return buttonUp(2, x, y); }
    bool onMouseMove(int x, int y);

    // --- focus, capture
    void setFocusWindow(Window* window);
    Window* focusWindow() const { return focusWindow_; }
    // Throws when a capture is already set or the window is null.
    void captureMouse(Window* window);
    // Throws when no capture is set.
    void releaseMouse();
    Window* captureWindow() const { return windowCapture_; }
    Window* windowUnderMouse() const { return windowUnderMouse_; }
    void updateWindowUnderMouse();
    // The window a pointer at this point would be over (what updateWindowUnderMouse would find
    // there), without moving the pointer or changing any state.
    Window* windowAtPoint(const Vector2& point) const;
    const Vector2& mousePosition() const { return mousePosition_; }

    // --- services
    // Sets the default font file and the modifier queries and makes a fresh default scheme.
    // A default font that cannot be opened is fatal: every text look depends on it.
    void initialize(const std::string& fontFile, KeyQuery shift, KeyQuery alt, KeyQuery ctrl);
    void deleteScheme();
    // Frees what the toolkit keeps on the current GL context: the scheme (the next initialize
    // makes a fresh one), the glyph textures of the shared text renderers and the textures of
    // the shared images (both made again when next drawn) and the fades' capture textures. Run
    // it while that context is still current and before it goes (a new video mode, the end of
    // the program): a texture name kept into the next context would draw, and later free,
    // whatever that context gave the same name.
    void releaseContextResources();
    // Replaces the scheme by a default one loaded from the file's "Scheme" element.
    void loadPropertyScheme(const std::string& fileName);
    // The current scheme, or null before initialize / after deleteScheme.
    PropertyScheme* scheme() const { return scheme_.get(); }
    bool isShiftPressed() const;
    bool isAltPressed() const;
    bool isCtrlPressed() const;
    void setClipboardText(const std::string& text);
    std::string clipboardText() const { return clipboardText_; }

    // The font that text descriptions take when made without one (set by initialize).
    static const std::string& defaultFontFile();
    static void setDefaultFontFile(const std::string& fileName);

    // Called by the Window destructor.
    void forgetWindow(const Window* window);

  private:
    WindowManager() = default;
    bool buttonDown(int button, int x, int y);
    bool buttonUp(int button, int x, int y);
    bool routeMessage(const Message& message);
    bool dispatchMouseMessage(const Message& message);
    bool isDoubleClick(uint32_t now) const;
    void updateFocusOnClick();
    void sortEntries();
    // Lets go of a capture held by a window that is hidden or disabled (it could never take the
    // release that ends it), telling the window.
    void dropStaleCapture();
    // A window's address and whether it is shown and enabled, for the trace of presses.
    static std::string describe(const Window* window);
    // Forgets hover/focus/capture/modal windows that the window is or contains.
    void forgetPointersInto(const Window* window, bool recomputeHover);
    std::vector<Window*> windowsFrontToBack() const;

    std::vector<TopLevelEntry> topLevelWindows_;
    std::vector<Timer*> timers_;
    Vector2 screenSize_;
    Vector2 mousePosition_;
    Vector2 lastPressPosition_;
    uint32_t lastPressTime_ = 0; // milliseconds on the toolkit clock
    int lastPressButton_ = -1;
    Window* windowUnderMouse_ = nullptr;
    Window* focusWindow_ = nullptr;
    Window* windowCapture_ = nullptr;
    std::unique_ptr<PropertyScheme> scheme_;
    std::string clipboardText_;
    KeyQuery shiftFunc_;
    KeyQuery altFunc_;
    KeyQuery ctrlFunc_;
};

} // namespace Frost
