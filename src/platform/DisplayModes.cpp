// Display modes and the video mode over SDL 1.2.
#include "platform/DisplayModes.h"

#include "utils/Log.h"

#include <SDL/SDL.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Applied only to modes the display reports itself. The standard sizes start at exactly this size,
// so they are not tested against it.
constexpr int kMinWidth = 800;
constexpr int kMinHeight = 600;

// Offered when the display names no modes of its own.
const DisplayMode kStandardModes[] = {{800, 600, 0}, {1024, 768, 0}, {1280, 720, 0}, {1280, 1024, 0}, {1920, 1080, 0}};

DisplayReport sdlDisplayReport()
{
    DisplayReport report;
    // Without a video system SDL has no display to ask (and would crash asking).
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return report;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    // Both the video info and its pixel format may be null; a field that cannot be filled keeps
    // its default, and SDL_ListModes takes a null format as the best one available.
    SDL_PixelFormat* format = info ? info->vfmt : nullptr;
    if (info) {
        report.desktop.width = info->current_w;
        report.desktop.height = info->current_h;
    }
    if (format)
        report.desktop.bitsPerPixel = format->BitsPerPixel;
    SDL_Rect** list = SDL_ListModes(format, SDL_FULLSCREEN | SDL_OPENGL);
    // SDL 1.2 returns the pointer value -1 when any size will do and null when no mode fits. The
    // -1 must be caught before the loop, which would otherwise read through it.
    if (list == reinterpret_cast<SDL_Rect**>(-1)) {
        report.anySize = true;
        return report;
    }
    // SDL lists the modes of the pixel format it was asked for: the desktop's depth.
    for (int i = 0; list && list[i]; ++i)
        report.modes.push_back(DisplayMode{list[i]->w, list[i]->h, report.desktop.bitsPerPixel});
    return report;
}

SDL_Surface* sdlOpen(int width, int height, int bitsPerPixel, std::uint32_t flags)
{
    return SDL_SetVideoMode(width, height, bitsPerPixel, flags);
}

std::mutex g_mutex;
DisplayQuery g_query;
VideoModeOpener g_opener;
std::atomic<bool> g_standardListLogged{false};

DisplayQuery currentQuery()
{
    // The lock covers only the copying of the function. The caller runs the copy after the lock is
    // gone, so a slow query does not hold up setDisplayQuery.
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_query ? g_query : DisplayQuery(sdlDisplayReport);
}

VideoModeOpener currentOpener()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_opener ? g_opener : VideoModeOpener(sdlOpen);
}

bool fits(const DisplayMode& mode, const DisplayMode& desktop)
{
    // A desktop of unknown size limits nothing.
    return (desktop.width <= 0 || mode.width <= desktop.width) &&
           (desktop.height <= 0 || mode.height <= desktop.height);
}

} // namespace

void setDisplayQuery(DisplayQuery query)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_query = std::move(query);
}

void setVideoModeOpener(VideoModeOpener opener)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_opener = std::move(opener);
}

std::vector<DisplayMode> listDisplayModes()
{
    const DisplayReport report = currentQuery()();
    std::vector<DisplayMode> modes;
    if (!report.anySize && !report.modes.empty()) {
        // Only modes of the desktop's depth and at least 800x600 remain. If none pass, the result
        // is empty; the standard sizes are not used instead.
        for (const DisplayMode& m : report.modes)
            if (m.bitsPerPixel == report.desktop.bitsPerPixel && m.width >= kMinWidth && m.height >= kMinHeight)
                modes.push_back(m);
        return modes;
    }
    for (DisplayMode m : kStandardModes) {
        m.bitsPerPixel = report.desktop.bitsPerPixel;
        // On a 1366x768 desktop this keeps 800x600, 1024x768 and 1280x720; 1280x1024 is too high
        // and 1920x1080 too wide.
        if (fits(m, report.desktop))
            modes.push_back(m);
    }
    // The exchange returns the old value, so only the first call logs, even with several threads.
    if (!g_standardListLogged.exchange(true))
        logMessage(&LOG_PROGRESS, "The display names no modes of its own (%dx%d desktop); offering the standard sizes",
                   report.desktop.width, report.desktop.height);
    return modes;
}

SDL_Surface* openVideoMode(int width, int height, int bitsPerPixel, std::uint32_t flags)
{
    // One copy serves both attempts, so replacing the opener meanwhile cannot split them.
    const VideoModeOpener open = currentOpener();
    SDL_Surface* screen = open(width, height, bitsPerPixel, flags);
    if (screen || !(flags & SDL_FULLSCREEN))
        return screen;
    // The SDL error text is read before the second attempt, which could overwrite it.
    logMessage(&LOG_WARNING, "The display refused the full-screen mode %dx%d (%s); opening a window of that size",
               width, height, SDL_GetError());
    // Only the full-screen bit is cleared. This attempt can fail too, so callers must still expect
    // null.
    return open(width, height, bitsPerPixel, flags & ~static_cast<std::uint32_t>(SDL_FULLSCREEN));
}

} // namespace platform
