// The registered fade effects: "Fade" (in and out), "Ripple" (in and out) and "Snow" (out).
// Each draws the window's capture texture over the window rectangle.

#include "frostgui/core/WindowAnimation.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Frost {
namespace WindowEffects {

namespace {

// Sets the state the effects share. GL_MODULATE multiplies the texture by the current colour, so
// the alpha each effect passes to glColor4f fades the whole picture. Nothing is restored here;
// drawEffect saves and restores the attributes around the call. Must run before glBegin.
void prepare(unsigned texture)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// One quad over the window with the same alpha everywhere: fadeIn passes p, fadeOut 1 - p.
void fade(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom, float alpha,
          unsigned texture)
{
    prepare(texture);
    glColor4f(1, 1, 1, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(uLeft, vTop);
    glVertex2i(left, top);
    glTexCoord2f(uRight, vTop);
    glVertex2i(right, top);
    glTexCoord2f(uRight, vBottom);
    glVertex2i(right, bottom);
    glTexCoord2f(uLeft, vBottom);
    glVertex2i(left, bottom);
    glEnd();
}

// 39 quads need 40 vertices per side, numbered 0 to 39, so the middle, 19.5, falls between
// vertices.
constexpr int kGrid = 39; // quads per side

// Draws the window as a fixed grid and shifts only the texture coordinates, so the picture swims
// while the outline stays a rectangle. The shifts are worked out first for the 40 x 40 vertices,
// then the quads read them.
void ripple(bool fadingIn, int left, int top, int right, int bottom, float uLeft, float vTop, float uRight,
            float vBottom, float p, unsigned texture)
{
    prepare(texture);
    glColor4f(1, 1, 1, fadingIn ? p : 1.0f - p);
    constexpr int n = kGrid + 1;
    std::vector<float> du(n * n), dv(n * n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float cx = static_cast<float>(j) - 19.5f, cy = static_cast<float>(i) - 19.5f;
            // The nearest vertices lie 0.5 off the middle on both axes, so r is at least about
            // 0.707 and the divisions by r below are defined.
            const float r = std::sqrt(cx * cx + cy * cy); // never 0 on this grid
            float amount, phase;
            if (fadingIn) {
                // The distortion shrinks to 0 at p = 1, so a fade-in ends on the undistorted
                // picture. The fade-out runs the other way and starts undistorted at p = 0.
                amount = 1.0f - p;
                phase = amount * r;
            } else {
                amount = p;
                phase = 2.0f * r * p;
            }
            // Shifts are in texture units and at most amount long. Fading out at p = 0.5, vertex
            // (20, 20) has cx = cy = 0.5, r = 0.707 and phase 0.707, which gives du of about 0.23
            // and dv of about 0.27.
            du[i * n + j] = amount * std::sin(phase) * cx / r;
            dv[i * n + j] = amount * std::cos(phase) * cy / r;
        }
    }
    const float w = static_cast<float>(right - left), h = static_cast<float>(bottom - top);
    auto vertex = [&](int i, int j) {
        glTexCoord2f(uLeft + (uRight - uLeft) * static_cast<float>(j) / kGrid + du[i * n + j],
                     vTop + (vBottom - vTop) * static_cast<float>(i) / kGrid + dv[i * n + j]);
        glVertex2f(static_cast<float>(left) + w * static_cast<float>(j) / kGrid,
                   static_cast<float>(top) + h * static_cast<float>(i) / kGrid);
    };
    glBegin(GL_QUADS);
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            // Neighbouring quads read the same table entry for a shared corner, so no seams open
            // between them.
            vertex(i, j);
            vertex(i, j + 1);
            vertex(i + 1, j + 1);
            vertex(i + 1, j);
        }
    }
    glEnd();
}

