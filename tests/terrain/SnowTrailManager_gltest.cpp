// The snow-trail store with its GL resources: ids and shared slots, the look-up and the return
// of tracks, loading track files (and refusing damaged ones), an empty frame that touches
// nothing, and the GL state a drawn frame leaves.
#include "TerrainTestSupport.h"

#include "data/Course.h"
#include "terrain/SnowTrailContainer.h"
#include "terrain/SnowTrailManager.h"

#include "support/FakeCamera.h"
#include "support/LogCapture.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace terraintest;

namespace {

// Fixture: a manager that draws its tracks into a grid of 64 by 64 cells (8192 / 128) with 20
// slots. The manager is made in SetUp rather than by an initialiser, so the base class has done
// its GL set-up before it exists.
struct SnowTrailStore : TerrainGLTest {
    RefPtr<SnowTrailManager> trails;
    RefPtr<SnowTrailContainer> grid{new SnowTrailContainer};
    qbtest::TempDir dir;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        trails = new SnowTrailManager;
        grid->init(20, Point3D(0, 0, 0), 8192.0f, 8192.0f, 128.0f, 128.0f);
        trails->attachContainer(grid.get());
    }
    // Stored vertices of a slot over the whole grid.
    std::size_t vertices(unsigned slot) const
    {
        std::size_t n = 0;
        // The slot indexes the cell's lists unchecked, so it must stay below the 20 given to init.
        for (const TrailCell& c : grid->getCells())
            n += c.lists[slot].size();
        return n;
    }
    // Lays nodes 0.5 m apart along +z from z = 0, each a pair of points 1 m apart in x. The first
    // node has nothing to join to, so n nodes make n - 1 quads and 6 * (n - 1) vertices, the sum
    // behind the expected counts below.
    static void lay(SnowTrack& track, float x, int nodes)
    {
        for (int i = 0; i < nodes; ++i)
            track.addNode(Point3D(x, 0, 0.5f * float(i)), Point3D(x + 1.0f, 0, 0.5f * float(i)), 1.0f);
    }
    std::string writeTrackFile(const std::string& name, int nodes)
    {
        SnowTrack t;
        // The fixture's grid is not passed, so laying this track stamps nothing there and the
        // counts start from zero.
        t.reset(0, 0, nullptr);
        lay(t, 3.0f, nodes);
        const std::string path = dir.file(name);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_TRUE(t.save(f));
        // Closing flushes the buffered bytes, so the file is complete before a test loads it.
        std::fclose(f);
        return path;
    }
    // Returns what f prints to stdout. Googletest allows one stdout capture at a time, so f must
    // not call captured itself.
    static std::string captured(const std::function<void()>& f)
    {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(SnowTrailStore, TracksTakeIdsInOrderAndShareSlotsModuloTheSlotCount)
{
    std::vector<SnowTrack*> made;
    // One track more than there are slots: the last, id 20, wraps round to slot 0. The argument is
    // room for nodes, checked by the capacity below.
    for (int i = 0; i < 21; ++i)
        made.push_back(trails->createTrack(1000));
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(made[i]->getId(), unsigned(i));
        EXPECT_EQ(made[i]->getSlot(), unsigned(i % 20));
        EXPECT_EQ(made[i]->getContainer(), grid.get());
    }
    EXPECT_GE(made[0]->getNodes().capacity(), 1000u);
    lay(*made[0], 0.0f, 4);
    lay(*made[20], 50.0f, 3);
    lay(*made[1], 100.0f, 2);
    // Three quads from track 0 and two from track 20 lie in the same lists, which do not tell the
    // tracks apart. Clearing the slot therefore takes both.
    EXPECT_EQ(vertices(0), 6u * 5);
    trails->clearTrack(0);
    EXPECT_EQ(vertices(0), 0u) << "both tracks of slot 0 are gone";
    EXPECT_EQ(vertices(1), 6u);
    EXPECT_EQ(made[20]->getNodes().size(), 3u) << "the track keeps its nodes";
}

TEST_F(SnowTrailStore, FindByIdPrintsTheWalkAndReleasedTracksAreReused)
{
    SnowTrack* a = trails->createTrack(10);
    SnowTrack* b = trails->createTrack(10);
    SnowTrack* found = nullptr;
    std::string out = captured([&] { found = trails->findTrack(1); });
    EXPECT_EQ(found, b);
    // The walk stops at the match. An id that is not listed prints the same number of steps here
    // because the match was the last track. The odd spelling is part of the compared text.
    EXPECT_EQ(out, "NSOWTRAIL1\nFOR LOOP NSTRAIl0\nFOR LOOP NSTRAIl1\n");
    out = captured([&] { found = trails->findTrack(7); });
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(out, "NSOWTRAIL7\nFOR LOOP NSTRAIl0\nFOR LOOP NSTRAIl1\n");

    lay(*a, 0.0f, 3);
    trails->releaseTrack(a);
    EXPECT_EQ(trails->getTracks(), std::vector<SnowTrack*>{b});
    EXPECT_EQ(vertices(0), 12u) << "a returned track's triangles stay until its slot is cleared";
    trails->releaseTrack(a); // not listed any more: nothing
    SnowTrack* c = trails->createTrack(10);
    EXPECT_EQ(c, a) << "the pool's record comes back";
    // Ids go on counting when a record is reused: a had id 0 and returns with id 2, so looking up
    // 0 finds nothing.
    EXPECT_EQ(c->getId(), 2u);
    EXPECT_TRUE(c->getNodes().empty());
    captured([&] { EXPECT_EQ(trails->findTrack(0), nullptr); });
}

TEST_F(SnowTrailStore, LoadingATrackFile)
{
    // Takes id 0 so that the loaded track must get id and slot 1. The file was written by a track
    // reset with zeros, so numbers kept from there would show.
    trails->createTrack(10); // id 0
    const std::string path = writeTrackFile("ride.qbct", 5);
    SnowTrack* t = nullptr;
    const std::string out = captured([&] { t = trails->loadTrack(path); });
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getId(), 1u);
    EXPECT_EQ(t->getSlot(), 1u);
    EXPECT_EQ(t->getNodes().size(), 5u);
    EXPECT_EQ(vertices(1), 0u) << "stored when first seen";
    // Five nodes give four quads, all waiting in the cell at the origin.
    EXPECT_EQ(grid->getWaitingQuads(), 4u);
    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0, 50, 50), Point3D(0, 0, 0));
    // The update culls, and the cull turns the waiting quads in view into vertices, so one call is
    // enough.
    trails->update(&camera);
    EXPECT_EQ(vertices(1), 6u * 4);
    EXPECT_NE(out.find(" Snow file name open? " + path), std::string::npos) << out;
    EXPECT_NE(out.find(" Snow file ok"), std::string::npos);
    EXPECT_NE(out.find("Snow Trail File : " + path + "  1\n"), std::string::npos) << out;
    EXPECT_EQ(trails->getTracks().size(), 2u);
}

