/*
 * Keeps the top-level windows in stacking order, front first, and passes drawing, input and timer
 * ticks on to them. A mouse event sets the position and the hovered window, then clicks go to the
 * capturing window, else the hovered one, else front to back through the list. Keys take that last
 * path, which a visible modal window cuts short. The hover, focus, capture and modal pointers have
 * to be cleared when a window is removed or destroyed. Handlers may change the lists, so loops
 * that run them walk a copy and check that an entry is still listed before using it.
 */
#include "frostgui/core/WindowManager.h"

#include "frostgui/core/Clock.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/Message.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/Renderer.h"
#include "frostgui/core/Timer.h"
#include "frostgui/core/Window.h"
#include "frostgui/core/WindowAnimation.h"
#include "frostgui/services/Font.h"
#include "frostgui/services/Image.h"
#include "frostgui/services/TypeFace.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Frost {

namespace {
// Double-click limits: strictly less than 300 ms apart and less than 5 pixels on each axis.
constexpr uint32_t kDoubleClickMilliseconds = 300;
constexpr float kDoubleClickPixels = 5.0f;

std::string& defaultFontFileStorage()
{
    // Leaked on purpose: text descriptions built or destroyed during static destruction read it.
    static auto* name = new std::string();
    return *name;
}
} // namespace

// A window that is not docked keeps its position. The offsets count inward from the chosen edges:
// 10 from the right on a screen 800 wide puts a window 200 wide at x = 590.
Vector2 Dock::position(const Vector2& current, const Vector2& windowSize, const Vector2& screenSize) const
{
    if (!enabled)
        return current;
    Vector2 p;
    p.y = fromTop ? offsetY : screenSize.y - windowSize.y - offsetY;
    p.x = fromLeft ? offsetX : screenSize.x - windowSize.x - offsetX;
    return p;
}

WindowManager* WindowManager::instance()
{
    // Never destroyed: windows that die during static destruction still unregister here.
    static WindowManager* manager = new WindowManager();
    return manager;
}

WindowManager::~WindowManager() = default;

const std::string& WindowManager::defaultFontFile()
{
    return defaultFontFileStorage();
}

void WindowManager::setDefaultFontFile(const std::string& fileName)
{
    defaultFontFileStorage() = fileName;
}

// --- registration and stacking

void WindowManager::addWindow(Window* window)
{
    TopLevelEntry entry;
    entry.window = window;
    // One above the highest value, so a new window starts in front.
    entry.zValue = maxZValue() + 1;
    topLevelWindows_.push_back(entry);
    sortEntries();
}

// For a window that is still alive: forgetPointersInto calls its isOrContains. A window that is
// not top-level is left alone.
void WindowManager::removeWindow(Window* window)
{
    if (!isTopLevel(window))
        return;
    topLevelWindows_.erase(std::remove_if(topLevelWindows_.begin(), topLevelWindows_.end(),
                                          [window](const TopLevelEntry& e) { return e.window == window; }),
                           topLevelWindows_.end());
    // After the erase, so the new search for the hovered window can no longer find this one.
    forgetPointersInto(window, true);
}

// Clears the pointers to the window and to whatever it contains, such as a focused field inside a
// removed frame. The focus is dropped without calling loseFocus.
void WindowManager::forgetPointersInto(const Window* window, bool recomputeHover)
{
    if (focusWindow_ && window->isOrContains(focusWindow_))
        focusWindow_ = nullptr;
    if (windowCapture_ && window->isOrContains(windowCapture_))
        windowCapture_ = nullptr;
    if (modalWindow && window->isOrContains(modalWindow))
        modalWindow = nullptr;
    // Last, so the recomputation no longer sees a modal window that was just forgotten.
    if (windowUnderMouse_ && window->isOrContains(windowUnderMouse_)) {
        windowUnderMouse_ = nullptr;
        if (recomputeHover)
            updateWindowUnderMouse();
    }
}