void drawFlake(const Flake& f, float uA, float vA, float uB, float vB)
{
    // Half the diagonal of a square of side f.size (1.41 for the root of 2). Adding an eighth of a
    // turn to the angle makes rotation 0 an upright square: c and s are then both about half the
    // size, and the first corner is the upper left one.
    const float h = f.size * 0.5f * 1.41f;
    const float a = f.rotation + 0.7853975f;
    const float c = h * std::cos(a), s = h * std::sin(a);
    glTexCoord2f(uA, vA);
    glVertex2f(f.x - c, f.y - s);
    glTexCoord2f(uB, vA);
    glVertex2f(f.x + s, f.y - c);
    glTexCoord2f(uB, vB);
    glVertex2f(f.x + c, f.y + s);
    glTexCoord2f(uA, vB);
    glVertex2f(f.x - s, f.y + c);
}

// A 3 x 3 sheet of six-armed flakes (white, alpha-shaped), made once.
unsigned flakeSheet()
{
    // 0 is never a texture name that glGenTextures hands out, so it can stand for "not made yet".
    static GLuint sheet = 0;
    if (sheet)
        return sheet;
    constexpr int cell = 32, side = cell * 3;
    std::vector<unsigned char> rgba(side * side * 4, 0);
    for (int n = 0; n < 9; ++n) {
        const float cx = static_cast<float>((n % 3) * cell) + cell * 0.5f;
        const float cy = static_cast<float>((n / 3) * cell) + cell * 0.5f;
        // Arms are 9, 10.5, 12 or 13.5 pixels long. With the extra pixel allowed below, a flake
        // reaches 14.5 pixels at most and stays inside its cell, whose half side is 16.
        const float armLength = 9.0f + static_cast<float>(n % 4) * 1.5f;
        const float turn = static_cast<float>(n) * 0.17f;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const float px = static_cast<float>(x) + 0.5f - cx, py = static_cast<float>(y) + 0.5f - cy;
                const float r = std::sqrt(px * px + py * py);
                if (r > armLength + 1.0f)
                    continue;
                // Distance to the nearest of six arms (and a small core).
                float best = r < 2.5f ? 0.0f : 99.0f;
                for (int k = 0; k < 6; ++k) {
                    const float angle = turn + static_cast<float>(k) * 1.0471976f;
                    const float ax = std::cos(angle), ay = std::sin(angle);
                    // Position along the arm; the cross product below is the distance from its
                    // line. Pixels behind the centre or beyond the tip do not count for this arm.
                    const float along = px * ax + py * ay;
                    if (along < 0 || along > armLength)
                        continue;
                    best = std::min(best, std::fabs(px * ay - py * ax));
                }
                // Soft edge: full up to 0.6 pixels from an arm, 0.5 at 1.1 and nothing from 1.6
                // on.
                const float coverage = std::clamp(1.6f - best, 0.0f, 1.0f);
                if (coverage <= 0)
                    continue;
                unsigned char* p = &rgba[(y * side + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<unsigned char>(std::max<float>(p[3], coverage * 255.0f));
            }
        }
    }
    glGenTextures(1, &sheet);
    glBindTexture(GL_TEXTURE_2D, sheet);
    // The sheet has no mipmaps, so the default minifying filter would leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    // snowOut counts rows past the bottom of the sheet and relies on this wrapping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return sheet;
}

constexpr int kFlakes = 500;

} // namespace