TEST_F(SnowTrailStore, MissingOrDamagedFilesKeepNothing)
{
    std::string out = captured([&] { EXPECT_EQ(trails->loadTrack(dir.file("none.qbct")), nullptr); });
    EXPECT_NE(out.find("Error Reading Snow Trail File : " + dir.file("none.qbct")), std::string::npos) << out;
    EXPECT_EQ(trails->loadTrack(""), nullptr);

    // The explicit length keeps the zero bytes, at which a plain literal would end. The file stops
    // after its first word, which holds 5, and has no node count.
    qbtest::writeFile(dir.file("bad.qbct"), std::string("QBTL\x01\x05\0\0\0", 9));
    captured([&] { EXPECT_EQ(trails->loadTrack(dir.file("bad.qbct")), nullptr); });
    // A FIFO in a course's track file is no track: nothing waits for a writer.
    ASSERT_EQ(::mkfifo(dir.file("fifo.trl").c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that did so
    // would hang the test instead of failing it.
    out = captured([&] { EXPECT_EQ(trails->loadTrack(dir.file("fifo.trl")), nullptr); });
    EXPECT_NE(out.find("Error Reading Snow Trail File : " + dir.file("fifo.trl")), std::string::npos) << out;
    EXPECT_TRUE(trails->getTracks().empty());
    for (unsigned slot = 0; slot < 20; ++slot)
        EXPECT_EQ(vertices(slot), 0u);
    EXPECT_EQ(trails->createTrack(1)->getId(), 0u) << "a failed load uses no id";
}

namespace {

// Appends w low byte first, whatever the host's byte order: 20000000 is 0x01312D00 and becomes 00
// 2D 31 01.
void putWord(std::string& s, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((w >> (8 * i)) & 0xFF));
}

// The head of a track file without breaks that announces n nodes.
std::string trackHead(std::uint32_t n)
{
    // Five bytes and two words of four make a head of 13 bytes, the 13 in the size of the first
    // case below.
    std::string s("QBTL\x01", 5);
    putWord(s, 0);
    putWord(s, n);
    return s;
}

} // namespace

// Track files a course may name, read through the capped reader: larger than 8 MiB (a sparse
// file announcing 20 000 000 nodes among them) they are refused at once, by their size and named;
// damaged ones are refused after reading; the largest valid one loads and costs nothing in the
// grid until it is seen.
TEST_F(SnowTrailStore, OversizedOrDamagedTrackFilesAreRefusedNamed)
{
    constexpr std::size_t kLimit = SnowTrack::kMaxFileBytes;
    // A node takes 24 bytes in the file. With the 13-byte head, (8388608 - 13) / 24 rounds down to
    // 349524 nodes, a file of 8388589 bytes.
    constexpr std::uint32_t kMostNodes = (kLimit - SnowTrack::kEmptyFileSize) / 24;
    const std::string tooLarge = " is larger than 8388608 bytes; it is ignored";
    const std::string damaged = " is not a snow-track file or is damaged";
    const struct {
        const char* name;
        std::string head;       // the file's first bytes
        std::uint64_t size;     // the file's size: the head, then zeros (a sparse file)
        const std::string* log; // after "Snow-track file <path>" or "SnowTrailManager: <path>"
    } cases[] = {
        {"twenty_million.trl", trackHead(20000000), 13 + 24ull * 20000000, &tooLarge},
        {"one_byte_over.trl", trackHead(kMostNodes + 1), kLimit + 1, &tooLarge},
        {"cut.trl", trackHead(kMostNodes), kLimit - 24, &damaged},
        {"huge_count.trl", trackHead(0xFFFFFFFFu), 4096, &damaged},
        {"no_head.trl", std::string(), 100, &damaged},
    };
    // The first file is consistent, so its size alone can refuse it. The cut one is 8388584 bytes,
    // 5 short of its last node. The huge count times 24 does not fit in 32 bits, so it has to be
    // checked without wrapping.
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        qbtest::writeFile(path, c.head);
        // Truncating to a greater size extends the file with zeros that need not take up disk
        // space.
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0) << c.name;
        // A new capture for each case, so a message from an earlier file cannot satisfy the
        // search.
        qbtest::LogCapture log;
        SnowTrack* t = nullptr;
        captured([&] { t = trails->loadTrack(path); });
        EXPECT_EQ(t, nullptr) << c.name;
        // The two refusals begin differently; comparing the pointer tells which one the case
        // expects.
        const std::string who = c.log == &tooLarge ? "Snow-track file " : "SnowTrailManager: ";
        EXPECT_NE(log.text().find(who + path + *c.log), std::string::npos) << c.name << "\n" << log.text();
    }
    EXPECT_TRUE(trails->getTracks().empty());
    EXPECT_EQ(grid->getWaitingQuads(), 0u);

    // The largest track the limit holds: all its nodes, its quads waiting, nothing stored.
    const std::string path = dir.file("largest.trl");
    // The zeros after the head read as nodes at the origin, which is on the grid, so no quad is
    // dropped: 349524 nodes leave 349523 waiting.
    qbtest::writeFile(path, trackHead(kMostNodes));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(SnowTrack::kEmptyFileSize + 24ull * kMostNodes)), 0);
    SnowTrack* t = nullptr;
    captured([&] { t = trails->loadTrack(path); });
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getNodes().size(), std::size_t(kMostNodes));
    EXPECT_EQ(grid->getWaitingQuads(), std::size_t(kMostNodes - 1));
    EXPECT_EQ(grid->getStoredLoadedQuads(), 0u);
    EXPECT_EQ(vertices(t->getSlot()), 0u);
}

