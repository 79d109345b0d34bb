#pragma once
// Damaged copies of a file's bytes, as a broken download or a hostile player would make them:
// cut short, bytes flipped or set to any value, an 8-byte little-endian field (the archives'
// count and length width) or a 4-byte one made huge or negative, a piece cut out or repeated;
// sometimes several at once. Deterministic for a given generator state.

#include "utils/Random.h"

#include <cstdint>
#include <string>

namespace qbtest {

inline std::string damage(const std::string& source, qb::Random& random)
{
    std::string s = source;
    if (s.empty())
        return s;
    auto at = [&](std::size_t size) { return static_cast<std::size_t>(random.next() * 32768 + random.next()) % size; };
    switch (random.next() % 6) {
    case 0: // cut short
        s.resize(at(s.size()));
        break;
    case 1: // bits flipped
        for (int n = 1 + random.next() % 4; n > 0; --n)
            s[at(s.size())] ^= static_cast<char>(1 << (random.next() % 8));
        break;
    case 2: // any bytes
        for (int n = 1 + random.next() % 8; n > 0; --n)
            s[at(s.size())] = static_cast<char>(random.next() & 0xff);
        break;
    case 3: { // a huge 8-byte count or length
        static const std::uint64_t kHuge[] = {0xffffffffffffffffULL, 0x7fffffffULL, 1ULL << 40, 100000000ULL};
        const std::uint64_t v = kHuge[random.next() % 4];
        const std::size_t p = at(s.size());
        for (int i = 0; i < 8 && p + i < s.size(); ++i)
            s[p + i] = static_cast<char>((v >> (8 * i)) & 0xff);
        break;
    }
    case 4: { // a huge or negative 4-byte number (an int or a float's bits)
        static const std::uint32_t kValues[] = {0x7fffffffu, 0x80000000u, 0xffffffffu, 0x7f800000u, 0x7fc00000u};
        const std::uint32_t v = kValues[random.next() % 5];
        const std::size_t p = at(s.size());
        for (int i = 0; i < 4 && p + i < s.size(); ++i)
            s[p + i] = static_cast<char>((v >> (8 * i)) & 0xff);
        break;
    }
    default: { // a piece cut out or repeated
        const std::size_t p = at(s.size());
        const std::size_t len = static_cast<std::size_t>(random.next() % 64);
        const std::string piece = s.substr(p, len);
        if (random.next() % 2)
            s.erase(p, len);
        else
            s.insert(at(s.size()), piece);
        break;
    }
    }
    if (random.next() % 4 == 0 && !s.empty())
        return damage(s, random);
    return s;
}

} // namespace qbtest
