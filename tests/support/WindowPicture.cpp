/*
 * Takes, stores and measures pictures of a window. There are two ways to get one: windowPicture
 * runs ImageMagick programs and passes the pixels through a temporary raw file, while grabWindow
 * asks the X server directly and unpacks each pixel by its colour masks. Both fill a Picture with
 * three bytes per pixel, row by row from the top, which writePicture, changedShare and edgeShare
 * rely on.
 */
#include "WindowPicture.h"

#include "GameProcess.h"
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qbtest {

bool windowPicture(const std::string& fileName, Picture& picture, const std::string& namePattern)
{
    const std::string id = runCommand("xdotool search --name '" + namePattern + "' 2>/dev/null | head -1");
    if (id.empty())
        return false;
    const std::string png = outputDir() + fileName;
    const std::string raw = png + ".rgb";
    // The id is cut before its newline, which would otherwise split the shell command built from
    // it.
    const std::string window = id.substr(0, id.find('\n'));
    if (std::system(("import -window " + window + " " + png + " >/dev/null 2>&1").c_str()) != 0)
        return false;
    std::istringstream size(runCommand("identify -format '%w %h' " + png + " 2>/dev/null"));
    size >> picture.width >> picture.height;
    if (std::system(("convert " + png + " -depth 8 rgb:" + raw + " >/dev/null 2>&1").c_str()) != 0)
        return false;
    picture.rgb = readFile(raw);
    std::remove(raw.c_str());
    // The raw file has no header, so its length is checked against the size identify gave: 640 by
    // 480 needs 921600 bytes.
    return picture.width > 0 && picture.rgb.size() == std::size_t(picture.width) * picture.height * 3;
}

unsigned long findWindow(const std::string& namePattern)
{
    const std::string id = runCommand("xdotool search --name '" + namePattern + "' 2>/dev/null | head -1");
    // strtoul stops at the newline after the id.
    return id.empty() ? 0 : std::strtoul(id.c_str(), nullptr, 10);
}

namespace {

// An Xlib error handler gets no user data, so it reports to grabWindow through this flag, which is
// cleared before each grab.
bool grabFailed = false;

// Stands in for Xlib's default handler, which would end the process on such an error.
int noteGrabError(Display*, XErrorEvent*)
{
    grabFailed = true;
    return 0;
}

// The 8-bit channel a colour mask selects from a pixel.
unsigned char channel(unsigned long pixel, unsigned long mask)
{
    // Without a set bit in the mask, the search for the lowest one below would find no end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long top = mask >> shift;
    // Stretches the channel's own range to 0..255. With the mask 0x07E0 the shift is 5 and top is
    // 63, so a channel value of 32 becomes 32 * 255 / 63 = 129.
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

bool grabWindow(unsigned long window, Picture& picture)
{
    if (window == 0)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // A window gone or off the screen is an error of the request, not of the test program.
    grabFailed = false;
    const auto previous = XSetErrorHandler(noteGrabError);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, window, &attributes) && !grabFailed)
        image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    // Waits until the server has dealt with every request, so that a late error still reaches
    // noteGrabError and not the handler put back next.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image && !grabFailed) {
        picture.width = image->width;
        picture.height = image->height;
        picture.rgb.resize(std::size_t(picture.width) * picture.height * 3);
        char* out = &picture.rgb[0];
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                *out++ = static_cast<char>(channel(pixel, image->red_mask));
                *out++ = static_cast<char>(channel(pixel, image->green_mask));
                *out++ = static_cast<char>(channel(pixel, image->blue_mask));
            }
    }
    const bool grabbed = image && !grabFailed;
    if (image)
        XDestroyImage(image);
    XCloseDisplay(display);
    return grabbed;
}

bool writePicture(const std::string& fileName, const Picture& picture)
{
    const std::string png = outputDir() + fileName;
    const std::string raw = png + ".rgb";
    if (picture.width <= 0 || !writeFile(raw, picture.rgb))
        return false;
    const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
    const std::string command = "convert -size " + size + " -depth 8 rgb:" + raw + " " + png + " >/dev/null 2>&1";
    bool written = std::system(command.c_str()) == 0;
    if (!written) {
        // ImageMagick once failed on a machine loaded by a whole suite and passed at once alone:
        // the picture is the same, so the conversion is run a second time before it counts.
        std::fprintf(stderr, "writePicture: converting %s failed; once more\n", png.c_str());
        written = std::system(command.c_str()) == 0;
    }
    std::remove(raw.c_str());
    return written;
}

double changedShare(const Picture& a, const Picture& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 0.0;
    double changed = 0;
    for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d += std::abs(int((unsigned char)a.rgb[i + c]) - int((unsigned char)b.rgb[i + c]));
        // Exactly 60 does not count: from (10, 10, 10) to (30, 30, 30) the sum is 60 and the pixel
        // is unchanged, to (31, 30, 30) it is 61 and changed.
        if (d > 60)
            ++changed;
    }
    return changed / double(a.rgb.size() / 3);
}

double edgeShare(const Picture& p, int left, int top, int width, int height)
{
    double edges = 0, n = 0;
    // The area's first row has no row above it inside the area, so an area 10 high compares 9
    // rows. Right and bottom are clipped to the picture, but left and top are not checked and must
    // not be negative.
    for (int y = top + 1; y < top + height && y < p.height; ++y)
        for (int x = left; x < left + width && x < p.width; ++x) {
            const unsigned char* a = p.at(x, y);
            const unsigned char* b = p.at(x, y - 1);
            edges += (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ? 1 : 0;
            ++n;
        }
    // An area one row high, or one wholly right of or below the picture, compares nothing and
    // gives 0.
    return n > 0 ? edges / n : 0;
}

} // namespace qbtest
