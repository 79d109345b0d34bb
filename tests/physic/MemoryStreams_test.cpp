/*
 * Checks the in-memory streams: how the write buffer's capacity grows, and that a read buffer
 * returns values in the order and widths in which they were stored.
 */
#include "physic/MemoryStreams.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MemoryStreams, WriteBufferGrowsByAPageBeyondTheNeed)
{
    MemoryWriteBuffer w;
    EXPECT_EQ(w.data, nullptr);
    std::vector<nx::NxU8> bytes(5000, 7);
    w.storeBuffer(bytes.data(), 10);
    EXPECT_EQ(w.currentSize, 10u);
    // Growth allocates the needed size plus 4096: 10 + 4096 = 4106, and later 5010 + 4096 = 9106.
    EXPECT_EQ(w.maxSize, 4106u);
    w.storeBuffer(bytes.data(), 5000);
    EXPECT_EQ(w.currentSize, 5010u);
    EXPECT_EQ(w.maxSize, 9106u);
    EXPECT_EQ(w.readDword(), 0u); // a write buffer cannot be read
}

TEST(MemoryStreams, ValuesReadBackInStoreOrder)
{
    MemoryWriteBuffer w;
    const char text[] = "mesh";
    w.storeByte(200).storeWord(60000).storeDword(4000000000u).storeFloat(1.5f).storeDouble(-2.25);
    w.storeBuffer(text, sizeof text);
    EXPECT_EQ(w.currentSize, 1u + 2 + 4 + 4 + 8 + sizeof text);

    // The reader is given no size, so the reads must mirror the stores exactly.
    MemoryReadBuffer r(w.data);
    EXPECT_EQ(r.readByte(), 200);
    EXPECT_EQ(r.readWord(), 60000);
    EXPECT_EQ(r.readDword(), 4000000000u);
    EXPECT_EQ(r.readFloat(), 1.5f);
    EXPECT_EQ(r.readDouble(), -2.25);
    char back[sizeof text] = {};
    r.readBuffer(back, sizeof back);
    EXPECT_STREQ(back, "mesh");
    r.storeDword(1); // stores do nothing on a read buffer
    EXPECT_EQ(w.data[0], 200);
}
