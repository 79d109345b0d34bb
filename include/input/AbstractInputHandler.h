#pragma once
// The receiving end of window-system input. The input engine hands each event to every
// registered handler (keyboard and mouse events only to enabled ones, joystick events to all) and
// copies the key state into every enabled handler at the start of each engine update.

#include <SDL.h>

#include <cstdint>

class AbstractInputHandler {
  public:
    // One byte per key symbol 0..322.
    static constexpr int kKeyStateSize = 323;

    AbstractInputHandler() = default;
    virtual ~AbstractInputHandler() = default;
    AbstractInputHandler(const AbstractInputHandler&) = delete;
    AbstractInputHandler& operator=(const AbstractInputHandler&) = delete;

    // The event is never modified; the base versions do nothing.
    virtual void onMouseEvent(const SDL_Event& event);
    virtual void onJoystickEvent(const SDL_Event& event);
    virtual void onKeyboardEvent(const SDL_Event& event);

    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    // Stores and returns on.
    bool setEnabled(bool on) { return enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Copies kKeyStateSize bytes.
    void setKeyState(const uint8_t* state);
    // Non-zero when the key was down at the start of the last engine update in which this
    // handler was enabled; a code outside 0..322 reads as not held.
    bool keyHeld(int code) const;

    // Dispatch only while enabled.
    void mouseEvent(const SDL_Event& event);
    void joystickEvent(const SDL_Event& event);
    void keyboardEvent(const SDL_Event& event);

  private:
    bool enabled_ = false;
    uint8_t keyState_[kKeyStateSize] = {};
};
