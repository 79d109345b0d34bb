#pragma once
// Pictures of GL tests: the back buffer read as RGB rows (bottom row first), saved as PNG files
// into the test output folder.

#include "support/SavePicture.h"

#include <string>
#include <vector>

namespace qbtest {

using RgbPicture = std::vector<unsigned char>;

// Reads width x height pixels of the back buffer from the lower left corner (after glFinish).
RgbPicture readBackBuffer(int width, int height);
// Pictures are saved with savePicture (SavePicture.h).
// Share of the pixels that differ clearly (summed channel difference above 60) between two
// pictures of the same size.
double changedShare(const RgbPicture& a, const RgbPicture& b);

} // namespace qbtest
