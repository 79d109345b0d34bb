#pragma once

#include <cstdint>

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
