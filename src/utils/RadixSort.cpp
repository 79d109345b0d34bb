#include "utils/RadixSort.h"

#include <cstring>
#include <utility>

RadixSort::~RadixSort()
{
    delete[] ranks_;
    delete[] work_;
}

RadixSort& RadixSort::sort(const uint32_t* input, uint32_t count, bool signedValues)
{
    sortBits(input, count, signedValues ? Order::Signed : Order::Unsigned);
    return *this;
}

RadixSort& RadixSort::sort(const float* input, uint32_t count)
{
    static_assert(sizeof(float) == sizeof(uint32_t), "floats are sorted by their bit patterns");
    sortBits(reinterpret_cast<const uint32_t*>(input), count, Order::Float);
    return *this;
}

void RadixSort::prepareRanks(uint32_t count)
{
    if (count == previousCount_)
        return; // the previous order is the starting guess
    if (count > allocated_) {
        delete[] ranks_;
        delete[] work_;
        ranks_ = new uint32_t[count];
        work_ = new uint32_t[count];
        allocated_ = count;
    }
    for (uint32_t i = 0; i < count; ++i)
        ranks_[i] = i;
    previousCount_ = count;
}

namespace {

float asFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

} // namespace

void RadixSort::sortBits(const uint32_t* input, uint32_t count, Order order)
{
    if (!input || count == 0)
        return;
    ++totalCalls_;
    prepareRanks(count);

    // One pass in the current order: the four byte histograms, and whether the values are
    // already in order (then the ranks stand as they are).
    uint32_t histogram[4][256];
    std::memset(histogram, 0, sizeof(histogram));
    bool sorted = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = input[ranks_[i]];
        for (int b = 0; b < 4; ++b)
            ++histogram[b][(v >> (8 * b)) & 0xFF];
        if (sorted && i > 0) {
            const uint32_t prev = input[ranks_[i - 1]];
            switch (order) {
            case Order::Unsigned:
                sorted = prev <= v;
                break;
            case Order::Signed:
                sorted = static_cast<int32_t>(prev) <= static_cast<int32_t>(v);
                break;
            case Order::Float:
                sorted = asFloat(prev) <= asFloat(v);
                break;
            }
        }
    }
    if (sorted) {
        ++hits_;
        return;
    }

    uint32_t offset[256];
    for (int pass = 0; pass < 4; ++pass) {
        const uint32_t* h = histogram[pass];
        const int shift = 8 * pass;
        const bool last = pass == 3;
        const uint32_t firstByte = (input[0] >> shift) & 0xFF;
        if (h[firstByte] == count) {
            // Every value has this byte: the pass would not move anything, except that a
            // float order of only negative values must be turned round (larger bit patterns
            // are smaller numbers).
            if (last && order == Order::Float && firstByte >= 128) {
                for (uint32_t i = 0, j = count - 1; i < j; ++i, --j)
                    std::swap(ranks_[i], ranks_[j]);
            }
            continue;
        }
        if (!last || order == Order::Unsigned) {
            offset[0] = 0;
            for (int b = 1; b < 256; ++b)
                offset[b] = offset[b - 1] + h[b - 1];
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t id = ranks_[i];
                work_[offset[(input[id] >> shift) & 0xFF]++] = id;
            }
        } else {
            uint32_t negatives = 0;
            for (int b = 128; b < 256; ++b)
                negatives += h[b];
            // Non-negative values (top byte 0..127) follow all negative ones.
            offset[0] = negatives;
            for (int b = 1; b < 128; ++b)
                offset[b] = offset[b - 1] + h[b - 1];
            if (order == Order::Signed) {
                // Two's complement: 128..255 ascending is -2^31.. -1 ascending.
                offset[128] = 0;
                for (int b = 129; b < 256; ++b)
                    offset[b] = offset[b - 1] + h[b - 1];
                for (uint32_t i = 0; i < count; ++i) {
                    const uint32_t id = ranks_[i];
                    work_[offset[input[id] >> 24]++] = id;
                }
            } else {
                // Sign and magnitude: byte 255 holds the most negative values, so negative
                // buckets run from 255 down to 128, and each negative bucket is filled from
                // its end, reversing the order the lower bytes gave it.
                uint32_t end = 0; // one past the bucket's last slot
                for (int b = 255; b >= 128; --b) {
                    end += h[b];
                    offset[b] = end;
                }
                for (uint32_t i = 0; i < count; ++i) {
                    const uint32_t id = ranks_[i];
                    const uint32_t b = input[id] >> 24;
                    if (b < 128)
                        work_[offset[b]++] = id;
                    else
                        work_[--offset[b]] = id;
                }
            }
        }
        std::swap(ranks_, work_);
    }
}
