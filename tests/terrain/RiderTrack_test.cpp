// The rider-track entity's bookkeeping: valid casters, groups, the request queue and its switch,
// the surface rule for riders, pieces of a line, and the deletion rule.
#include "terrain/RiderTrack.h"

#include "TrackCasterFakes.h"

#include "core/GameEngine.h"
#include "world/GraphicsEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tracktest::FakeBuoy;
using tracktest::FakeIglo;
using tracktest::FakeRider;

namespace {

// The fixture behind the entity tests: each test gets a fresh RiderTrack and three fakes
// registered with the shared graphics engine, a rider and a buoy that may cast lines and an iglo
// that may not. The switch and the surface query belong to the class, not to one RiderTrack, so
// SetUp sets both and TearDown must put them back for the tests that follow.
struct RiderTrackTest : ::testing::Test {
    RefPtr<RiderTrack> tracks{new RiderTrack};
    std::vector<RefPtr<AbstractEntity>> entities;
    // The ground under the rider, by x: below 0 rock, from 0 snow.
    struct Ground {
        // The installed query ignores both coordinates and returns these two values for every
        // point, so a test changes the ground by assigning them before it adds points.
        std::uint8_t kind = 0;
        float share = 1.0f;
    } ground;

    void SetUp() override
    {
        RiderTrack::toggle() = 1;
        add(new FakeRider("rider"));
        add(new FakeBuoy("buoyCourse3"));
        add(new FakeIglo("iglo"));
        // The lambda captures this fixture, so it must be uninstalled in TearDown before the
        // fixture is destroyed.
        RiderTrack::setSurfaceQuery([this](float, float, std::uint8_t& kind, float& share) {
            kind = ground.kind;
            share = ground.share;
            return true;
        });
    }
    void TearDown() override
    {
        RiderTrack::setSurfaceQuery(nullptr);
        for (const auto& e : entities)
            GameEngine::instance()->getGraphicsEngine()->getScene().removeObject(e->getName());
        // TearDown also runs after a failed ASSERT, so a test that stops with the switch at 0 does
        // not leave it off for the next one.
        RiderTrack::toggle() = 1;
    }
    void add(AbstractEntity* e)
    {
        entities.emplace_back(e);
        GameEngine::instance()->getGraphicsEngine()->RegisterObject(entities.back());
    }
    static std::string output(const std::function<void()>& f)
    {
        // Only one stdout capture can be open at a time, so calls to this helper must not be
        // nested.
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(RiderTrackTest, OnlyRidersAndBuoysCastTracks)
{
    EXPECT_FALSE(tracks->isActive());
    // The iglo is registered but of the wrong kind, while "nobody" is not registered at all; both
    // are refused with the same warning.
    std::string out = output([&] { EXPECT_FALSE(tracks->addTrack("iglo", "t")); });
    EXPECT_EQ(out, "WARNING: no valid track-casting-entity < iglo > found! \n");
    out = output([&] { EXPECT_FALSE(tracks->addTrack("nobody", "t")); });
    EXPECT_EQ(out, "WARNING: no valid track-casting-entity < nobody > found! \n");
    EXPECT_FALSE(tracks->isActive());
    EXPECT_EQ(tracks->getNumGroups(), 0u);

    EXPECT_TRUE(tracks->addTrack("rider", "ride"));
    EXPECT_TRUE(tracks->isActive());
    EXPECT_TRUE(tracks->addTrack("buoyCourse3", "buoyCourse3"));
    EXPECT_EQ(tracks->getNumGroups(), 1u) << "the first group stays open";

    // Adding points directly checks the caster again and prints a message of its own, different
    // from the one addTrack gives.
    out = output([&] { tracks->addTrackPoints("iglo", "t", Point3D(5, 0, 5), Point3D(6, 0, 5)); });
    EXPECT_EQ(out, "ERROR: no valid track-casting-entity found!\n");
    EXPECT_EQ(tracks->findList(0, "iglo", "t"), nullptr);
}

TEST_F(RiderTrackTest, TheQueueWaitsForTheSwitchAndAnActiveEntity)
{
    tracks->addTrackCaster("buoyCourse3", "buoyCourse3", Point3D(5, 0, 5), Point3D(6, 0, 5));
    tracks->FrameMove();
    EXPECT_EQ(tracks->getNumQueued(), 1u) << "inactive: nothing is taken";
    ASSERT_TRUE(tracks->addTrack("buoyCourse3", "buoyCourse3"));

    RiderTrack::toggle() = 0;
    tracks->addTrackCaster("buoyCourse3", "buoyCourse3", Point3D(7, 0, 7), Point3D(8, 0, 7));
    tracks->FrameMove();
    EXPECT_EQ(tracks->getNumQueued(), 2u) << "switched off: the requests stay";
    EXPECT_EQ(tracks->findList(0, "buoyCourse3", "buoyCourse3"), nullptr);

    RiderTrack::toggle() = 1;
    // Three requests now wait. One FrameMove takes them all: the two buoy points are stored in the
    // order they were queued, and the iglo's is dropped with a warning instead of staying in the
    // queue.
    tracks->addTrackCaster("iglo", "x", Point3D(9, 0, 9), Point3D(10, 0, 9));
    const std::string out = output([&] { tracks->FrameMove(); });
    EXPECT_EQ(tracks->getNumQueued(), 0u);
    EXPECT_NE(out.find("WARNING: no valid track-casting-entity < iglo > found!"), std::string::npos);
    const TrackList* line = tracks->findList(0, "buoyCourse3", "buoyCourse3");
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->getPoints().size(), 2u);
    EXPECT_EQ(line->getPoints()[0].left.x, 5.0f);
    EXPECT_EQ(line->getPoints()[1].left.x, 7.0f);

    RiderTrackRequest r;
    EXPECT_FALSE(tracks->popTrackCaster(r));
    tracks->addTrackCaster("a", "b", Point3D(1, 2, 3), Point3D(4, 5, 6));
    tracks->clearTrackCasters();
    EXPECT_FALSE(tracks->popTrackCaster(r));
}

TEST_F(RiderTrackTest, RidersOnBareRockOrIceLeaveNoLine)
{
    ASSERT_TRUE(tracks->addTrack("rider", "ride"));
    struct Case {
        std::uint8_t kind;
        float share;
        bool drawn;
    };
    // Kind 0 draws at both shares tried. Kind 1 still draws at 0.6 but not at 0.61, and kind 2
    // draws at 0.5 but not at 0.9.
    const Case cases[] = {
        {0, 1.0f, true},  {0, 0.2f, true}, {1, 0.6f, true},  {1, 0.61f, false},
        {2, 0.9f, false}, {2, 0.5f, true}, {1, 1.0f, false},
    };
    float x = 10.0f;
    std::size_t expected = 0;
    for (const Case& c : cases) {
        ground.kind = c.kind;
        ground.share = c.share;
        tracks->addTrackPoints("rider", "ride", Point3D(x, 0, 0), Point3D(x + 1, 0, 0));
        // Half a unit is more than the 0.1 within which a repeat is dropped, so only the surface
        // rule decides whether a point is stored.
        x += 0.5f;
        expected += c.drawn ? 1 : 0;
        const TrackList* line = tracks->findList(0, "rider", "ride");
        EXPECT_EQ(line ? line->getPoints().size() : 0u, expected) << int(c.kind) << " " << c.share;
    }
    // Buoys draw wherever they stand.
    ground.kind = 1;
    // The same ground that refused the rider in the last case above.
    ground.share = 1.0f;
    tracks->addTrackPoints("buoyCourse3", "buoyCourse3", Point3D(3, 0, 3), Point3D(4, 0, 3));
    EXPECT_NE(tracks->findList(0, "buoyCourse3", "buoyCourse3"), nullptr);
}

TEST(TrackList, CloseRepeatsAreDroppedAndJumpsStartPieces)
{
    TrackList line;
    struct Case {
        Point3D left, right;
        bool stored;
        int piece;
    };
    // Each pair is compared with the last stored one, and the first with the origin. A difference
    // of 1 or more on an axis, at either edge, starts a new piece: the right edge going from z 0
    // to 1.0 raises the piece from 1 to 2.
    const Case cases[] = {
        {{0.05f, 0.05f, 0.05f}, {3, 0, 0}, false, 0}, // left within 0.1 of the origin
        {{0.5f, 0, 0}, {0.9f, 0, 0}, true, 0},        // both within 1 of the origin: no jump
        {{0.55f, 0, 0}, {1.9f, 0, 0}, false, 0},      // left within 0.1 on every axis
        {{0.8f, 0, 0}, {1.8f, 0, 0}, true, 0},        {{1.79f, 0, 0}, {2.7f, 0, 0}, true, 0}, // 0.99: still joined
        {{2.8f, 0, 0}, {3.7f, 0, 0}, true, 1},                                                // 1.01 on x: a jump
        {{3.0f, 0, 0}, {3.8f, 0, 1.0f}, true, 2}, // the right edge jumps on z
        {{3.2f, 0.2f, 0}, {4.0f, 0, 1.2f}, true, 2},
    };
    std::size_t n = 0;
    for (const Case& c : cases) {
        line.addPoints(c.left, c.right);
        n += c.stored ? 1 : 0;
        ASSERT_EQ(line.getPoints().size(), n) << c.left.x;
        // After a dropped pair back() would be an older point, and after the first case the list
        // is still empty, where back() is not allowed.
        if (c.stored) {
            EXPECT_EQ(line.getPoints().back().piece, c.piece) << c.left.x;
        }
    }
    // This is the number of the last piece, which equals the jumps made: pieces 0, 1 and 2 exist,
    // yet the result is 2.
    EXPECT_EQ(line.getPieceCount(), 2);
    line.clear();
    EXPECT_TRUE(line.getPoints().empty());
}

TEST_F(RiderTrackTest, DeleteNeedsTwoGroupsAndClearRemovesAll)
{
    ASSERT_TRUE(tracks->addTrack("buoyCourse3", "buoyCourse3"));
    tracks->addTrackPoints("buoyCourse3", "buoyCourse3", Point3D(5, 0, 5), Point3D(6, 0, 5));
    // The rider never went through addTrack; the group opened for the buoy takes its line too.
    tracks->addTrackPoints("rider", "ride", Point3D(5, 0, 5), Point3D(6, 0, 5));
    // With a single group the deletion is refused silently, and the line stays.
    const std::string out = output([&] { EXPECT_FALSE(tracks->deleteTrack("buoyCourse3")); });
    EXPECT_TRUE(out.empty());
    EXPECT_NE(tracks->findList(0, "buoyCourse3", "buoyCourse3"), nullptr);
    tracks->clearTracks();
    EXPECT_EQ(tracks->getNumGroups(), 0u);
    EXPECT_EQ(tracks->findList(0, "rider", "ride"), nullptr);
    EXPECT_TRUE(tracks->isActive()) << "active for good";
}

TEST(RiderTrackEntity, TypeAndClone)
{
    RefPtr<RiderTrack> t(new RiderTrack("RiderTrackObject"));
    EXPECT_STREQ(t->getTypeName(), "RiderTrack");
    EXPECT_EQ(t->getName(), "RiderTrackObject");
    RefPtr<AbstractEntity> copy(t->clone());
    EXPECT_TRUE(copy->isType(typeid(RiderTrack)));
    // The clone does not take over the name, so it cannot be looked up under the original's.
    EXPECT_EQ(copy->getName(), "noname");
}
