// Fonts the GUI expects: copies of free DejaVu faces under the names the skins use.
#include "MediaWriter.h"

namespace {
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
}

QB_MEDIA_GENERATOR(fonts)
{
    const std::string dir = kDejaVu;
    w.copy(dir + "DejaVuSansMono-Bold.ttf", "skin/data/digibi.ttf");
    w.copy(dir + "DejaVuSans.ttf", "skin/data/arial.ttf");
    w.copy(dir + "DejaVuSansCondensed-Bold.ttf", "skin/data/dirtyheadline.ttf");
}