Flake makeFlake(int left, int top, int right, int bottom, float uLeft, float vTop, float uRight, float vBottom, float p,
                qb::Random& generator)
{
    // Index 0 is unused. The six numbers are drawn in a fixed order, so a generator with the same
    // seed gives the same flakes again.
    float R[7];
    for (int i = 1; i <= 6; ++i)
        R[i] = generator.nextUnit();
    const float gx = 0.0f, gy = -1000.0f;
    const float W = static_cast<float>(right - left), Hgt = static_cast<float>(bottom - top);
    Flake f;
    // Flakes start spread over the window's width and drift outward from its middle, up to 200
    // pixels by p = 1. The last term adds a sideways swerve that is hardly seen until late in the
    // fade.
    f.x = static_cast<float>(left) + W * R[1] + 400.0f * (R[1] - 0.5f) * p -
          0.5f * p * p * (gx + 300.0f * (R[5] - 0.5f) * p * p * p);
    // y grows downward, so the flake first rises and then the negative gy pulls it down. With R[2]
    // and R[6] at 0.5 the offset is -200p + 500p²: -20 at p = 0.2, 0 at 0.4 and +300 at 1.
    f.y = static_cast<float>(top) + Hgt * R[2] - 200.0f * (1.5f - R[2]) * p -
          0.5f * p * p * (gy + 300.0f * (R[6] - 0.5f) * p * p * p);
    f.rotation = 30.0f * (R[3] - 0.5f) * p * p;
    const float fullSize = 50.0f * (R[4] + 0.5f);
    f.size = (1.0f - p) * fullSize;
    const float cu = uLeft + R[1] * (uRight - uLeft), cv = vTop + R[2] * (vBottom - vTop);
    // The texture patch is sized from fullSize, not the shrinking size, so a flake keeps its piece
    // of the window while it gets smaller. For a window 500 wide, fullSize 50 and a u span of 0.5,
    // hu is 0.025. The test avoids dividing by an empty window's width.
    const float hu = W > 0 ? 0.5f * fullSize * (uRight - uLeft) / W : 0.0f;
    const float hv = Hgt > 0 ? 0.5f * fullSize * (vBottom - vTop) / Hgt : 0.0f;
    f.u0 = cu - hu;
    f.u1 = cu + hu;
    f.v0 = cv - hv;
    f.v1 = cv + hv;
    return f;
}

void fadeIn(int l, int t, int r, int b, float uL, float vT, float uR, float vB, float p, unsigned texture)
{
    fade(l, t, r, b, uL, vT, uR, vB, p, texture);
}

void fadeOut(int l, int t, int r, int b, float uL, float vT, float uR, float vB, float p, unsigned texture)
{
    fade(l, t, r, b, uL, vT, uR, vB, 1.0f - p, texture);
}

void rippleIn(int l, int t, int r, int b, float uL, float vT, float uR, float vB, float p, unsigned texture)
{
    ripple(true, l, t, r, b, uL, vT, uR, vB, p, texture);
}

void rippleOut(int l, int t, int r, int b, float uL, float vT, float uR, float vB, float p, unsigned texture)
{
    ripple(false, l, t, r, b, uL, vT, uR, vB, p, texture);
}

// Draws the flakes twice at the same places, first as pieces of the window, then as white
// snowflakes, and blends from one to the other during the first fifth of the fade.
void snowOut(int l, int t, int r, int b, float uL, float vT, float uR, float vB, float p, unsigned texture)
{
    // A private generator: the same 500 flakes in both passes, and the shared generator of the
    // game is never reseeded by a window closing.
    qb::Random generator(0);
    prepare(texture);
    // Reaches 0 at p = 0.2; OpenGL clamps the negative values after that. The second pass uses 5p,
    // so at p = 0.1 both have alpha 0.5.
    glColor4f(1, 1, 1, 1.0f - 5.0f * p);
    glBegin(GL_QUADS);
    for (int n = 0; n < kFlakes; ++n) {
        const Flake f = makeFlake(l, t, r, b, uL, vT, uR, vB, p, generator);
        drawFlake(f, f.u0, f.v0, f.u1, f.v1);
    }
    glEnd();

    // Replays the same numbers, so snowflake n lies exactly on window piece n.
    generator.seed(0);
    glBindTexture(GL_TEXTURE_2D, flakeSheet());
    glColor4f(1, 1, 1, 1.0f - (1.0f - 5.0f * p));
    glBegin(GL_QUADS);
    for (int n = 0; n < kFlakes; ++n) {
        const Flake f = makeFlake(l, t, r, b, uL, vT, uR, vB, p, generator);
        // The column is n % 3; the row keeps counting and wraps. For n = 10, u0 is 1/3 and v0 is
        // 1, which the repeat mode reads as the top row.
        const float u0 = static_cast<float>(n % 3) / 3.0f, v0 = static_cast<float>(n / 3) / 3.0f;
        drawFlake(f, u0, v0, u0 + 1.0f / 3.0f, v0 + 1.0f / 3.0f);
    }
    glEnd();
}

} // namespace WindowEffects
} // namespace Frost