void WindowManager::forgetWindow(const Window* window)
{
    // The window is being destroyed: only its identity is usable, not its virtual operations.
    topLevelWindows_.erase(std::remove_if(topLevelWindows_.begin(), topLevelWindows_.end(),
                                          [window](const TopLevelEntry& e) { return e.window == window; }),
                           topLevelWindows_.end());
    // Compares addresses only and does not search for a new hovered window; the next mouse event
    // does that.
    if (windowUnderMouse_ == window)
        windowUnderMouse_ = nullptr;
    if (focusWindow_ == window)
        focusWindow_ = nullptr;
    if (windowCapture_ == window)
        windowCapture_ = nullptr;
    if (modalWindow == window)
        modalWindow = nullptr;
}

// Forgets the windows without deleting or notifying them. Timers stay listed.
void WindowManager::removeAllWindows()
{
    windowUnderMouse_ = nullptr;
    focusWindow_ = nullptr;
    windowCapture_ = nullptr;
    modalWindow = nullptr;
    topLevelWindows_.clear();
}

bool WindowManager::isTopLevel(const Window* window) const
{
    for (const TopLevelEntry& e : topLevelWindows_)
        if (e.window == window)
            return true;
    return false;
}

// 0 for an empty list, so the first window added gets 1. The flag lets the first entry set the
// maximum even if its value is negative.
int WindowManager::maxZValue() const
{
    int z = 0;
    bool any = false;
    for (const TopLevelEntry& e : topLevelWindows_) {
        if (!any || e.zValue > z)
            z = e.zValue;
        any = true;
    }
    return z;
}

// The window has to be top-level; asking for another one is a failure, not a default value.
int WindowManager::zValue(const Window* window) const
{
    for (const TopLevelEntry& e : topLevelWindows_)
        if (e.window == window)
            return e.zValue;
    FROST_FAIL("Trying to get the zValue of a window that is not a top level window");
}

void WindowManager::sortEntries()
{
    // Highest value first, so index 0 is the front window. The stable sort keeps the order of
    // equal values.
    std::stable_sort(topLevelWindows_.begin(), topLevelWindows_.end(),
                     [](const TopLevelEntry& a, const TopLevelEntry& b) { return a.zValue > b.zValue; });
}

// Raises the top-level window that holds the given one, so a click on a child can pass the child.
// A null window, or one whose root is not listed, changes no order.
void WindowManager::bringToFront(Window* window)
{
    Window* root = window ? window->rootWindow() : nullptr;
    if (root) {
        const int z = maxZValue() + 1;
        for (TopLevelEntry& e : topLevelWindows_)
            if (e.window == root)
                e.zValue = z;
    }
    sortEntries();
    const int n = static_cast<int>(topLevelWindows_.size());
    for (int i = 0; i < n; ++i)
        topLevelWindows_[i].zValue = n - 1 - i;
    // Another window may now be in front under a mouse that has not moved.
    updateWindowUnderMouse();
}

// Only stores the dock; the window moves at the next setScreenSize. Nothing happens for a window
// that is not top-level.
void WindowManager::setDock(Window* window, const Dock& dock)
{
    for (TopLevelEntry& e : topLevelWindows_)
        if (e.window == window)
            e.dock = dock;
}

// A snapshot of pointers, which callers can walk while handlers change the list. Each pointer has
// to be checked with isTopLevel before use, as its window may be gone by then.
std::vector<Window*> WindowManager::windowsFrontToBack() const
{
    std::vector<Window*> windows;
    windows.reserve(topLevelWindows_.size());
    for (const TopLevelEntry& e : topLevelWindows_)
        windows.push_back(e.window);
    return windows;
}

// --- screen, drawing, timers

void WindowManager::setScreenSize(int width, int height)
{
    screenSize_ = Vector2(static_cast<float>(width), static_cast<float>(height));
    // Copy: a window's onMove may add or remove top-level windows.
    const std::vector<TopLevelEntry> entries = topLevelWindows_;
    for (const TopLevelEntry& e : entries) {
        // Checked before the window is touched: an earlier window's onMove may have destroyed it.
        if (!isTopLevel(e.window))
            continue;
        e.window->setPosition(e.dock.position(e.window->position(), e.window->size(), screenSize_));
    }
}

