#pragma once
// The display's full-screen modes for an OpenGL window, and opening the game's video mode with a
// way back to a window when the display refuses full screen.

#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Surface;

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// What the window system tells about the display.
struct DisplayReport {
    DisplayMode desktop;            // the desktop's current size and depth
    bool anySize = false;           // the display accepts any size (no list)
    std::vector<DisplayMode> modes; // full-screen OpenGL modes, in the window system's order
};
using DisplayQuery = std::function<DisplayReport()>;

// Replaces the window-system query (tests); an empty function restores it.
void setDisplayQuery(DisplayQuery query);

// The modes of the desktop's depth that are at least 800 x 600, in the window system's order,
// duplicates kept. A display that accepts any size, or tells no modes, gives 800x600, 1024x768,
// 1280x720, 1280x1024 and 1920x1080, each not larger than the desktop (logged once a process).
std::vector<DisplayMode> listDisplayModes();

// Opens a video mode (the window system's SDL_SetVideoMode by default).
using VideoModeOpener = std::function<SDL_Surface*(int width, int height, int bitsPerPixel, std::uint32_t flags)>;
// Replaces the opener (tests); an empty function restores it.
void setVideoModeOpener(VideoModeOpener opener);

// Opens the mode; a refused full-screen mode is tried once more as a window of the same size
// (one log line), so a stale setting never keeps the player out of the game. Null when that is
// refused too (the caller reports it).
SDL_Surface* openVideoMode(int width, int height, int bitsPerPixel, std::uint32_t flags);

} // namespace platform
