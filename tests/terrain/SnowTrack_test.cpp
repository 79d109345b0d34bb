// Snow tracks on a small grid without a terrain: which nodes make quads and pieces, the edge
// order, and the ".trl" file: its layout, a round trip, and damaged files that must leave the
// track as it was.
#include "terrain/SnowTrack.h"

#include "terrain/SnowTrailContainer.h"

#include "support/FakeCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSlot = 2;

struct TrackTest : ::testing::Test {
    RefPtr<SnowTrailContainer> grid{new SnowTrailContainer};
    SnowTrack track;
    // High above the grid's centre: it sees every cell.
    qbtest::FakeCamera overhead;
    void SetUp() override
    {
        grid->init(4, Point3D(0, 0, 0), 1024.0f, 1024.0f, 128.0f, 128.0f);
        track.reset(6, kSlot, grid.get());
        overhead.lookAt(Point3D(0, 2000, 1), Point3D(0, 0, 0));
    }
    // Every vertex of a slot in cell order, once a camera that sees every cell has culled the
    // grid (a loaded track's quads are stored when their cell is first seen).
    std::vector<TrailVertex> stored(unsigned slot = kSlot)
    {
        grid->cull(&overhead);
        std::vector<TrailVertex> all;
        for (const TrailCell& c : grid->getCells())
            all.insert(all.end(), c.lists[slot].begin(), c.lists[slot].end());
        return all;
    }
    std::size_t quads(unsigned slot = kSlot) { return stored(slot).size() / 6; }
    // A node straight down +z, edges one metre apart.
    void add(float z, float width = 1.0f, float x = 0.0f)
    {
        track.addNode(Point3D(x, 0, z), Point3D(x + 1.0f, 0, z), width);
    }
};

// The bytes of a file.
std::string bytesOf(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    return s;
}

void putWord(std::string& s, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((w >> (8 * i)) & 0xFF));
}

void putFloat(std::string& s, float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    putWord(s, w);
}

// A well-formed file: breaks and n nodes along z.
std::string trlFile(const std::vector<std::uint32_t>& breaks, std::uint32_t n)
{
    std::string s = "QBTL";
    s.push_back(char(1));
    putWord(s, std::uint32_t(breaks.size()));
    for (std::uint32_t b : breaks)
        putWord(s, b);
    putWord(s, n);
    for (std::uint32_t k = 0; k < n; ++k) {
        for (float f : {0.0f, 1.0f, float(k)})
            putFloat(s, f);
        for (float f : {1.0f, 1.0f, float(k)})
            putFloat(s, f);
    }
    return s;
}

} // namespace

TEST_F(TrackTest, NodeDistancesDecideBetweenIgnoredQuadAndNewPiece)
{
    // Squared distance d2 against 0.1 x width (ignored below) and 0.25 x width (a jump above).
    struct Case {
        float step, width;
        bool added, jump;
    };
    const Case cases[] = {
        {0.30f, 1.0f, false, false}, // d2 0.09 < 0.1
        {0.32f, 1.0f, true, false},  // d2 0.1024
        {0.50f, 1.0f, true, false},  // d2 0.25, not above
        {0.51f, 1.0f, true, true},   // d2 0.2601 > 0.25
        {0.60f, 4.0f, false, false}, // d2 0.36 < 0.4: the width is scaled, not squared
        {0.70f, 4.0f, true, false},  // d2 0.49
        {1.00f, 4.0f, true, false},  // d2 1.0 = 0.25 x 4
        {1.10f, 4.0f, true, true},   // d2 1.21 > 1.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " width " << c.width);
        track.reset(6, kSlot, grid.get());
        grid->clearTrack(kSlot);
        add(10.0f, c.width);
        EXPECT_TRUE(track.getBreaks().empty()) << "the first node records no break";
        EXPECT_EQ(quads(), 0u) << "the first node makes no quad";
        add(10.0f + c.step, c.width);
        EXPECT_EQ(track.getNodes().size(), c.added ? 2u : 1u);
        EXPECT_EQ(quads(), c.added && !c.jump ? 1u : 0u);
        EXPECT_EQ(track.getBreaks(), c.jump ? std::vector<std::uint32_t>{1} : std::vector<std::uint32_t>{});
        EXPECT_FALSE(track.isBreakPending());
    }
}

