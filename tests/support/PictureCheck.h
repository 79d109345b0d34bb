#pragma once
// The picture check: a picture drawn by the game's renderer compared with a reference picture
// kept in the repository (tests/reference_pictures/), so that a change meant to make the drawing
// cheaper is seen to leave the picture as it was. Two pictures match when the mean absolute
// difference of every channel is at most 2 of 255 and no 16 x 16 block differs by more than 12
// of 255 in the mean of any channel: the first bounds a change spread thinly over the whole
// picture (a shade of the light, a filter), the second a change kept to one place (a missing
// object, a seam, a band of wrong texels) that the whole picture's mean would dilute.

#include <string>
#include <vector>

namespace qbtest {

struct PictureCheckResult {
    bool matches = false;
    // Why it does not match, naming the view and, for a local difference, the block (with its
    // pixels counted from the top left as a picture viewer shows them).
    std::string failure;
    double meanDifference[3] = {0.0, 0.0, 0.0}; // per channel, in 0..255
    double worstBlock = 0.0;                    // the largest block mean of one channel
};

constexpr double kPictureMeanLimit = 2.0;
constexpr double kPictureBlockLimit = 12.0;
constexpr int kPictureBlock = 16;

// Compares two RGB pictures (rows bottom-first as OpenGL reads them) of w x h pixels.
PictureCheckResult comparePictures(const std::vector<unsigned char>& picture,
                                   const std::vector<unsigned char>& reference, int w, int h, const std::string& view);

// The reference picture of a view: tests/reference_pictures/<view>.png.
std::string referencePicturePath(const std::string& view);

// Checks a picture against its view's reference. The picture is saved in the test output folder
// as picture_check_<view>.png (with, on a mismatch, picture_check_<view>_difference.png: the
// difference four times brighter) for a person to look at. With QB_UPDATE_REFERENCE_PICTURES=1
// the picture replaces the reference instead (after a change that is meant to alter it), and the
// check passes. DevIL must be initialised.
PictureCheckResult checkPicture(const std::vector<unsigned char>& picture, int w, int h, const std::string& view);

} // namespace qbtest
