// The terrain overview map's media: the scan-line picture "interlaced.png" (tileable in both
// directions: whole line pairs down the picture, the same in every column), the look of its
// button bar's buttons and the buttons' captions (texts 1180 to 1185). The map's vertex program
// is a committed file (files/shader/gpsmap.vp).
#include "MediaWriter.h"
#include "PngWriter.h"
#include "SkinBuilder.h"
#include "SkinStyle.h"
#include "TextTable.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const mediagen::TextEntry kTexts[] = {
    {1180, u"Turn left", u"Links drehen"}, {1181, u"Turn right", u"Rechts drehen"}, {1182, u"Zoom in", u"Heranzoomen"},
    {1183, u"Zoom out", u"Wegzoomen"},     {1184, u"Tilt up", u"Nach oben"},        {1185, u"Tilt down", u"Nach unten"},
};
const mediagen::TextTable registration("overviewmap", kTexts);

// The picture multiplies the frame: bright rows keep the map, the dark row of each period draws
// a line across it.
constexpr int kScanSize = 64;
constexpr int kScanPeriod = 4;
constexpr float kBright = 1.0f;
constexpr float kDark = 0.55f;

std::vector<uint8_t> scanLines()
{
    std::vector<uint8_t> px(static_cast<size_t>(kScanSize) * kScanSize * 3);
    for (int y = 0; y < kScanSize; ++y) {
        // One dark row and a softer row after it in every period.
        const int phase = y % kScanPeriod;
        const float level = phase == 0 ? kDark : (phase == 1 ? (kDark + kBright) * 0.5f : kBright);
        const auto byte = static_cast<uint8_t>(std::lround(level * 255.0f));
        for (int x = 0; x < kScanSize; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * kScanSize + x) * 3];
            p[0] = byte;
            p[1] = byte;
            p[2] = byte;
        }
    }
    return px;
}

} // namespace

QB_SKIN_LOOKS(overviewmap)
{
    s.file("editorskin.xml").add(skin::buttonLook("editorbutton_menu", skin::plainButton()));
}

QB_MEDIA_GENERATOR(overviewmap)
{
    w.write("interlaced.png", mediagen::encodePng(kScanSize, kScanSize, 3, scanLines()));
}
