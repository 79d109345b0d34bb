// The player's rider model "jorry" ships with a model-configuration cache that dresses it in the
// same outfit as its selection-screen twin "jorselect"; without it the rider shows only its bare
// body. Layout: int32 name length + 1, the name and a zero byte, int32 slot count, the slots
// (little-endian).
#include "MediaWriter.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kSlots = 32;
constexpr int kUnset = 1000;
constexpr int kOutfit[12] = {0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99};

void putInt(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

} // namespace

QB_MEDIA_GENERATOR(rider_cache)
{
    const std::string name = "jorry";
    std::string bytes;
    putInt(bytes, static_cast<int32_t>(name.size() + 1));
    bytes += name;
    bytes.push_back('\0');
    putInt(bytes, kSlots);
    for (int slot = 0; slot < kSlots; ++slot)
        putInt(bytes, slot < 12 ? kOutfit[slot] : kUnset);
    w.write("cache/" + name + ".smc", bytes);
}
