// The race line between the buoys of a course on the real test7 mountain: the sampled funnel from
// the previous buoy to this one, queued on the scene's "RiderTrackObject" and turned into a line
// on its next tick; each rebuild clears the lines before it; buoy 0 and a buoy whose predecessor
// is missing lay none.

#include "terrain/RiderTrack.h"
#include "worldentities/BuoyEntity.h"

#include "EntityTestServices.h"
#include "WorldEntitiesHub.h"

#include <cmath>
#include <string>
#include <vector>

using namespace worldtest;

namespace {

float halfWidth(const BuoyEntity::RaceLineSample& s)
{
    return std::sqrt((s.left - s.right).magsquared()) / 2.0f;
}

struct RaceLine : WorldHub {
    entitytest::ServicesScope scope;
    std::vector<RefPtr<AbstractEntity>> placed;

    void SetUp() override
    {
        worldEntityServices().courseBuoyCount = [](const std::string& course) { return course == "Line" ? 3 : -1; };
    }
    void TearDown() override
    {
        for (const RefPtr<AbstractEntity>& e : placed)
            world->removeEntity(e.get());
        if (RiderTrack* t = track()) {
            t->clearTracks();
            t->clearTrackCasters();
        }
    }
    static RiderTrack* track()
    {
        return dynamic_cast<RiderTrack*>(EntityFactory::instance()->findEntity("RiderTrackObject"));
    }
    BuoyEntity* place(const std::string& course, int number, const Point3D& at)
    {
        const std::string name = "buoy" + course + std::to_string(number);
        const std::string init = course + ";" + std::to_string(number);
        RefPtr<AbstractEntity> e = create("Buoy", name.c_str(), at, nullptr, init.c_str());
        world->addEntity(e.get());
        placed.push_back(e);
        return dynamic_cast<BuoyEntity*>(e.get());
    }
    // The points of a buoy's line after the track's tick; empty when it has none.
    static std::vector<TrackList::TrackPoint> line(const std::string& buoyName)
    {
        track()->FrameMove();
        const TrackList* list = track()->findList(0, buoyName, buoyName);
        return list ? list->getPoints() : std::vector<TrackList::TrackPoint>{};
    }
};

} // namespace

// Distance 10: 40 samples 0.25 apart from the first gate point, half-width 5 at the start, 1 in
// the middle half and widening again over the last quarter.
TEST(RaceLineSamples, AFunnelFiveWideAtTheBuoysAndOneInTheMiddle)
{
    const Point3D from(100, 50, 200), to(100, 50, 190);
    const std::vector<BuoyEntity::RaceLineSample> s = BuoyEntity::raceLineSamples(from, to);
    ASSERT_EQ(s.size(), 40u);
    struct Case {
        size_t n;
        float along, half;
    };
    for (const Case& c : {Case{0, 0.0f, 5.0f}, Case{5, 1.25f, 2.0f}, Case{10, 2.5f, 1.0f}, Case{20, 5.0f, 1.0f},
                          Case{30, 7.5f, 1.0f}, Case{39, 9.75f, 1.0f + 4.0f * 81.0f / 100.0f}}) {
        SCOPED_TRACE(c.n);
        const Point3D centre = (s[c.n].left + s[c.n].right) * 0.5f;
        EXPECT_NEAR(std::sqrt((centre - from).magsquared()), c.along, 1e-4f);
        EXPECT_NEAR(halfWidth(s[c.n]), c.half, 1e-4f);
        // The edges lie across the line, level with each other.
        EXPECT_NEAR(s[c.n].left.z, s[c.n].right.z, 1e-4f);
        EXPECT_NEAR(s[c.n].left.y, s[c.n].right.y, 1e-4f);
    }
    EXPECT_TRUE(BuoyEntity::raceLineSamples(from, from).empty()) << "two buoys on one spot lay nothing";
}

TEST_F(RaceLine, EachBuoyLaysItsStretchFromThePreviousOneOnTheGround)
{
    ASSERT_NE(track(), nullptr);
    const Point3D c = entitytest::slopePoint(terrain());
    BuoyEntity* b0 = place("Line", 0, c);
    BuoyEntity* b1 = place("Line", 1, c + Point3D(4, 0, -12));
    BuoyEntity* b2 = place("Line", 2, c + Point3D(-4, 0, -24));

    b1->buildTrack(false);
    std::vector<TrackList::TrackPoint> points = line("buoyLine1");
    const float d = std::sqrt((b1->getPosition() - b0->getPosition()).magsquared());
    // Pairs within 0.1 of the last on every axis are dropped; nearly all samples stay.
    EXPECT_GT(points.size(), size_t(4 * d) - 4);
    EXPECT_LE(points.size(), size_t(4 * d) + 1);
    for (const TrackList::TrackPoint& p : points) {
        EXPECT_NEAR(p.left.y, ground(p.left.x, p.left.z), 1e-3f);
        EXPECT_NEAR(p.right.y, ground(p.right.x, p.right.z), 1e-3f);
    }
    const Point3D start = (points.front().left + points.front().right) * 0.5f;
    EXPECT_LT(std::hypot(start.x - b0->getPosition().x, start.z - b0->getPosition().z), 0.01f);
    EXPECT_TRUE(line("buoyLine2").empty());

    // The next buoy's rebuild clears the first stretch; with rebuildNext both are laid.
    b2->buildTrack(false);
    EXPECT_TRUE(line("buoyLine1").empty());
    EXPECT_FALSE(line("buoyLine2").empty());
    b1->buildTrack(true);
    EXPECT_FALSE(line("buoyLine1").empty());
    EXPECT_FALSE(line("buoyLine2").empty());

    // Buoy 0 has no stretch of its own; removing the track clears every line.
    b0->buildTrack(false);
    EXPECT_TRUE(line("buoyLine1").empty());
    b2->buildTrack(false);
    EXPECT_FALSE(line("buoyLine2").empty());
    b2->removeTrack();
    EXPECT_TRUE(line("buoyLine2").empty());
}

TEST_F(RaceLine, ABuoyWithoutItsPredecessorSaysSoAndLaysNothing)
{
    ASSERT_NE(track(), nullptr);
    BuoyEntity* lone = place("Gap", 3, entitytest::slopePoint(terrain()));
    testing::internal::CaptureStdout();
    lone->buildTrack(true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("NO PREV BUOY (2) FOUND !!"), std::string::npos);
    EXPECT_EQ(track()->getNumQueued(), 0u);
    EXPECT_TRUE(line("buoyGap3").empty());
}
