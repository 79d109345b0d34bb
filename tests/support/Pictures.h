#pragma once
// Pictures of GL tests: the back buffer read as RGB rows (bottom row first), saved as PNG files
// into the test output folder.

#include <string>
#include <vector>

namespace qbtest {

using RgbPicture = std::vector<unsigned char>;

// Reads width x height pixels of the back buffer from the lower left corner (after glFinish).
RgbPicture readBackBuffer(int width, int height);
// Saves the picture as outputDir()/name (DevIL must be initialised).
void savePicture(const RgbPicture& picture, int width, int height, const std::string& name);
// Share of the pixels that differ clearly (summed channel difference above 60) between two
// pictures of the same size.
double changedShare(const RgbPicture& a, const RgbPicture& b);

} // namespace qbtest
