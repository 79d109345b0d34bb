#pragma once
// Pictures that tests leave in the test output folder for a person to look at.

#include <string>
#include <vector>

namespace qbtest {

// The current framebuffer's w x h pixels as RGB bytes, rows bottom-first as OpenGL reads them.
std::vector<unsigned char> readFramebufferRGB(int w, int h);

// Writes pixels (w x h, RGB or, with channels 4, RGBA bytes, rows bottom-first) as a PNG named
// name in outputDir() (name may start with sub-folders, made as needed), replacing an older
// one; returns its path. DevIL must be initialised.
std::string savePicture(const std::vector<unsigned char>& pixels, int w, int h, const std::string& name,
                        int channels = 3);

} // namespace qbtest
