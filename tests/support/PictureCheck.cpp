/*
 * Judges a drawn picture against a stored PNG by two measures, the mean difference of each channel
 * over the whole picture and the worst mean within one block. The drawn picture is saved first;
 * then it either replaces the reference, when the environment asks for that, or is compared with
 * the loaded one. Loading brings the reference to the same layout as the drawn picture, three
 * bytes a pixel with the bottom row first, so both can be walked with one index. A failed
 * comparison also saves an image of the differences.
 */
#include "support/PictureCheck.h"

#include "support/SavePicture.h"
#include "support/TestSupport.h"

#include <IL/il.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qbtest {

namespace {

// Loads a PNG as RGB rows bottom-first; false when it is missing or unreadable.
bool loadRgb(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgb)
{
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilLoad(IL_PNG, path.c_str()) == IL_TRUE && ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE) == IL_TRUE;
    if (ok) {
        w = ilGetInteger(IL_IMAGE_WIDTH);
        h = ilGetInteger(IL_IMAGE_HEIGHT);
        const unsigned char* data = ilGetData();
        rgb.assign(data, data + std::size_t(w) * h * 3);
        // Rows stored top-first are swapped end for end. With h = 5, row 0 changes places with row
        // 4 and row 1 with row 3, while the middle row stays.
        if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_UPPER_LEFT) {
            const std::size_t row = std::size_t(w) * 3;
            for (int y = 0; y < h / 2; ++y)
                std::swap_ranges(rgb.begin() + y * row, rgb.begin() + (y + 1) * row, rgb.begin() + (h - 1 - y) * row);
        }
    }
    // Runs after a failed load too, so the image name is released either way; the pixels were
    // copied into rgb before this.
    ilDeleteImages(1, &image);
    return ok;
}

// Every value is passed as a double, so fmt may hold only floating-point conversions, and whole
// numbers are printed with %.0f. Values beyond those fmt uses are ignored, and text over 255
// characters is cut.
std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, fmt, a, b, c, d, e, f);
    return text;
}

} // namespace

PictureCheckResult comparePictures(const std::vector<unsigned char>& picture,
                                   const std::vector<unsigned char>& reference, int w, int h, const std::string& view)
{
    PictureCheckResult r;
    const std::size_t size = std::size_t(w) * h * 3;
    // Turning away empty sizes here also keeps the divisions by the pixel count below from
    // dividing by zero.
    if (w <= 0 || h <= 0 || picture.size() != size || reference.size() != size) {
        r.failure = "view " + view + ": the picture and its reference differ in size";
        return r;
    }
    double sums[3] = {0.0, 0.0, 0.0};
    // Rounded up so that a partial block at the right or bottom edge counts as well: a width of 40
    // gives 3 columns, the last 8 pixels wide.
    const int columns = (w + kPictureBlock - 1) / kPictureBlock, rows = (h + kPictureBlock - 1) / kPictureBlock;
    std::vector<double> blocks(std::size_t(columns) * rows * 3, 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (std::size_t(y) * w + x) * 3 + c;
                const double d = std::abs(int(picture[i]) - int(reference[i]));
                sums[c] += d;
                // Blocks are counted from the top left, as a picture viewer shows the picture.
                blocks[(std::size_t((h - 1 - y) / kPictureBlock) * columns + x / kPictureBlock) * 3 + c] += d;
            }
    for (int c = 0; c < 3; ++c)
        r.meanDifference[c] = sums[c] / (double(w) * h);
    int worstColumn = 0, worstRow = 0, worstChannel = 0;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            // Edge blocks are averaged over the pixels they really have. With w = 40, column 2 is
            // min(16, 40 - 32) = 8 wide; dividing by a full 16 would halve its mean and hide a
            // difference there.
            const int bw = std::min(kPictureBlock, w - bx * kPictureBlock);
            const int bh = std::min(kPictureBlock, h - by * kPictureBlock);
            for (int c = 0; c < 3; ++c) {
                const double mean = blocks[(std::size_t(by) * columns + bx) * 3 + c] / (double(bw) * bh);
                // On a tie the first block found stays, going from the top left along each row.
                if (mean > r.worstBlock) {
                    r.worstBlock = mean;
                    worstColumn = bx;
                    worstRow = by;
                    worstChannel = c;
                }
            }
        }
    static const char* const kChannels[3] = {"red", "green", "blue"};
    for (int c = 0; c < 3; ++c)
        if (r.meanDifference[c] > kPictureMeanLimit) {
            r.failure = "view " + view + ": the mean " + kChannels[c] + " difference " +
                        format("%.2f is over %.0f of 255", r.meanDifference[c], kPictureMeanLimit);
            return r;
        }
    // One 16 x 16 block off by 100 in a 640 x 480 picture moves the whole mean by only 25600 /
    // 307200, about 0.08, but gives a block mean of 100. A mean of exactly the limit still passes.
    if (r.worstBlock > kPictureBlockLimit) {
        const int top = worstRow * kPictureBlock, bottom = std::min(h, top + kPictureBlock) - 1;
        const int left = worstColumn * kPictureBlock, right = std::min(w, left + kPictureBlock) - 1;
        r.failure = "view " + view + ": block " +
                    format("(%.0f, %.0f), pixels x %.0f..%.0f, y %.0f..%.0f from the top left", worstColumn, worstRow,
                           left, right, top, bottom) +
                    ", differs by " + format("%.1f", r.worstBlock) + " in " + kChannels[worstChannel] +
                    format(" (limit %.0f of 255)", kPictureBlockLimit);
        return r;
    }
    r.matches = true;
    return r;
}

