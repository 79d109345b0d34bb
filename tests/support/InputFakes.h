#pragma once
// Fakes for the input engine and its handlers: services that record what the handlers ask of
// the game, a backend that plays a table of events, and builders for window-system events.

#include "input/InputBackend.h"
#include "input/InputServices.h"
#include "services/MessageQueue.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

struct setupdata;

namespace qbtest {

class RecordingInputServices : public InputServices {
  public:
    int updateIntervalMs() override { return dt; }
    void screenSize(int& w, int& h) override
    {
        w = width;
        h = height;
    }
    void postMessage(GSMessage* message) override { messages.emplace_back(message); }
    void requestQuit() override { ++quitRequests; }
    void observeEvent(const SDL_Event& event) override { observed.push_back(event.type); }
    void riderRequest(RiderRequest request) override { riderRequests.push_back(request); }
    void music(Music command) override { musicCommands.push_back(command); }
    void showInfoText(const std::string& text) override { infoTexts.push_back(text); }
    void hideInfoText() override { ++infoHides; }
    void setCursor(int kind) override { cursors.push_back(kind); }

    int dt = 8;
    int width = 800;
    int height = 600;
    std::vector<RefPtr<GSMessage>> messages;
    int quitRequests = 0;
    std::vector<int> observed;
    std::vector<RiderRequest> riderRequests;
    std::vector<Music> musicCommands;
    std::vector<std::string> infoTexts;
    int infoHides = 0;
    std::vector<int> cursors;
};

class ScriptedInputBackend : public InputBackend {
  public:
    bool pollEvent(SDL_Event& event) override;
    const uint8_t* keyState(int& count) override
    {
        count = keyCount;
        return keys;
    }
    void pushEvent(const SDL_Event& event) override { pushed.push_back(event); }
    void grabInput(bool on) override { grabbed = on; }
    void showCursor(bool on) override { cursorShown = on; }
    void mousePosition(int& x, int& y) override
    {
        x = mouseX;
        y = mouseY;
    }
    void warpMouse(int x, int y) override { warps.emplace_back(x, y); }
    bool openJoystick() override { return joystick; }

    // Queues events for the next update(s).
    void queue(std::initializer_list<SDL_Event> list) { events.insert(events.end(), list); }
    void press(int sym, bool down = true) { keys[sym] = down ? 1 : 0; }

    std::deque<SDL_Event> events;
    uint8_t keys[323] = {};
    int keyCount = 323;
    std::vector<SDL_Event> pushed;
    bool grabbed = false;
    bool cursorShown = false;
    int mouseX = 0, mouseY = 0;
    std::vector<std::pair<int, int>> warps;
    bool joystick = false;
    int polls = 0;
};

SDL_Event keyDown(int sym, int unicode = 0);
SDL_Event keyUp(int sym);
SDL_Event buttonDown(int button, int x = 0, int y = 0);
SDL_Event buttonUp(int button, int x = 0, int y = 0);
SDL_Event motion(int x, int y, int xrel, int yrel, int buttonMask = 0);
SDL_Event joyButton(bool down, int button, int device = 0);
SDL_Event joyAxis(int axis, int value, int device = 0);
SDL_Event quitEvent();

// Keyboard mode with the keyboard's own layout, as a setup record holds it after the player saved
// the keyboard defaults: the arrows steer and lean, space jumps, a drifts, d brakes.
void useKeyboardLayout(setupdata& record);

} // namespace qbtest
