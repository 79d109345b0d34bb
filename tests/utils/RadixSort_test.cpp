/*
 * Checks that the sorter returns ranks, meaning indices into the input in ascending order of
 * value, and does not test for moved values. Small cases fix exact ranks for floats and for signed
 * and unsigned integers; the random test compares against ordinary comparisons. A sorter keeps its
 * ranks between calls, so some tests reuse one on purpose and others take a new one to start
 * without history.
 */
#include "utils/RadixSort.h"

#include "utils/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

TEST(RadixSort, FloatsIncludingNegativesGiveAscendingRanks)
{
    const float values[] = {-1.0f, 2.0f, -3.0f, 0.0f};
    RadixSort sorter;
    // Ranks name positions: -3 is at index 2, -1 at 0, 0 at 3 and 2 at 1.
    const uint32_t* ranks = sorter.sort(values, 4).getRanks();
    EXPECT_EQ(std::vector<uint32_t>(ranks, ranks + 4), (std::vector<uint32_t>{2, 0, 3, 1}));
}

TEST(RadixSort, SecondSortOfTheSameValuesIsAHit)
{
    const float values[] = {5.0f, -1.0f, 3.5f, 3.5f, 0.25f};
    RadixSort sorter;
    sorter.sort(values, 5);
    std::vector<uint32_t> first(sorter.getRanks(), sorter.getRanks() + 5);
    EXPECT_EQ(sorter.getHits(), 0u);
    sorter.sort(values, 5);
    EXPECT_EQ(std::vector<uint32_t>(sorter.getRanks(), sorter.getRanks() + 5), first);
    EXPECT_EQ(sorter.getTotalCalls(), 2u);
    EXPECT_EQ(sorter.getHits(), 1u);

    // Nothing to sort: not even counted as a call.
    sorter.sort(static_cast<const float*>(nullptr), 5);
    sorter.sort(values, 0);
    EXPECT_EQ(sorter.getTotalCalls(), 2u);
}

TEST(RadixSort, SignedAndUnsignedOrdersDiffer)
{
    const uint32_t values[] = {0xFFFFFFFFu, 1u, 0x80000000u};
    RadixSort sorter;
    // Read as signed, 0x80000000 is the lowest value and 0xFFFFFFFF is -1, so both come before 1.
    const uint32_t* r = sorter.sort(values, 3, true).getRanks();
    EXPECT_EQ(std::vector<uint32_t>(r, r + 3), (std::vector<uint32_t>{2, 0, 1}));
    RadixSort unsignedSorter;
    r = unsignedSorter.sort(values, 3, false).getRanks();
    EXPECT_EQ(std::vector<uint32_t>(r, r + 3), (std::vector<uint32_t>{1, 2, 0}));
}

namespace {

// The permutation check comes first because its ASSERT leaves the helper before a bad rank could
// index outside values. Equal neighbours are accepted.
template <class T> void expectSortedPermutation(const std::vector<T>& values, const uint32_t* ranks)
{
    std::vector<uint32_t> r(ranks, ranks + values.size());
    std::vector<uint32_t> sortedIds = r;
    std::sort(sortedIds.begin(), sortedIds.end());
    std::vector<uint32_t> identity(values.size());
    std::iota(identity.begin(), identity.end(), 0u);
    ASSERT_EQ(sortedIds, identity) << "not a permutation";
    for (size_t i = 1; i < r.size(); ++i)
        ASSERT_LE(values[r[i - 1]], values[r[i]]) << "at " << i;
}

} // namespace

// Random data of changing sizes through one sorter (so earlier ranks are reused and the arrays
// regrow), checked against the plain order of the values.
TEST(RadixSort, RandomInputsOfChangingSizesComeOutSorted)
{
    qb::Random rng(7);
    RadixSort ints, uints, floats;
    const uint32_t sizes[] = {1, 2, 17, 300, 300, 50, 1000, 3};
    for (uint32_t n : sizes) {
        SCOPED_TRACE(n);
        std::vector<int32_t> iv(n);
        std::vector<uint32_t> uv(n);
        std::vector<float> fv(n), negatives(n);
        for (uint32_t i = 0; i < n; ++i) {
            // A draw has 15 bits, so two draws fill bits 17 to 31 and 2 to 16, and a third
            // supplies the lowest two.
            const uint32_t bits = static_cast<uint32_t>(rng.next()) << 17 ^ static_cast<uint32_t>(rng.next()) << 2 ^
                                  static_cast<uint32_t>(rng.next() % 4);
            iv[i] = static_cast<int32_t>(bits);
            uv[i] = bits;
            fv[i] = (rng.nextUnit() - 0.5f) * 2000.0f;
            if (i % 5 == 0)
                fv[i] = fv[i / 2];                        // duplicates
            // Values from -1 to -1.5 share the top byte 0xBF, so that byte cannot separate them
            // and their order must still come out reversed from their bit patterns.
            negatives[i] = -1.0f - rng.nextUnit() * 0.5f; // one top byte for all
        }
        expectSortedPermutation(iv, ints.sort(iv.data(), n).getRanks());
        expectSortedPermutation(uv, uints.sort(uv.data(), n, false).getRanks());
        expectSortedPermutation(fv, floats.sort(fv.data(), n).getRanks());
        RadixSort fresh;
        expectSortedPermutation(negatives, fresh.sort(negatives.data(), n).getRanks());
    }
}
