// The pictures of the interface root and the loading screen: the six overlay word-marks and the
// zoom reticle (square, their content in the middle band, since a wide screen shows only the
// middle of the screen-wide square), the tileable film grain, the seven cursors (light, tip at
// the top-left pixel, so that the red tint of the pulsing kinds reads), the loader picture
// (word-mark in its lower half: on small screens the upper half lies above the screen) and the
// advert and stand-by pictures. Texts are drawn with a free DejaVu face.
#include "LatticeNoise.h"
#include "MediaWriter.h"
#include "PngWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

struct Rgba {
    float r, g, b, a;
};

const Rgba kClear{0, 0, 0, 0};
const Rgba kWhite{1, 1, 1, 1};
const Rgba kSnow{0.97f, 0.98f, 1.0f, 1.0f};
const Rgba kNight{0.05f, 0.08f, 0.16f, 1.0f};
const Rgba kGlacier{0.21f, 0.37f, 0.57f, 1.0f};
const Rgba kIce{0.56f, 0.75f, 0.91f, 1.0f};
const Rgba kOutline{0.25f, 0.27f, 0.32f, 1.0f};

class Canvas {
  public:
    Canvas(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

    // Blends colour over the pixel with the given coverage (0..1).
    void blend(int x, int y, const Rgba& c, float coverage)
    {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0.0f)
            return;
        Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
        const float a = c.a * std::min(coverage, 1.0f);
        const float outA = a + d.a * (1.0f - a);
        if (outA <= 0.0f)
            return;
        d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
        d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
        d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
        d.a = outA;
    }

    // A filled shape given by an inside test, four samples per pixel each way.
    template <class Inside> void fill(const Rgba& c, Inside inside)
    {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                int n = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        n += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
                blend(x, y, c, n / 16.0f);
            }
    }

    // A text line centred on (cx, cy), with an outline of `outline` pixels when outlineColour
    // is opaque.
    void text(const std::string& s, float cx, float cy, int pixelHeight, const Rgba& colour, const Rgba& outlineColour,
              int outline)
    {
        FT_Library lib = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return;
        if (FT_New_Face(lib, kFace, 0, &face) != 0) {
            FT_Done_FreeType(lib);
            return;
        }
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));
        // Coverage of the line into its own buffer, then outline and fill.
        int width = 0;
        for (char ch : s)
            if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT) == 0)
                width += static_cast<int>(face->glyph->advance.x >> 6);
        const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        const int descent = static_cast<int>(-face->size->metrics.descender >> 6);
        const int bw = width + 2 * outline + 2, bh = ascent + descent + 2 * outline + 2;
        std::vector<float> cov(static_cast<size_t>(bw) * bh, 0.0f);
        int pen = outline + 1;
        for (char ch : s) {
            if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot g = face->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    const int x = pen + g->bitmap_left + static_cast<int>(col);
                    const int y = outline + 1 + ascent - g->bitmap_top + static_cast<int>(row);
                    if (x >= 0 && y >= 0 && x < bw && y < bh)
                        cov[static_cast<size_t>(y) * bw + x] =
                            std::max(cov[static_cast<size_t>(y) * bw + x],
                                     g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col] / 255.0f);
                }
            pen += static_cast<int>(g->advance.x >> 6);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        const int ox = static_cast<int>(std::lround(cx - bw * 0.5f)),
                  oy = static_cast<int>(std::lround(cy - bh * 0.5f));
        if (outline > 0 && outlineColour.a > 0.0f)
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x) {
                    float m = 0.0f;
                    for (int dy = -outline; dy <= outline; ++dy)
                        for (int dx = -outline; dx <= outline; ++dx) {
                            const int sx = x + dx, sy = y + dy;
                            if (dx * dx + dy * dy <= outline * outline && sx >= 0 && sy >= 0 && sx < bw && sy < bh)
                                m = std::max(m, cov[static_cast<size_t>(sy) * bw + sx]);
                        }
                    blend(ox + x, oy + y, outlineColour, m);
                }
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                blend(ox + x, oy + y, colour, cov[static_cast<size_t>(y) * bw + x]);
    }

    std::string png() const
    {
        std::vector<uint8_t> bytes;
        bytes.reserve(px_.size() * 4);
        for (const Rgba& p : px_)
            for (float v : {p.r, p.g, p.b, p.a})
                bytes.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
        return mediagen::encodePng(w_, h_, 4, bytes);
    }

  private:
    int w_, h_;
    std::vector<Rgba> px_;
};

