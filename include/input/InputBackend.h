#pragma once
// Where the input engine gets its events and key state from, and where it sends its few
// requests to the window system. The game uses SdlInputBackend; tests feed tables of events.

#include <SDL.h>

#include <cstdint>

class InputBackend {
  public:
    virtual ~InputBackend() = default;
    // The next pending event; false when none is left.
    virtual bool pollEvent(SDL_Event& event) = 0;
    // The live key state; count receives the number of valid entries (may be fewer than 323).
    virtual const uint8_t* keyState(int& count) = 0;
    // Queues an event to be polled later.
    virtual void pushEvent(const SDL_Event& event) = 0;
    virtual void grabInput(bool on) = 0;
    virtual void showCursor(bool on) = 0;
    virtual void mousePosition(int& x, int& y) = 0;
    virtual void warpMouse(int x, int y) = 0;
    // Whether joystick 0 can be opened (it then stays open).
    virtual bool openJoystick() = 0;
};

// The window system's own queue, key state, grab, cursor and joystick.
class SdlInputBackend : public InputBackend {
  public:
    bool pollEvent(SDL_Event& event) override;
    const uint8_t* keyState(int& count) override;
    void pushEvent(const SDL_Event& event) override;
    void grabInput(bool on) override;
    void showCursor(bool on) override;
    void mousePosition(int& x, int& y) override;
    void warpMouse(int x, int y) override;
    bool openJoystick() override;
};

// The process's one window-system backend.
InputBackend& sdlInputBackend();

// Whether the window system's queue holds a quit (window closed, SIGTERM or SIGINT). Gathers the
// pending events but takes none out, so the next update still sees them in order. The main loop
// asks on every pass: an update may be long in coming, and a quit must not wait for it.
bool sdlQuitPending();
