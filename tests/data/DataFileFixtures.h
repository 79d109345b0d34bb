#pragma once
// Helpers shared by the data-file tests: byte surgery on archive files.

#include "support/TestSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace datatest {

// Index of the first byte where a and b differ (npos when one is a prefix of the other).
inline std::size_t firstDifference(const std::string& a, const std::string& b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return i;
    return std::string::npos;
}

// Overwrites 8 bytes at pos with value, little-endian (the archive's count and length width).
inline std::string patch64(std::string bytes, std::size_t pos, std::uint64_t value)
{
    for (int i = 0; i < 8 && pos + i < bytes.size(); ++i)
        bytes[pos + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// Position of the 8-byte length that precedes the first occurrence of text.
inline std::size_t lengthFieldOf(const std::string& bytes, const std::string& text)
{
    const std::size_t at = bytes.find(text);
    return at == std::string::npos || at < 8 ? std::string::npos : at - 8;
}

} // namespace datatest