constexpr int kOverlaySize = 512;

// A word-mark overlay: white letters with a dark outline across the middle.
std::string wordMark(const std::string& word, int pixelHeight, const std::string& subline = std::string())
{
    Canvas c(kOverlaySize, kOverlaySize, kClear);
    c.text(word, kOverlaySize * 0.5f, kOverlaySize * 0.5f, pixelHeight, kSnow, kNight, 4);
    if (!subline.empty())
        c.text(subline, kOverlaySize * 0.5f, kOverlaySize * 0.5f + pixelHeight, pixelHeight / 3, kIce, kNight, 2);
    return c.png();
}

// The zoom reticle: a ring with four ticks and a centre dot.
std::string reticle()
{
    Canvas c(kOverlaySize, kOverlaySize, kClear);
    const float m = kOverlaySize * 0.5f;
    c.fill(Rgba{0.9f, 0.95f, 1.0f, 0.85f}, [m](float x, float y) {
        const float r = std::hypot(x - m, y - m);
        const bool ring = r > 110.0f && r < 116.0f;
        const bool tick = (std::fabs(x - m) < 2.5f && std::fabs(y - m) > 70.0f && std::fabs(y - m) < 140.0f) ||
                          (std::fabs(y - m) < 2.5f && std::fabs(x - m) > 70.0f && std::fabs(x - m) < 140.0f);
        return ring || tick || r < 4.0f;
    });
    return c.png();
}

// Grain: near-white speckle that multiplies the frame; tileable (a lattice value per pixel).
std::string grain()
{
    constexpr int kSize = 256;
    std::vector<uint8_t> bytes;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t v = static_cast<uint8_t>(std::lround(255.0f * (0.93f + 0.07f * mediagen::lattice(x, y, 71))));
            bytes.insert(bytes.end(), {v, v, v});
        }
    return mediagen::encodePng(kSize, kSize, 3, bytes);
}

// Inside the polygon (even-odd rule).
bool insidePolygon(const std::vector<std::pair<float, float>>& p, float x, float y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
            in = !in;
    return in;
}

// The arrow pointer, tip at (0, 0), scaled to `size` pixels of height.
std::vector<std::pair<float, float>> arrowShape(float size)
{
    const float s = size / 32.0f;
    std::vector<std::pair<float, float>> p = {{0, 0}, {0, 24}, {6, 18}, {10, 28}, {14, 26}, {10, 17}, {18, 17}};
    for (auto& v : p) {
        v.first = v.first * s + 0.5f;
        v.second = v.second * s + 0.5f;
    }
    return p;
}

// A cursor: the light arrow with a grey outline, plus the kind's sign in the lower right.
template <class Sign> std::string cursor(int size, float arrowSize, Sign sign)
{
    Canvas c(size, size, kClear);
    const auto arrow = arrowShape(arrowSize);
    c.fill(kOutline, [&](float x, float y) {
        for (float dx : {-1.2f, 0.0f, 1.2f})
            for (float dy : {-1.2f, 0.0f, 1.2f})
                if (insidePolygon(arrow, x + dx, y + dy))
                    return true;
        return false;
    });
    c.fill(kWhite, [&](float x, float y) { return insidePolygon(arrow, x, y); });
    sign(c, static_cast<float>(size));
    return c.png();
}

void ringSign(Canvas& c, float cx, float cy, float r, float width, const Rgba& colour)
{
    c.fill(colour, [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        return d > r - width && d < r;
    });
}

} // namespace

