// The determinism run on the default world's own mountain: the terrain set "test7" generated as
// the game loads it, once with the terrain's worker pool at one thread and once at all (the two
// fields equal), the rider released at the first drop zone of the science package. The ride runs
// through the real GameClock with irregular frame times, different ones for the recording and the
// playback, so each tick gets the interval the clock gives it, as in the running game. The played
// back ride is not stopped, and the state after the last applied entry is the recorded one, bit
// for bit.
#include "ReplayRideFixture.h"

#include "data/WorldStruct.h"
#include "physic/BoardOnGameGround.h"
#include "services/GameClock.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainPhysicModel.h"
#include "terrain/TerrainThreads.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace ridertest;

namespace {

constexpr int kNavPointRow = 23;

// The first drop zone of the science package (a nav point); false without media.
bool firstDropZone(Point3D& at)
{
    WorldStruct w;
    if (!readWorldFile(qbtest::mediaDir() + "worlddata/scienceworld.qbw", w))
        return false;
    for (int i = 0; i < w.assets.getNumAssets(); ++i)
        if (w.assets.getAsset(i).getType() == kNavPointRow) {
            at = w.assets.getAsset(i).getPosition();
            return true;
        }
    return false;
}

class GameGroundReplayTest : public ReplayRideTest {
  protected:
    void makeTestGround() override
    {
        qb::terrain::setWorkerCount(workers);
        field = ptest::generateGameField(Terrain::kFieldSize, 1.0f);
        qb::terrain::setWorkerCount(0);
        ASSERT_TRUE(field) << "media not generated (build the media target)";
        ground = new TerrainPhysicModel(nullptr);
        engine->AddModel(ground);
        ground->AddHeightField(*field, 0, 0, field->getWidth(), field->getHeight());
    }

    // At the drop zone, 1 m over the snow, facing the fall line.
    void startPlace(Point3D& start, Matrix4& rotation) override
    {
        Point3D zone;
        ASSERT_TRUE(firstDropZone(zone));
        int col = 0, row = 0;
        field->worldToGrid(zone.x, zone.z, col, row);
        Point3D normal;
        field->getNormal(unsigned(col), unsigned(row), normal);
        const Point3D n = normal.unit(), down(0, -1, 0);
        const Point3D fall = down - n * down.dot(n);
        start = Point3D(zone.x, groundHeight(zone.x, zone.z) + 1.0f, zone.z);
        Matrix4::fromEuler(rotation, 0.0f, std::atan2(fall.x, fall.z), 0.0f);
    }

    int tickLength() override { return static_cast<int>(gameClock.interval()); }

    // Frames of irregular length until the clock gives an update; then, as the main loop does,
    // the physics step of the last interval is fetched and the rider moves in the new one.
    void rideTick() override
    {
        const int before = gameClock.getGameTicks();
        do {
            seed = seed * 1103515245u + 12345u;
            counter += 3000 + (seed >> 16) % 19000; // 3 to 22 ms
            gameClock.advanceClock();
        } while (gameClock.getGameTicks() == before);
        step(static_cast<int>(lastInterval / GameClock::kTickLength));
        lastInterval = gameClock.interval();
        intervals.push_back(static_cast<int>(lastInterval));
        world->dt = static_cast<int>(lastInterval);
        clock += static_cast<float>(lastInterval) / 1000.0f;
        rider->FrameMove();
    }

    // A ride from a fresh clock whose frames follow the seed.
    std::string clockedRide(bool recording, const std::string& path, int at, uint32_t frameSeed)
    {
        seed = frameSeed;
        counter = 1000000;
        lastInterval = GameClock::kTickLength;
        intervals.clear();
        gameClock.setReplayTickSource(
            [this](int h) { return h == 0 ? static_cast<uint32_t>(handler.getRecordedTickLength()) : 0u; });
        gameClock.start();
        gameClock.resetGameTickLength();
        return ride(recording, path, at);
    }

    int workers = 1;
    uint32_t counter = 0, seed = 0, lastInterval = GameClock::kTickLength;
    GameClock gameClock{[this] { return counter; }};
    std::vector<int> intervals;
};

} // namespace

TEST_F(GameGroundReplayTest, ARideOnTheGameMountainPlaysBackTheSameAtEveryThreadCountAndFrameRate)
{
    mapper.setKeyboardDefaults();
    const std::string path = dir.file("mountain.rpl");
    const int last = kTicks - 3; // of 1500 entries the first 1498 are applied
    const std::string recorded = clockedRide(true, path, last, 7u);
    const std::vector<int> recordedIntervals = intervals;
    ASSERT_EQ(qbtest::readFile(path).size(), 132u + 44u * kTicks);
    int longer = 0;
    for (int i : recordedIntervals)
        longer += i > int(GameClock::kTickLength);
    EXPECT_GT(longer, kTicks / 10) << "the frames gave irregular intervals";
    const std::vector<float> singleThreaded(field->heights(),
                                            field->heights() + std::size_t(field->getWidth()) * field->getHeight());

    // A fresh world on the field made by every core, other frame times.
    workers = 0;
    TearDown();
    SetUp();
    ASSERT_EQ(std::memcmp(singleThreaded.data(), field->heights(), singleThreaded.size() * sizeof(float)), 0)
        << "the field depends on the thread count";
    const std::string played = clockedRide(false, path, last, 991u);
    EXPECT_FALSE(forcedStop) << "the playback stopped out of sync";
    const std::size_t n = std::min(recordedIntervals.size(), intervals.size()) - 2;
    EXPECT_TRUE(std::equal(recordedIntervals.begin(), recordedIntervals.begin() + std::ptrdiff_t(n), intervals.begin()))
        << "the clock followed the recorded intervals";
    ASSERT_EQ(recorded.size(), played.size());
    EXPECT_TRUE(recorded == played) << "the rider's state after the last applied entry differs";
}
