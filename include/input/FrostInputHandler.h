#pragma once
// The input engine's GUI handler: starts the GUI toolkit, registers the window fades and feeds
// window-system events into the window manager. The only place SDL meets the toolkit.

#include <SDL.h>

#include <cstdint>

class FrostInputHandler {
  public:
    // The default GUI font, as seen from the working directory.
    static const char* const kDefaultFontFile; // "../Media/skin/data/digibi.ttf"

    // Initialises the window manager with the default font and the keyboard-modifier queries
    // (shift, alt, ctrl: either key of the pair). Run before any window is built.
    static void initGui();
    // True when the pointer is over a GUI window (a click there is not a click into the world).
    static bool isMouseOverGui();
    // True when a pointer at (x, y) would be over a GUI window: for a button event, judged at the
    // event's own place rather than where the interface last saw the pointer.
    static bool isGuiAt(int x, int y);

    // The toolkit key code of a key: arrows, page up/down, home, end and insert map to
    // 100..108, every other key to 0.
    static uint16_t translateKey(SDLKey key);
    static bool isNavigationKey(SDLKey key) { return translateKey(key) != 0; }

    // Feeds one event to the window manager; true when a window handled it. A key press with a
    // character gives onChar (its low 8 bits), one without onKeyDown with the toolkit code. In
    // the game (keyUpAfterPress) a navigation key's press is followed at once by onKeyUp, and
    // its release gives a second onKeyUp; the launcher passes false and gets onKeyUp only at
    // the release. Mouse buttons 1, 2, 3 are left, middle and right.
    static bool handleEvent(const SDL_Event& event, bool keyUpAfterPress = true);
};

// Registers the window fade effects ("Fade" and "Ripple" in; "Fade", "Ripple" and "Snow" out)
// with ten shared 512 x 512 capture textures, when the frame-buffer extension is there.
// Needs the GL context. Returns whether effects are on.
bool registerWindowEffects();
