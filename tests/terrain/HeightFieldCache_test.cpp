#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace qb::terrain;

TEST(HeightFieldCache, PathFollowsTheNameRule)
{
    EXPECT_EQ(heightFieldCachePath("../Media/", "TUVALU"), "../Media/cache/TUVALU.hf");
    EXPECT_EQ(heightFieldCachePath("m/", "Big Mountain_2"), "m/cache/Big Mountain_2.hf");
    for (const char* bad : {"", "../evil", "a/b", ".hidden", "x..y", "back\\slash", "semi;colon"})
        EXPECT_EQ(heightFieldCachePath("m/", bad), "") << bad;
    EXPECT_EQ(heightFieldCachePath("m/", std::string(200, 'a')), "");
}

TEST(HeightFieldCache, WriteReadAndRefusals)
{
    qbtest::TempDir dir;
    const std::string path = dir.path() + "/cache/SET.hf"; // the folder is created on writing
    HeightField a(21, 21);
    for (unsigned r = 0; r < 21; ++r)
        for (unsigned c = 0; c < 21; ++c) {
            a.setHeight(c, r, float(c * r) * 0.5f, false);
            a.setSurfaceType(c, r, std::uint8_t((c + r) % 3));
        }
    a.horizonBytes()[17] = 200;
    a.update();

    HeightField b(21, 21);
    EXPECT_EQ(readHeightFieldCache(b, path), CacheRead::Missing);
    ASSERT_TRUE(writeHeightFieldCache(a, path));
    EXPECT_EQ(std::filesystem::file_size(path), 7u * 21 * 21);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    ASSERT_EQ(readHeightFieldCache(b, path), CacheRead::Loaded);
    EXPECT_EQ(0, std::memcmp(a.heights(), b.heights(), 4 * 21 * 21));
    EXPECT_EQ(0, std::memcmp(a.surfaceKinds(), b.surfaceKinds(), 21 * 21));
    EXPECT_EQ(0, std::memcmp(a.horizonBytes(), b.horizonBytes(), 2 * 21 * 21));

    // One byte short: refused, so the caller regenerates.
    std::string bytes = qbtest::readFile(path);
    ASSERT_TRUE(qbtest::writeFile(path, bytes.substr(0, bytes.size() - 1)));
    HeightField c(21, 21);
    EXPECT_EQ(readHeightFieldCache(c, path), CacheRead::WrongSize);
    // A field of another size does not accept the file either.
    ASSERT_TRUE(qbtest::writeFile(path, bytes));
    HeightField other(20, 21);
    EXPECT_EQ(readHeightFieldCache(other, path), CacheRead::WrongSize);
    // An impossible surface kind.
    bytes[4 * 21 * 21 + 3] = 7;
    ASSERT_TRUE(qbtest::writeFile(path, bytes));
    EXPECT_EQ(readHeightFieldCache(c, path), CacheRead::Damaged);
    EXPECT_EQ(c.getHeightAt(20, 20), 0.0f);
}

TEST(HeightFieldCache, FailedWriteKeepsTheOldFile)
{
    qbtest::TempDir dir;
    HeightField a(5, 5);
    const std::string path = dir.file("SET.hf");
    ASSERT_TRUE(writeHeightFieldCache(a, path));
    // The temporary file's place is taken by a folder: the write fails and the old file stays.
    std::filesystem::create_directory(path + ".tmp");
    a.setHeight(1, 1, 9.0f, false);
    EXPECT_FALSE(writeHeightFieldCache(a, path));
    HeightField b(5, 5);
    ASSERT_EQ(readHeightFieldCache(b, path), CacheRead::Loaded);
    EXPECT_EQ(b.getHeightAt(1, 1), 0.0f);
    EXPECT_FALSE(writeHeightFieldCache(a, ""));
}
