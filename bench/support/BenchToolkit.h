#pragma once
// The GUI toolkit of the screen benchmarks: the game's working directory (the skins name their
// fonts from there) and an initialised toolkit, once per process; the screen size at every call.

#include "frostgui/core/WindowManager.h"

#include <filesystem>
#include <string>

namespace qbbench {

inline void prepareToolkit(int screenWidth, int screenHeight)
{
    static bool done = false;
    if (!done) {
        done = true;
        const std::filesystem::path bin = std::filesystem::path(QB_MEDIA_DIR) / ".." / "bin";
        std::filesystem::create_directories(bin);
        std::filesystem::current_path(bin);
        Frost::WindowManager::instance()->initialize(
            std::string(QB_MEDIA_DIR) + "skin/data/digibi.ttf", [] { return false; }, [] { return false; },
            [] { return false; });
    }
    Frost::WindowManager::instance()->setScreenSize(screenWidth, screenHeight);
}

} // namespace qbbench
