#include "utils/Noise.h"

#include <cmath>
#include <cstdint>

namespace {

// Ken Perlin's published permutation of 0..255.
const int kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The table twice in a row, so that p[i + 1] needs no wrap for i up to 510.
struct Table {
    int p[512];
    Table()
    {
        for (int i = 0; i < 256; ++i)
            p[i] = p[i + 256] = kPermutation[i];
    }
};
const Table kTable;

inline float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

inline float lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

inline float grad(int hash, float x, float y, float z)
{
    const int h = hash & 15;
    const float u = (h < 8 || h == 12 || h == 13) ? x : y;
    const float v = (h < 4 || h == 12 || h == 13) ? y : z;
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

// floor(v) as a float and its lattice cell modulo 256. The integer path gives floor's exact
// result without a library call (the noise is evaluated tens of millions of times per terrain);
// coordinates beyond the 64-bit range (or NaN) land in cell 0 instead of overflowing.
inline float floorCell(float v, int& cell)
{
    if (std::fabs(v) < 2147483520.0f) {
        int i = static_cast<int>(v);
        if (v < static_cast<float>(i))
            --i;
        cell = i & 255;
        return static_cast<float>(i);
    }
    const float f = std::floor(v);
    cell = std::fabs(f) < 9.0e18f ? static_cast<int>(static_cast<std::int64_t>(f) & 255) : 0;
    return f;
}

// v's place in its lattice cell (0..1), and the cell wrapped to 0..255. A coordinate that is
// not finite reads as the lattice point of cell 0, where the noise is 0: the fraction would
// otherwise be NaN and carry into every sum built on the noise.
inline float cellFraction(float v, int& cell)
{
    if (!std::isfinite(v)) {
        cell = 0;
        return 0.0f;
    }
    return v - floorCell(v, cell);
}

} // namespace

float improvedNoise3(float x, float y, float z)
{
    int X, Y, Z;
    x = cellFraction(x, X);
    y = cellFraction(y, Y);
    z = cellFraction(z, Z);
    const float u = fade(x), v = fade(y), w = fade(z);
    const int* p = kTable.p;
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    return lerp(w,
                lerp(v, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z)),
                     lerp(u, grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z))),
                lerp(v, lerp(u, grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1)),
                     lerp(u, grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1))));
}

float improvedNoise2(float x, float y)
{
    int X, Y;
    x = cellFraction(x, X);
    y = cellFraction(y, Y);
    const float u = fade(x), v = fade(y);
    const int* p = kTable.p;
    const int A = p[X] + Y, AA = p[A], AB = p[A + 1];
    const int B = p[X + 1] + Y, BA = p[B], BB = p[B + 1];
    return lerp(v, lerp(u, grad(p[AA], x, y, 0.0f), grad(p[BA], x - 1, y, 0.0f)),
                lerp(u, grad(p[AB], x, y - 1, 0.0f), grad(p[BB], x - 1, y - 1, 0.0f)));
}

namespace qb::noise {
const int* permutation()
{
    return kPermutation;
}
} // namespace qb::noise