std::string referencePicturePath(const std::string& view)
{
    return sourceDir() + "/tests/reference_pictures/" + view + ".png";
}

PictureCheckResult checkPicture(const std::vector<unsigned char>& picture, int w, int h, const std::string& view)
{
    const std::string written = savePicture(picture, w, h, "picture_check_" + view + ".png");
    const char* update = std::getenv("QB_UPDATE_REFERENCE_PICTURES");
    if (update && std::string(update) == "1") {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(referencePicturePath(view)).parent_path(), ec);
        // A successful copy clears ec, so the result rests on this call; a folder that could not
        // be made shows up as a failed copy.
        std::filesystem::copy_file(written, referencePicturePath(view),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        PictureCheckResult r;
        r.matches = !ec;
        if (ec)
            r.failure = "view " + view + ": could not write " + referencePicturePath(view);
        return r;
    }
    int rw = 0, rh = 0;
    std::vector<unsigned char> reference;
    if (!loadRgb(referencePicturePath(view), rw, rh, reference)) {
        PictureCheckResult r;
        r.failure = "view " + view + ": no reference picture " + referencePicturePath(view);
        return r;
    }
    // Both sides are compared because the byte count alone can't tell shapes apart: 32 x 8 and 16
    // x 16 pixels fill the same number of bytes.
    if (rw != w || rh != h) {
        PictureCheckResult r;
        r.failure = "view " + view + format(": the picture is %.0f x %.0f, its reference %.0f x %.0f", w, h, rw, rh);
        return r;
    }
    PictureCheckResult r = comparePictures(picture, reference, w, h, view);
    if (!r.matches) {
        std::vector<unsigned char> difference(picture.size());
        // Capped at 255 so that large differences don't wrap round to dark: 10 becomes 40, and
        // anything from 64 up is full brightness.
        for (std::size_t i = 0; i < picture.size(); ++i)
            difference[i] =
                static_cast<unsigned char>(std::min(255, 4 * std::abs(int(picture[i]) - int(reference[i]))));
        savePicture(difference, w, h, "picture_check_" + view + "_difference.png");
    }
    return r;
}

} // namespace qbtest
