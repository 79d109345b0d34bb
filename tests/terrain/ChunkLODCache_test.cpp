#include "terrain/TerrainChunk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> ids(const TerrainChunkCache& cache)
{
    std::vector<std::uint32_t> out;
    for (const auto& e : cache.entries())
        out.push_back(e.first);
    return out;
}

} // namespace

TEST(ChunkLODCache, LeastRecentlyUsedSlotIsReused)
{
    constexpr std::uint32_t X = TerrainChunkCache::INVALID_CACHE_ID;
    TerrainChunk slots[3];
    RefPtr<TerrainChunkCache> cache(new TerrainChunkCache);
    for (TerrainChunk& s : slots)
        cache->addSlot(&s);
    EXPECT_EQ(ids(*cache), (std::vector<std::uint32_t>{X, X, X}));
    EXPECT_EQ(cache->find(7), nullptr);

    // Slots are added at the front, so the first one added is the least recently used.
    TerrainChunk* a = cache->acquire(7);
    EXPECT_EQ(a, &slots[0]);
    TerrainChunk* b = cache->acquire(8);
    EXPECT_EQ(b, &slots[1]);
    TerrainChunk* c = cache->acquire(9);
    EXPECT_EQ(c, &slots[2]);
    EXPECT_EQ(ids(*cache), (std::vector<std::uint32_t>{9, 8, 7}));

    // A hit moves its entry to the front; the next fill takes the back one.
    EXPECT_EQ(cache->find(7), a);
    EXPECT_EQ(ids(*cache), (std::vector<std::uint32_t>{7, 9, 8}));
    EXPECT_EQ(cache->acquire(10), b);
    EXPECT_EQ(ids(*cache), (std::vector<std::uint32_t>{10, 7, 9}));
    EXPECT_EQ(cache->find(8), nullptr);

    // Invalidation forgets every node but keeps the order: the next fills go back to front.
    cache->invalidateAll();
    EXPECT_EQ(ids(*cache), (std::vector<std::uint32_t>{X, X, X}));
    EXPECT_EQ(cache->find(10), nullptr);
    EXPECT_EQ(cache->find(7), nullptr);
    EXPECT_EQ(cache->acquire(10), c);
    EXPECT_EQ(cache->acquire(11), a);
}