TEST_F(TrackTest, AJumpStartsAPieceThatJoinsUpAgainAfterwards)
{
    for (float z : {0.0f, 0.5f, 1.0f, 5.0f, 5.5f, 6.0f})
        add(z);
    EXPECT_EQ(track.getNodes().size(), 6u);
    EXPECT_EQ(track.getBreaks(), std::vector<std::uint32_t>{3});
    EXPECT_EQ(quads(), 4u); // 0-1, 1-2, 3-4, 4-5: nothing joins 2 and 3
    for (const TrailVertex& v : stored())
        EXPECT_FALSE(v.position.z > 1.0f && v.position.z < 5.0f);
    track.startSegment();
    track.startSegment(); // pending already: one break
    EXPECT_EQ(track.getBreaks(), (std::vector<std::uint32_t>{3, 6}));
    add(6.5f);
    EXPECT_EQ(quads(), 4u);
}

TEST_F(TrackTest, NaNPointsAreDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    add(0.0f);
    track.addNode(Point3D(nan, 0, 1), Point3D(1, 0, 1), 1.0f);
    track.addNode(Point3D(0, 0, 1), Point3D(1, nan, 1), 1.0f);
    EXPECT_EQ(track.getNodes().size(), 1u);
    EXPECT_EQ(quads(), 0u);
}

TEST_F(TrackTest, SwappedEdgesAreReorderedSoQuadsNeverTwist)
{
    const float width = 10.0f;
    add(0.0f, width);
    // The next node arrives with its edges the other way round.
    track.addNode(Point3D(1, 0, 1.0f), Point3D(0, 0, 1.0f), width);
    ASSERT_EQ(track.getNodes().size(), 2u);
    EXPECT_EQ(track.getNodes()[1].left.x, 0.0f);
    EXPECT_EQ(track.getNodes()[1].right.x, 1.0f);
    // In order: kept as given.
    track.addNode(Point3D(0, 0, 2.0f), Point3D(1, 0, 2.0f), width);
    ASSERT_EQ(track.getNodes().size(), 3u);
    EXPECT_EQ(track.getNodes()[2].left.x, 0.0f);
    const std::vector<TrailVertex> v = stored();
    ASSERT_EQ(v.size(), 12u);
    // u = 0 always on the x = 0 edge.
    for (const TrailVertex& t : v)
        EXPECT_EQ(t.u, t.position.x) << t.position.z;
}

TEST_F(TrackTest, WithoutAGridTheTrackStillRecords)
{
    SnowTrack loose;
    loose.reset(0, 0, nullptr);
    for (float z : {0.0f, 0.5f, 1.0f})
        loose.addNode(Point3D(0, 0, z), Point3D(1, 0, z), 1.0f);
    EXPECT_EQ(loose.getNodes().size(), 3u);
}

TEST_F(TrackTest, FileLayoutOfAnEmptyAndOfARecordedTrack)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(track.save(f));
    const std::string empty = bytesOf(f);
    EXPECT_EQ(empty.size(), SnowTrack::kEmptyFileSize);
    EXPECT_EQ(empty, std::string("QBTL\x01\0\0\0\0\0\0\0\0", 13));
    std::fclose(f);

    for (float z : {0.0f, 0.5f, 4.0f})
        add(z);
    f = std::tmpfile();
    ASSERT_TRUE(track.save(f));
    std::string expect = "QBTL";
    expect.push_back(char(1));
    putWord(expect, 1);
    putWord(expect, 2);
    putWord(expect, 3);
    for (float z : {0.0f, 0.5f, 4.0f}) {
        for (float c : {0.0f, 0.0f, z, 1.0f, 0.0f, z})
            putFloat(expect, c);
    }
    EXPECT_EQ(bytesOf(f), expect);
    std::fclose(f);
}

