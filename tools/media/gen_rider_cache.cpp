// The player's rider model "jorry" ships with a model-configuration cache that dresses it in the
// same outfit as its selection-screen twin "jorselect"; without it the rider shows only its bare
// body. The loose board model "board" (the one the helicopter carries in its door) ships with
// the same board and binding; without a cache it shows nothing until the player has chosen one.
// Layout: int32 name length + 1, the name and a zero byte, int32 slot count, the slots
// (little-endian).
#include "MediaWriter.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kSlots = 32;
constexpr int kUnset = 1000;
constexpr int kOutfit[12] = {0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99};
// Slots 1 and 2 of an outfit are the board and its binding.
constexpr int kBoardSlot = 1;
constexpr int kBindingSlot = 2;

void putInt(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

std::string cacheFile(const std::string& name, const int (&slots)[kSlots])
{
    std::string bytes;
    putInt(bytes, static_cast<int32_t>(name.size() + 1));
    bytes += name;
    bytes.push_back('\0');
    putInt(bytes, kSlots);
    for (int value : slots)
        putInt(bytes, value);
    return bytes;
}

} // namespace

QB_MEDIA_GENERATOR(rider_cache)
{
    int rider[kSlots], board[kSlots];
    for (int slot = 0; slot < kSlots; ++slot) {
        rider[slot] = slot < 12 ? kOutfit[slot] : kUnset;
        board[slot] = kUnset;
    }
    board[kBoardSlot] = kOutfit[kBoardSlot];
    board[kBindingSlot] = kOutfit[kBindingSlot];
    w.write("cache/jorry.smc", cacheFile("jorry", rider));
    w.write("cache/board.smc", cacheFile("board", board));
}
