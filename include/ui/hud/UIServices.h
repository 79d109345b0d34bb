#pragma once
// What the root of the 2-D interface needs of the running game, behind one narrow interface so
// that the root and the loading screen are built and tested without the hub and without the
// window system: the clocks, the eye's movement, the pointer and its grab, the frame swap, the
// HUD manager's cinema flag and the advertising spot of the loader. The hub installs the real
// one; tests script their own. Main thread only.

#include "utils/Referenced.h"

#include <cstdint>
#include <string>

// One advertising spot as the loader uses it.
class LoaderAdSpot : public Referenced {
  public:
    // The spot's two size values (world units; the loader gives 512 x 512).
    virtual void setSize(float width, float height) = 0;
    // Reports one impression at once (the duration in whole seconds, at least 1).
    virtual void forceImpression(int durationMs, int width, int height, int deflection) = 0;
};

// The advertising spots: content per zone and the loader's spot.
class LoaderAdverts {
  public:
    virtual ~LoaderAdverts() = default;
    // Whether the advertising layer holds content for the zone and media code.
    virtual bool hasContent(int zone, int mediaCode, const std::string& text) = 0;
    // A new spot registered with the advertising layer, or null.
    virtual RefPtr<LoaderAdSpot> addSpot(const std::string& name, int cellId, int mediaCode, int zone) = 0;
    // Takes the spot out of the layer's list (the caller still holds it).
    virtual void removeSpot(LoaderAdSpot* spot) = 0;
};

class UIServices {
  public:
    virtual ~UIServices() = default;

    // A monotonic millisecond clock (the window system's ticks in the game).
    virtual uint32_t milliseconds() = 0;
    // The engine's 8-ms game tick counter.
    virtual int gameTicks() = 0;
    // The engine's current update interval in milliseconds.
    virtual int updateInterval() = 0;
    // The window's size in pixels.
    virtual void screenSize(int& width, int& height) = 0;
    // The length of the eye's movement since the last frame; false without a camera manager.
    virtual bool eyeMovement(float& length) = 0;
    // The pointer as fractions of the screen (0..1 from the top left); false when unknown.
    virtual bool pointer(float& x, float& y) = 0;
    // True while the input engine has grabbed the mouse.
    virtual bool isInputGrabbed() = 0;
    // The media directory, ending in "/".
    virtual std::string mediaDir() = 0;
    // The advertising layer, or null when the game has none.
    virtual LoaderAdverts* adverts() = 0;
    // Hands pending window-system events on (the loading screen draws outside the main loop).
    virtual void pumpEvents() = 0;
    // Presents the back buffer.
    virtual void swapBuffers() = 0;
    // The HUD manager's cinema flag (the jukebox line and drop-point panels stay hidden).
    virtual void enterCinemaMode() = 0;
    virtual void leaveCinemaMode() = 0;
};