QB_MEDIA_GENERATOR(hud_pictures)
{
    w.write("logomain.png", wordMark("QUELBY RIDER", 64, "freeride snowboarding"));
    w.write("zoomsdp.png", reticle());
    w.write("getready_fr.png", wordMark("GET READY", 72));
    w.write("newhighscore.png", wordMark("NEW HIGHSCORE", 56));
    w.write("youlose.png", wordMark("YOU LOSE", 72));
    w.write("firstdescent.png", wordMark("FIRST DESCENT", 56));
    w.write("whitenoise.png", grain());

    const auto none = [](Canvas&, float) {};
    w.write("cursors/arrow.png", cursor(32, 32.0f, none));
    w.write("cursors/arrow-nodrop.png", cursor(32, 24.0f, [](Canvas& c, float s) {
                ringSign(c, s * 0.72f, s * 0.72f, s * 0.26f, 2.5f, kWhite);
                c.fill(kWhite, [s](float x, float y) {
                    const float u = x - s * 0.72f, v = y - s * 0.72f;
                    return std::fabs(u - v) < 2.0f && std::hypot(u, v) < s * 0.26f;
                });
            }));
    w.write("cursors/arrow-drop.png", cursor(64, 40.0f, [](Canvas& c, float s) {
                // A down arrow: the drop point.
                c.fill(kWhite, [s](float x, float y) {
                    const float cx = s * 0.72f;
                    return (std::fabs(x - cx) < 4.0f && y > s * 0.45f && y < s * 0.75f) ||
                           (y >= s * 0.75f && y < s * 0.95f && std::fabs(x - cx) < (s * 0.95f - y) * 0.8f);
                });
            }));
    w.write("cursors/arrow-bigair.png", cursor(64, 40.0f, [](Canvas& c, float s) {
                ringSign(c, s * 0.72f, s * 0.95f, s * 0.3f, 4.0f, kWhite); // a jump's arc
            }));
    w.write("cursors/arrow-race.png", cursor(64, 40.0f, [](Canvas& c, float s) {
                // A course flag on its pole.
                c.fill(kWhite, [s](float x, float y) {
                    const bool pole = std::fabs(x - s * 0.6f) < 2.0f && y > s * 0.5f && y < s * 0.97f;
                    const bool flag = x > s * 0.6f && x < s * 0.92f && y > s * 0.5f && y < s * 0.7f;
                    return pole || flag;
                });
            }));
    w.write("cursors/arrow-move.png", cursor(64, 40.0f, [](Canvas& c, float s) {
                // A cross of four arrows.
                c.fill(kWhite, [s](float x, float y) {
                    const float u = x - s * 0.72f, v = y - s * 0.72f;
                    const bool bars = (std::fabs(u) < 2.5f && std::fabs(v) < s * 0.22f) ||
                                      (std::fabs(v) < 2.5f && std::fabs(u) < s * 0.22f);
                    return bars || std::fabs(u) + std::fabs(v) < s * 0.08f;
                });
            }));
    w.write("cursors/arrow-freerace.png", cursor(64, 40.0f, [](Canvas& c, float s) {
                ringSign(c, s * 0.72f, s * 0.72f, s * 0.22f, 4.0f, kWhite); // an open course
            }));
    // The editor's drop-tool decals laid onto the snow: the drop point and the refused drop.
    w.write("cursors/arrowsd.png",
            cursor(64, 40.0f, [](Canvas& c, float s) { ringSign(c, s * 0.72f, s * 0.72f, s * 0.2f, 3.0f, kWhite); }));
    w.write("cursors/skull.png", cursor(64, 40.0f, [](Canvas& c, float s) {
                c.fill(kWhite, [s](float x, float y) {
                    const float u = x - s * 0.72f, v = y - s * 0.72f;
                    return std::fabs(std::fabs(u) - std::fabs(v)) < 3.0f && std::fabs(u) < s * 0.2f;
                });
            }));

    // The loader picture: opaque white like the page it is drawn on, the word-mark below.
    {
        Canvas c(512, 256, kWhite);
        c.text("QUELBY RIDER", 256.0f, 180.0f, 52, kGlacier, kClear, 0);
        c.text("loading", 256.0f, 222.0f, 22, kIce, kClear, 0);
        w.write("quelby_loader.png", c.png());
    }
    // The advert of an invented sponsor and the stand-by picture shown when no advert is online.
    {
        Canvas c(512, 512, kGlacier);
        c.fill(kSnow, [](float x, float y) { return y > 300.0f + 0.35f * std::fabs(x - 256.0f) - 60.0f; });
        c.text("FROSTLINE WAX", 256.0f, 150.0f, 54, kSnow, kNight, 3);
        c.text("glide further", 256.0f, 210.0f, 26, kIce, kNight, 2);
        w.write("advert.png", c.png());
    }
    {
        Canvas c(512, 512, kIce);
        c.fill(kSnow, [](float x, float y) {
            const float ridge = 330.0f - 150.0f * std::exp(-std::pow((x - 300.0f) / 90.0f, 2.0f)) -
                                80.0f * std::exp(-std::pow((x - 130.0f) / 70.0f, 2.0f));
            return y > ridge;
        });
        c.text("FREEDOM", 256.0f, 430.0f, 64, kGlacier, kClear, 0);
        w.write("freedom.png", c.png());
    }
}
