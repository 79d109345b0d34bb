/*
 * Reads the GL back buffer into an RGB picture and computes the share of pixels that differ
 * between two such pictures.
 */
#include "Pictures.h"

#include "TestSupport.h"

#include <GL/glew.h>
#include <IL/il.h>

#include <cstdlib>

namespace qbtest {

RgbPicture readBackBuffer(int width, int height)
{
    RgbPicture p(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Rows must be unpadded: the default alignment of 4 would stretch a 5-pixel row from 15 to 16
    // bytes and write past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.data());
    return p;
}

double changedShare(const RgbPicture& a, const RgbPicture& b)
{
    double changed = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60)
            ++changed;
    return changed / double(a.size() / 3);
}

} // namespace qbtest