void WindowManager::render()
{
    // Before drawing, so changes made by timeout handlers show in this same frame.
    tickTimers();
    Renderer::beginGui();
    const std::vector<Window*> windows = windowsFrontToBack();
    // Back to front, so that front windows paint over the ones behind; the modal window follows on
    // top of them all.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (isTopLevel(*it))
            (*it)->render();
    }
    if (modalWindow)
        modalWindow->render();
    Renderer::endGui();
}

void WindowManager::tickTimers()
{
    // Timeout handlers may stop, start or destroy timers: walk a copy and ask only timers that
    // are still listed, so a stopped timer never fires.
    const std::vector<Timer*> timers = timers_;
    for (Timer* timer : timers) {
        // The order of the two tests matters: hasTimer only compares addresses, while isDue needs
        // a live timer. A timer started by a handler is first asked at the next tick.
        if (hasTimer(timer) && timer->isDue())
            timer->timeout.emit();
    }
}

void WindowManager::addTimer(Timer* timer)
{
    timers_.push_back(timer);
}

void WindowManager::removeTimer(Timer* timer)
{
    // Removes one entry; a timer that is not listed is no error.
    auto it = std::find(timers_.begin(), timers_.end(), timer);
    if (it != timers_.end())
        timers_.erase(it);
}

bool WindowManager::hasTimer(const Timer* timer) const
{
    return std::find(timers_.begin(), timers_.end(), timer) != timers_.end();
}

// --- input

std::string WindowManager::describe(const Window* window)
{
    // Null is expected here, as the trace passes pointers that are often unset.
    if (!window)
        return "none";
    char text[96];
    std::snprintf(text, sizeof text, "%p (%s%s)", static_cast<const void*>(window),
                  window->isVisible() ? "shown" : "hidden", window->isEnabled() ? "" : ", disabled");
    return text;
}

// Offers the message front to back until a window answers true. A visible modal window gets it
// alone, and the result is then false even if it handled the message; a hidden one blocks nothing.
bool WindowManager::routeMessage(const Message& message)
{
    if (modalWindow && modalWindow->isVisible()) {
        modalWindow->processMessage(message);
        return false;
    }
    // A window may remove or destroy top-level windows while it handles the message.
    for (Window* window : windowsFrontToBack()) {
        if (isTopLevel(window) && window->processMessage(message))
            return true;
    }
    return false;
}

void WindowManager::dropStaleCapture()
{
    // A capture ends with the release of the press that began it, which only a shown and enabled
    // window takes. A screen that hides or disables a button while it is held (its own command
    // changed the game in the frame between a hand's press and release) left the mouse with the
    // gone button for good: every later click went to it, and no window took one again.
    if (!windowCapture_ || (windowCapture_->isVisible() && windowCapture_->isEnabled()))
        return;
    Window* stale = windowCapture_;
    // Cleared before onCaptureLost runs, so the handler already finds the mouse free.
    windowCapture_ = nullptr;
    logMessage(LOG_WARNING, "WindowManager: a %s window held the mouse; its press is dropped",
               stale->isVisible() ? "disabled" : "hidden");
    stale->onCaptureLost();
}

// Expects the caller to have refreshed the hovered window for the current position. The capturing
// window comes first, so a button gets its release even when the pointer has left it.
bool WindowManager::dispatchMouseMessage(const Message& message)
{
    dropStaleCapture();
    if (windowCapture_)
        return windowCapture_->processMessage(message);
    if (windowUnderMouse_)
        return windowUnderMouse_->processMessage(message);
    return routeMessage(message);
}

bool WindowManager::onChar(uint8_t character)
{
    // A character message carries key 0, and the two key messages below carry character 0. All
    // three go through routeMessage, which does not look at the focus window.
    return routeMessage(KeyMessage(MessageType::Char, character, 0));
}

bool WindowManager::onKeyDown(uint16_t key)
{
    return routeMessage(KeyMessage(MessageType::KeyDown, 0, key));
}

