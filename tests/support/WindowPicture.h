#pragma once
// Pictures of the running game's window on the test display, for end-to-end tests: ImageMagick
// reads the window and writes a PNG into the test output folder (kept for a person to look at),
// and the test gets its pixels as rows of RGB bytes. A quicker grab reads the pixels directly.

#include <string>

namespace qbtest {

struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    const unsigned char* at(int x, int y) const
    {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (std::size_t(y) * width + x);
    }
};

// The first window whose name matches the pattern (xdotool's regular expression), as
// outputDir() + fileName. False when there is no such window or ImageMagick fails.
bool windowPicture(const std::string& fileName, Picture& picture, const std::string& namePattern = "Quelby Rider");

// The id of the first window whose name matches the pattern (xdotool's regular expression); 0
// when there is none.
unsigned long findWindow(const std::string& namePattern = "Quelby Rider");

// The window's pixels read straight from the display, in a few milliseconds where windowPicture
// takes a second or more on a loaded machine: for a picture that must be taken while keys are
// held. False when the window cannot be read.
bool grabWindow(unsigned long window, Picture& picture);

// Writes the picture as a PNG named fileName in outputDir(); false when that fails.
bool writePicture(const std::string& fileName, const Picture& picture);

// Share of the pixels that differ clearly (summed channel difference above 60) between two
// pictures of the same size; 0 when the sizes differ or a picture is empty.
double changedShare(const Picture& a, const Picture& b);

// The share of the area's pixels that differ clearly from the pixel above: a window of texts and
// buttons has many such edges, the bare world view few.
double edgeShare(const Picture& p, int left, int top, int width, int height);

} // namespace qbtest
