#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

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

namespace {

// The heights of a cache file's bytes, each set by f(vertex, old height).
std::string withHeights(std::string bytes, std::size_t vertices, const std::function<float(std::size_t, float)>& f)
{
    for (std::size_t i = 0; i < vertices; ++i) {
        float h;
        std::memcpy(&h, &bytes[4 * i], 4);
        h = f(i, h);
        std::memcpy(&bytes[4 * i], &h, 4);
    }
    return bytes;
}

} // namespace

// Damaged heights that pass as numbers: each cache is refused, naming the file and what was
// found, and the field keeps what it held. One far height used to freeze the start (one of
// -3e38 lowered every other vertex to about 3e38, and the forest's walk over the ground then
// met heights that are not numbers).
TEST(HeightFieldCache, HeightsTheGeneratorCannotMakeAreRefused)
{
    qbtest::TempDir dir;
    const std::string path = dir.file("SET.hf");
    constexpr unsigned kSize = 33;
    constexpr std::size_t n = std::size_t(kSize) * kSize;
    HeightField source(kSize, kSize);
    for (unsigned r = 0; r < kSize; ++r)
        for (unsigned c = 0; c < kSize; ++c)
            source.setHeight(c, r, 300.0f + 40.0f * float(c) - 3.0f * float(r), false);
    source.update(); // lowest 0, as every writer leaves it
    ASSERT_TRUE(writeHeightFieldCache(source, path));
    const std::string good = qbtest::readFile(path);
    const std::size_t cell = 17 * kSize + 9;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"one height at -3e38", withHeights(good, n, [&](std::size_t i, float h) { return i == cell ? -3e38f : h; }),
         "height -3e+38 at vertex 570 is below 0 m"},
        {"one height at +3e38", withHeights(good, n, [&](std::size_t i, float h) { return i == cell ? 3e38f : h; }),
         "height 3e+38 at vertex 570 is above 100000 m"},
        {"one height at -1e6", withHeights(good, n, [&](std::size_t i, float h) { return i == cell ? -1e6f : h; }),
         "is below 0 m"},
        {"one height not a number", withHeights(good, n, [&](std::size_t i, float h) { return i == cell ? nan : h; }),
         "the height at vertex 570 is not a number"},
        {"the field raised far above the mountain", withHeights(good, n, [](std::size_t, float h) { return h + 5e4f; }),
         "its lowest height is not 0"},
        {"a plane far above the mountain", withHeights(good, n, [](std::size_t, float) { return 2e5f; }),
         "above 100000 m"},
        {"a surface kind that does not exist", good.substr(0, 4 * n + 3) + '\x07' + good.substr(4 * n + 4),
         "surface kind 7 at vertex 3 is unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.bytes.size(), good.size());
        ASSERT_TRUE(qbtest::writeFile(path, c.bytes));
        HeightField field(kSize, kSize);
        field.setHeight(1, 1, 7.0f, false);
        qbtest::LogCapture log;
        EXPECT_EQ(readHeightFieldCache(field, path), CacheRead::Damaged);
        EXPECT_NE(log.text().find("Damaged terrain cache " + path + ": "), std::string::npos) << log.text();
        EXPECT_NE(log.text().find(c.reason), std::string::npos) << log.text();
        EXPECT_EQ(field.getHeightAt(1, 1), 7.0f);
        EXPECT_EQ(field.getHeightAt(9, 17), 0.0f);
    }

    // Cut short: refused by its length, with both lengths named.
    ASSERT_TRUE(qbtest::writeFile(path, good.substr(0, good.size() / 2)));
    {
        HeightField field(kSize, kSize);
        qbtest::LogCapture log;
        EXPECT_EQ(readHeightFieldCache(field, path), CacheRead::WrongSize);
        EXPECT_NE(log.text().find("Invalid file size: " + path + " is " + std::to_string(good.size() / 2)),
                  std::string::npos)
            << log.text();
    }

    // The highest relief a field holds, and a flat field, are what the generator can make.
    for (float top : {HeightField::kMaxRelief, 0.0f}) {
        SCOPED_TRACE(top);
        ASSERT_TRUE(qbtest::writeFile(
            path, withHeights(good, n, [&](std::size_t i, float) { return i == cell ? top : 0.0f; })));
        HeightField field(kSize, kSize);
        ASSERT_EQ(readHeightFieldCache(field, path), CacheRead::Loaded);
        EXPECT_EQ(field.getHeightAt(9, 17), top);
    }
}