TEST_F(SnowTrailStore, AnEmptyFrameBindsAndChangesNothing)
{
    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0, 50, 50), Point3D(0, 0, 0));
    SnowTrack* t = trails->createTrack(10);
    lay(*t, 2000.0f, 3); // out of sight
    trails->update(&camera);
    EXPECT_TRUE(grid->getVisibleCells().empty());

    // Depth writes and culling are set to the opposite of what a drawn frame leaves, so a render
    // that went through its state changes would be noticed.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgramObjectARB(0);
    trails->render();
    // Starts as the wrong answer, so a query that writes nothing fails the check.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_FALSE);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(trails->getLastVertexCount(), 0u);
    // A masked depth buffer is not cleared by glClear either, so the mask must not stay off for
    // later drawing.
    glDepthMask(GL_TRUE);
}

TEST_F(SnowTrailStore, ADrawnFrameRestoresDepthWritesAndCulling)
{
    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0, 50, 50), Point3D(0, 0, 0));
    lay(*trails->createTrack(10), 0.0f, 6);
    lay(*trails->createTrack(10), 5.0f, 4);
    trails->update(&camera);
    // The second update must not store the loaded or live quads again: the count below stays at 5
    // + 3 quads, 48 vertices.
    trails->update(&camera);
    ASSERT_EQ(grid->getVisibleCells().size(), 1u);
    // render is given no camera, so the test loads the matrices of the one used for the cull.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.getViewMatrix().m);
    glDepthMask(GL_TRUE);
    trails->render();
    EXPECT_EQ(trails->getLastVertexCount(), 6u * 8);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Culling and both matrices are put back so that they do not carry over into later GL work.
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
