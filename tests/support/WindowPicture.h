#pragma once
// The running game's window as a picture: ImageMagick reads the window (found by its title with
// xdotool) and writes a PNG into the test output folder for a person to look at; the test gets
// its pixels as rows of RGB bytes, top row first.

#include <string>

namespace qbtest {

struct WindowPicture {
    int width = 0, height = 0;
    std::string rgb;
    const unsigned char* at(int x, int y) const
    {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (std::size_t(y) * width + x);
    }
};

// Saves the game window as outputDir() + name and reads it back; false when there is no window
// or the tools fail.
bool grabWindowPicture(const std::string& name, WindowPicture& picture);

} // namespace qbtest
