#pragma once
// What the input engine and its handlers need from the rest of the game, in one narrow
// interface: the game's own implementation reaches the hub, tests record the calls.

#include <SDL.h>

#include <string>

class GSMessage;

class InputServices {
  public:
    enum class Music { Stop, Play, Next, Previous };
    // The game cursor kinds the helicopter control switches between.
    static constexpr int kCursorArrow = 0;
    static constexpr int kCursorNone = 5;

    virtual ~InputServices() = default;

    // The current update interval in whole milliseconds (8 at the normal tick).
    virtual int updateIntervalMs() = 0;
    virtual void screenSize(int& width, int& height) = 0;
    // Takes over a new message (reference count 0) for delivery at the next flush.
    virtual void postMessage(GSMessage* message) = 0;
    // The window's quit event: the main loop ends after its current pass.
    virtual void requestQuit() = 0;
    // The on-screen panels' look at every event before it is dispatched; never consumes it.
    virtual void observeEvent(const SDL_Event& event) = 0;
    // Music transport; Next and Previous also show the track information.
    virtual void music(Music command) = 0;
    // The HUD's info text line (device announcements).
    virtual void showInfoText(const std::string& text) = 0;
    virtual void hideInfoText() = 0;
    // The game's own mouse cursor.
    virtual void setCursor(int kind) = 0;
    // The hub's debug requests of the physics test bed: F7 asks for a push of the rider, F8 for
    // taking it out of the world or putting a new one in. Raised in the event pass beside the
    // panels' look, not queued as actions (an action would stand in the queue before a later
    // escape and hide it from the state that reads only the front). Services of a program
    // without the test beds may leave them unheard.
    enum class RiderRequest { Push, Toggle };
    static constexpr SDLKey kRiderPushKey = SDLK_F7;
    static constexpr SDLKey kRiderToggleKey = SDLK_F8;
    virtual void riderRequest(RiderRequest request) { (void)request; }
};
