#pragma once
// The integer hash behind the generators' noise: a fixed value in 0..1 for every lattice point
// (x, y) and seed, the same on every machine and run.

#include <cstdint>

namespace mediagen {

inline uint32_t latticeHash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

inline float lattice(int x, int y, uint32_t seed)
{
    return static_cast<float>(latticeHash(x, y, seed) & 0xFFFF) / 65535.0f;
}

} // namespace mediagen