bool WindowManager::onKeyUp(uint16_t key)
{
    return routeMessage(KeyMessage(MessageType::KeyUp, 0, key));
}

// Compares the last press with mousePosition_, which the caller must have set to the new one.
// After a press at 1000 ms, one at 1299 can make a pair and one at 1300 cannot. The unsigned
// difference stays right when the clock wraps.
bool WindowManager::isDoubleClick(uint32_t now) const
{
    return now - lastPressTime_ < kDoubleClickMilliseconds &&
           std::abs(lastPressPosition_.x - mousePosition_.x) < kDoubleClickPixels &&
           std::abs(lastPressPosition_.y - mousePosition_.y) < kDoubleClickPixels;
}

bool WindowManager::buttonDown(int button, int x, int y)
{
    mousePosition_ = Vector2(static_cast<float>(x), static_cast<float>(y));
    const uint32_t now = Clock::milliseconds();
    // Decided before the message is sent, because the last press is overwritten further down. Both
    // presses have to use the same button.
    const bool isDouble = lastPressButton_ == button && isDoubleClick(now);
    updateWindowUnderMouse();
    // The windows are described only when the trace is on: a click costs no text otherwise.
    if (logEnabled(LOG_TRACE))
        logMessage(LOG_TRACE, "WindowManager: press %d at %d,%d: capture %s, modal %s, under the pointer %s", button, x,
                   y, describe(windowCapture_).c_str(), describe(modalWindow).c_str(),
                   describe(windowUnderMouse_).c_str());
    const bool handled = dispatchMouseMessage(MouseClickMessage(
        mousePosition_, button, isDouble ? MouseClickMessage::DoubleClicked : MouseClickMessage::Pressed));
    // After the dispatch, so the focus follows what is under the mouse once the handlers have run;
    // a window they removed is no longer the hovered one.
    if (button == MouseClickMessage::Left)
        updateFocusOnClick();
    if (isDouble) {
        lastPressButton_ = -1; // a third quick press starts a new pair
    } else {
        lastPressButton_ = button;
        lastPressTime_ = now;
        lastPressPosition_ = mousePosition_;
    }
    return handled;
}

bool WindowManager::buttonUp(int button, int x, int y)
{
    mousePosition_ = Vector2(static_cast<float>(x), static_cast<float>(y));
    // Refreshed even while a window holds the mouse, so the hovered window is right once the
    // capture ends.
    updateWindowUnderMouse();
    if (logEnabled(LOG_TRACE))
        logMessage(LOG_TRACE, "WindowManager: release %d at %d,%d: capture %s, modal %s, under the pointer %s", button,
                   x, y, describe(windowCapture_).c_str(), describe(modalWindow).c_str(),
                   describe(windowUnderMouse_).c_str());
    return dispatchMouseMessage(MouseClickMessage(mousePosition_, button, MouseClickMessage::Released));
}

// Unlike a click, a move without a capture is not sent straight to the hovered window but offered
// to the windows from front to back until one answers true.
bool WindowManager::onMouseMove(int x, int y)
{
    mousePosition_ = Vector2(static_cast<float>(x), static_cast<float>(y));
    updateWindowUnderMouse();
    const MouseMessage message(MessageType::MouseMove, mousePosition_);
    dropStaleCapture();
    if (windowCapture_)
        return windowCapture_->processMessage(message);
    return routeMessage(message);
}

void WindowManager::updateWindowUnderMouse()
{
    windowUnderMouse_ = windowAtPoint(mousePosition_);
}

Window* WindowManager::windowAtPoint(const Vector2& point) const
{
    if (modalWindow) {
        Window* w = modalWindow->windowAt(point);
        // Inside the modal window the answer is the modal window itself, even if windowAt found a
        // child; it then passes the message on by its own processMessage.
        if (w && modalWindow->isOrContains(w))
            return modalWindow;
    }
    for (const TopLevelEntry& e : topLevelWindows_) {
        if (!e.window->isVisible())
            continue;
        // The list is sorted front first, so the first hit is the topmost window. The result may
        // be a child rather than the top-level window.
        if (Window* w = e.window->windowAt(point))
            return w;
    }
    return nullptr;
}

