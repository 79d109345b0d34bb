#pragma once
// Small services over the operating system and the GL driver: read-only file mapping (terrain
// caches), a blocking message box, opening a web address in the desktop's browser, a radix
// sort producing ranks, the detection of a graphics-chip quirk and a debug drawing of boxes.

#include <cstddef>
#include <cstdint>

struct BoundingBox;

namespace mmap_util {

// Maps the existing file at path read-only; size 0 maps the whole file. Never creates a
// file: a missing or unreadable file gives null silently. An empty file, or a size beyond the
// end of the file, prints a failure line on standard output and gives null. A view stays
// valid until unmap.
const void* map(const char* path, size_t size = 0);

// Releases a view returned by map (null: nothing). A pointer that is not such a view is a
// programming error: an "Error" message box, then a fatal assertion.
void unmap(const void* view);

} // namespace mmap_util

// Shows a message to the player and returns: window-system events pending in SDL's queue are
// pumped first (when SDL video is up) so the window stays responsive, then caption and text
// go to standard error and the log.
void showMessageBox(const char* caption, const char* text);

// Opens an https:// address in the desktop's browser (xdg-open, started with an argument
// vector, no shell). Anything else is refused and logged. True when the opener was started.
bool openWithShell(const char* address);

// Least-significant-byte radix sort that produces ranks (the indices of the input in
// ascending order of value) and reuses the previous order: when the input is already sorted
// in the order of the previous ranks, nothing moves and the call counts as a hit.
class RadixSort {
  public:
    RadixSort() = default;
    ~RadixSort();
    RadixSort(const RadixSort&) = delete;
    RadixSort& operator=(const RadixSort&) = delete;

    // 32-bit integers, compared as signed or unsigned. Null or count 0: nothing happens.
    RadixSort& sort(const uint32_t* input, uint32_t count, bool signedValues);
    RadixSort& sort(const int32_t* input, uint32_t count)
    {
        return sort(reinterpret_cast<const uint32_t*>(input), count, true);
    }
    // Floats in ascending numeric order (negative values included).
    RadixSort& sort(const float* input, uint32_t count);

    // count entries of the last sorted input (null before the first sort).
    const uint32_t* getRanks() const { return ranks_; }
    uint32_t getTotalCalls() const { return totalCalls_; }
    uint32_t getHits() const { return hits_; }

  private:
    enum class Order { Unsigned, Signed, Float };
    void sortBits(const uint32_t* input, uint32_t count, Order order);
    void prepareRanks(uint32_t count);

    uint32_t allocated_ = 0;
    uint32_t previousCount_ = 0;
    uint32_t* ranks_ = nullptr;
    uint32_t* work_ = nullptr;
    uint32_t totalCalls_ = 0;
    uint32_t hits_ = 0;
};

// Set once by detectGpuQuirks (from the graphics engine's initialisation).
extern bool isMobilityRadeon9000;
extern int maxTextureUnits;

// Reads the renderer string and the number of fixed-function texture units of the current GL
// context. Effects avoid one rendering path on the quirky chip and test for two texture units.
void detectGpuQuirks();
// Whether a renderer string names that chip: it begins with "MOBILITY RADEON 9000" in any case.
bool isMobilityRadeon9000Renderer(const char* renderer);

// Draws the six faces of box as quads in the current colour, with lighting (and lights 0
// and 1), blending and face culling switched off.
void drawDebugBox(const BoundingBox& box);