TEST_F(TrackTest, SavedAndLoadedOnTheSameGridGivesTheSameQuads)
{
    // Two pieces down a gentle slope.
    for (float z : {0.0f, 0.45f, 0.9f, 1.35f, 9.0f, 9.45f, 9.9f})
        track.addNode(Point3D(0, 0.1f * z, z), Point3D(1.2f, 0.1f * z, z + 0.1f), 1.0f);
    const std::vector<TrailVertex> original = stored();
    ASSERT_EQ(original.size() / 6, 5u);
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(track.save(f));
    const std::string file = bytesOf(f);
    std::fclose(f);

    SnowTrack copy;
    copy.reset(7, 3, grid.get());
    ASSERT_TRUE(copy.load(file));
    EXPECT_EQ(copy.getBreaks(), track.getBreaks());
    EXPECT_TRUE(copy.isBreakPending());
    EXPECT_EQ(grid->getWaitingQuads(), 5u) << "the loaded quads wait until their cells are seen";
    const std::vector<TrailVertex> loaded = stored(3);
    EXPECT_EQ(grid->getWaitingQuads(), 0u);
    EXPECT_EQ(grid->getStoredLoadedQuads(), 5u);
    ASSERT_EQ(loaded.size(), original.size());
    EXPECT_EQ(std::memcmp(loaded.data(), original.data(), loaded.size() * sizeof(TrailVertex)), 0);

    // After the load the next node starts a new piece without recording a break.
    copy.addNode(Point3D(0, 0, 10.5f), Point3D(1, 0, 10.5f), 1.0f);
    EXPECT_EQ(stored(3).size(), original.size());
    EXPECT_EQ(copy.getBreaks(), track.getBreaks());
}

TEST_F(TrackTest, AnEmptyFileLoadsAsAnEmptyTrack)
{
    SnowTrack fresh;
    fresh.reset(1, 1, grid.get());
    EXPECT_TRUE(fresh.load(trlFile({}, 0)));
    EXPECT_TRUE(fresh.getNodes().empty());
    EXPECT_TRUE(fresh.getBreaks().empty());
}

TEST_F(TrackTest, WithoutBreaksEveryLoadedNodeJoinsItsPredecessor)
{
    ASSERT_TRUE(track.load(trlFile({}, 4)));
    EXPECT_EQ(quads(), 3u);
    SnowTrack other;
    other.reset(1, 1, grid.get());
    ASSERT_TRUE(other.load(trlFile({0, 2}, 4)));
    EXPECT_EQ(quads(1), 2u); // 0-1 and 2-3
}

TEST_F(TrackTest, DamagedFilesLoadNothingAndLeaveTheTrackAsItWas)
{
    for (float z : {0.0f, 0.5f, 1.0f})
        add(z);
    const std::size_t quadsBefore = quads();
    const std::string good = trlFile({1, 3}, 5);
    std::string nanNode = good, infNode = good;
    std::memcpy(&nanNode[good.size() - 4], "\x00\x00\xc0\x7f", 4);
    std::memcpy(&infNode[good.size() - 24], "\x00\x00\x80\x7f", 4);
    std::string version2 = good;
    version2[4] = 2;
    std::string magic = good;
    magic[3] = 'X';

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"wrong magic", magic},
        {"version 2", version2},
        {"descending breaks", trlFile({3, 1}, 5)},
        {"repeated break", trlFile({2, 2}, 5)},
        {"break at the node count", trlFile({1, 5}, 5)},
        {"a NaN coordinate", nanNode},
        {"an infinite coordinate", infNode},
        {"empty file", std::string()},
    };
    // Cut after each field and inside the counts and nodes.
    for (std::size_t cut : {std::size_t(3), std::size_t(4), std::size_t(5), std::size_t(7), std::size_t(9),
                            std::size_t(13), std::size_t(17), std::size_t(20), std::size_t(40), good.size() - 1})
        cases.push_back({"cut", good.substr(0, cut)});
    // Counts the file cannot hold.
    std::string hugeB = "QBTL";
    hugeB.push_back(char(1));
    putWord(hugeB, 0xFFFFFFFFu);
    putWord(hugeB, 0);
    cases.push_back({"huge break count", hugeB});
    std::string hugeN = "QBTL";
    hugeN.push_back(char(1));
    putWord(hugeN, 0);
    putWord(hugeN, 0x20000000u);
    putFloat(hugeN, 1.0f);
    cases.push_back({"huge node count", hugeN});

    for (const Case& c : cases) {
        EXPECT_FALSE(track.load(c.bytes)) << c.what << " (" << c.bytes.size() << " bytes)";
        EXPECT_EQ(grid->getWaitingQuads(), 0u) << c.what;
        EXPECT_EQ(track.getNodes().size(), 3u) << c.what;
        EXPECT_TRUE(track.getBreaks().empty()) << c.what;
        EXPECT_FALSE(track.isBreakPending()) << c.what;
        EXPECT_EQ(quads(), quadsBefore) << c.what;
    }
    // The good file itself loads.
    EXPECT_TRUE(track.load(good));
}

TEST_F(TrackTest, AShortWriteIsReported)
{
    add(0.0f);
    add(0.5f);
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(track.save(full));
    std::fclose(full);
    EXPECT_FALSE(track.save(nullptr));
}