void WindowManager::updateFocusOnClick()
{
    // A click inside the modal window's rectangle leaves the focus to that window. Elsewhere the
    // hovered window takes it, and a click on no window clears it.
    if (modalWindow && modalWindow->rectangle().contains(mousePosition_))
        return;
    if (windowUnderMouse_ != focusWindow_)
        setFocusWindow(windowUnderMouse_);
}

// --- focus, capture

void WindowManager::setFocusWindow(Window* window)
{
    if (window == focusWindow_)
        return;
    // The old window is told while it is still the focus window, the new one once it has become
    // it, so each sees itself as focused during its own call. Setting the same window again calls
    // neither.
    if (focusWindow_)
        focusWindow_->loseFocus();
    focusWindow_ = window;
    if (window)
        window->gainFocus();
}

// One window at a time: the previous capture has to be released first, and null is not a way to
// release it.
void WindowManager::captureMouse(Window* window)
{
    FROST_ASSERT(windowCapture_ == 0);
    FROST_ASSERT(window != 0);
    windowCapture_ = window;
}

void WindowManager::releaseMouse()
{
    // Calling this without a capture is an error. A capture can also end in dropStaleCapture or
    // when its window is removed, and must not be released again after that.
    FROST_ASSERT(windowCapture_ != 0);
    windowCapture_ = nullptr;
}

// --- services

void WindowManager::initialize(const std::string& fontFile, KeyQuery shift, KeyQuery alt, KeyQuery ctrl)
{
    // Every text look falls back to this font: without it no caption, title or label could be
    // drawn, so the program stops here with one clear message rather than later in pieces.
    try {
        // Opened only to see whether it works and closed again at the end of the block. The size
        // is of no further use.
        Font::TypeFace probe(fontFile, 14, 100);
    } catch (const std::exception& e) {
        const std::string reason = "the default GUI font \"" + fontFile + "\" cannot be opened: " + e.what();
        ::qb::fatalAssertion(__FILE__, __LINE__, reason.c_str());
    }
    setDefaultFontFile(fontFile);
    // The three queries are called by isShiftPressed, isAltPressed and isCtrlPressed, which assert
    // that they are set.
    shiftFunc_ = std::move(shift);
    altFunc_ = std::move(alt);
    ctrlFunc_ = std::move(ctrl);
    scheme_ = std::make_unique<PropertyScheme>();
}

void WindowManager::deleteScheme()
{
    scheme_.reset();
}

// Needs the GL context to be still current, as textures are deleted here.
void WindowManager::releaseContextResources()
{
    deleteScheme();
    Font::releaseGlyphTextures();
    releaseImageTextures();
    // Deletes the capture textures. destroy() alone would drop the list and leave them allocated,
    // so the order counts.
    WindowTexturePool::instance()->initialize(0, 0);
    WindowTexturePool::destroy();
}

void WindowManager::loadPropertyScheme(const std::string& fileName)
{
    // Starts from an empty scheme, so nothing from the previous file remains. The old scheme is
    // destroyed, and pointers into it become invalid.
    scheme_ = std::make_unique<PropertyScheme>();
    scheme_->load(fileName);
}

bool WindowManager::isShiftPressed() const
{
    FROST_ASSERT(shiftFunc_ != 0);
    return shiftFunc_();
}

bool WindowManager::isAltPressed() const
{
    FROST_ASSERT(altFunc_ != 0);
    return altFunc_();
}

bool WindowManager::isCtrlPressed() const
{
    FROST_ASSERT(ctrlFunc_ != 0);
    return ctrlFunc_();
}

void WindowManager::setClipboardText(const std::string& text)
{
    // Stored before the signal, so a listener that reads the clipboard text from here gets the new
    // one. The signal is sent even when the text is unchanged.
    clipboardText_ = text;
    clipboardChanged.emit(text);
}

} // namespace Frost
