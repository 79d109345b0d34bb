// Damaged data files as a broken download or a hostile player makes them: truncated, flipped
// and huge-count copies of a terrain set, a world, a course and the detail-noise library go
// through their readers and on through what the game does next with them (generating the
// terrain, placing the world's assets and clouds, adding, showing and deleting the course).
// Nothing may crash, hang, allocate beyond a bound of the file's size, or touch a file that is
// not the course's own.

#include "data/CloudService.h"
#include "data/CourseIO.h"
#include "data/DetailNoiseStruct.h"
#include "data/TerrainStruct.h"
#include "data/WorldStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "utils/Log.h"

#include "data/CourseTestSupport.h"
#include "support/CountedAllocations.h"
#include "support/FileDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

using qbtest::allocations::largestRequest;
using qbtest::allocations::peakBytes;

namespace {

// Damaged copies tried per test. The lower bounds on loaded files scale with it: kCases / 20 is
// 20, so more than 20 must load.
constexpr int kCases = 400;

// What one load may take: a modest multiple of the file (the archive reader refuses counts and
// lengths beyond the file's size), never what a count in the file asks for.
void expectBoundedLoad(long long before, std::size_t fileSize, int i)
{
    // For a file of 1,000 bytes the bound is 64,000 + 1,048,576 = 1,112,576 bytes. The fixed part
    // leaves room for small files, where buffers and streams outweigh the data.
    const long long bound = 64LL * static_cast<long long>(fileSize) + (1 << 20);
    // The peak is taken relative to the level before the load, while the largest single request is
    // compared as it is. The second check catches one huge reservation even when it is released at
    // once.
    EXPECT_LT(peakBytes.load() - before, bound) << "case " << i;
    EXPECT_LT(static_cast<long long>(largestRequest.load()), bound) << "case " << i;
}

// Silences a test for as long as the object lives. GoogleTest allows one stdout capture at a time,
// so no second one may be created while it exists.
struct Quiet {
    // Initialised before the constructor body runs, so it holds the old mask and not the 0 set
    // there.
    const int mask = Logger::instance().mask();
    Quiet()
    {
        Logger::instance().setMask(0); // thousands of refusals would only slow the run
        ::testing::internal::CaptureStdout();
    }
    ~Quiet()
    {
        ::testing::internal::GetCapturedStdout();
        Logger::instance().setMask(mask);
    }
};

TerrainStruct sampleTerrain()
{
    TerrainStruct t;
    t.terrain_name = "Ridge";
    // Few passes and short paths keep the generation cheap, as it may run for up to kCases sets.
    t.erosion.num_passes = 2;
    t.erosion.erosion_path_length = 40;
    t.fractal.octaves = 5.0;
    for (int i = 0; i < 2; ++i) {
        DetailNoiseStruct n;
        n.posx = 10.0f * i;
        n.posz = 5.0f;
        n.bottom_radius = 30.0f;
        n.smooth = 2.0f;
        t.addDetailNoise(n);
    }
    return t;
}

// The sky as the cloud records see it: three presets.
struct FakeSky : CloudService {
    RefPtr<Referenced> entity = new Referenced;
    // Counts additions minus removals, so it returns to 0 when the records take out as many clouds
    // as they put in.
    int live = 0;
    Referenced* findCloudsEntity() override { return entity.get(); }
    Referenced* makeCloud(int shape, const Matrix4&, const Matrix4&, std::string& name) override
    {
        // A damaged record can carry a shape number without a preset; null makes the callers go
        // through that case.
        if (shape < 0 || shape > 2)
            return nullptr;
        name = "Preset" + std::to_string(shape);
        return new Referenced;
    }
    void addCloud(Referenced*, Referenced*) override { ++live; }
    void removeCloud(Referenced*, Referenced*) override { --live; }
};

struct DataFuzz : coursetest::CourseFixture {
    // The fixed seed makes the damage repeatable. GoogleTest builds a new fixture for each test,
    // so a case number means the same file whether the test runs alone or with the others.
    qb::Random random{20261213};
};

} // namespace

TEST_F(DataFuzz, TerrainSetsThenGenerationOnASmallField)
{
    const std::string path = dir.file("Ridge.qbt");
    ASSERT_TRUE(writeTerrainFile(path, sampleTerrain()));
    // Each round damages this intact copy, not the result of the round before, so the damage does
    // not pile up.
    const std::string good = qbtest::readFile(path);
    Quiet quiet;
    HeightFieldGenerator generator;
    int loaded = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string bytes = qbtest::damage(good, random);
        ASSERT_TRUE(qbtest::writeFile(path, bytes));
        TerrainStruct t;
        // Started right before the read, which keeps building and writing the damaged file out of
        // the measurement.
        const long long before = qbtest::allocations::startMeasuring();
        // A refusal is a good outcome here; the rounds that go on are those whose set passed the
        // reader's checks.
        if (!readTerrainFile(path, t))
            continue;
        expectBoundedLoad(before, bytes.size(), i);
        ++loaded;
        // 33 by 33 gives 1,089 heights, enough to run the generator and its noises without slowing
        // the loop.
        HeightField field(33, 33);
        generator.generate(field, t);
        for (const DetailNoiseStruct& n : t.detail_noises)
            generator.applyDetailNoise(field, n);
        const float* h = field.heights();
        // A single NaN or infinity among the heights means that a value slipped past the reader
        // and spoiled the field.
        ASSERT_TRUE(std::all_of(h, h + 33 * 33, [](float v) { return std::isfinite(v); })) << "case " << i;
    }
    // Guards the test itself: if nearly everything were refused, the generator would hardly be
    // exercised.
    EXPECT_GT(loaded, kCases / 20); // many damaged sets still load and are generated
}

TEST_F(DataFuzz, WorldsThenPlacingTheirAssetsAndClouds)
{
    FakeSky sky;
    setCloudService(&sky);
    WorldStruct w;
    w.setName("Fuzzland");
    for (int row : {0, 1, 3, 5, 18}) {
        const int i = w.assets.addAsset(row);
        w.assets.getAsset(i).setPosition(1.0f * i, 2.0f, 3.0f);
        for (float p : {2.5f, 1.0f, 0.5f})
            w.assets.getAsset(i).addParam(p);
    }
    for (int shape = 0; shape < 3; ++shape)
        w.clouds.addCloud(10.0f * shape, 2000, 0, 90, 0, 0, shape);
    const std::string path = dir.file("Fuzzland.qbw");
    ASSERT_TRUE(writeWorldFile(path, w));
    const std::string good = qbtest::readFile(path);

    Quiet quiet;
    int placed = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string bytes = qbtest::damage(good, random);
        ASSERT_TRUE(qbtest::writeFile(path, bytes));
        WorldStruct loaded;
        const long long before = qbtest::allocations::startMeasuring();
        if (!readWorldFile(path, loaded))
            continue;
        expectBoundedLoad(before, bytes.size(), i);
        // Has to come before addAllAssets(), which needs a running world to place anything in.
        loaded.assets.setWorldManager(world);
        loaded.addAllAssets();
        loaded.addAllClouds();
        // Summed over the rounds so that the check after the loop can tell that some assets were
        // in fact placed.
        placed += loaded.assets.getNumAssets();
        // Cleared away before loaded is destroyed, since the world and sky go on to the next
        // round.
        loaded.assets.removeAllFromWorld();
        loaded.clouds.removeAllCloudsFromWorld();
        EXPECT_EQ(sky.live, 0) << "case " << i;
    }
    EXPECT_GT(placed, 0);
    // The service is a local object, so its pointer is withdrawn before sky goes out of scope.
    setCloudService(nullptr);
}

TEST_F(DataFuzz, CoursesThenAddShowAndDeleteTouchOnlyTheirOwnFiles)
{
    CourseStruct c;
    c.course_name = "Fuzz";
    c.terrain_name = "test7";
    // The record stores the names of its own files. Damage can turn them into other names, and
    // deletion must not follow those.
    c.replay_filename = courseReplayFileName("Fuzz");
    c.track_filename = courseTrackFileName("Fuzz");
    c.best_playername = "Ann";
    c.buoys.setCourseName("Fuzz");
    for (int b = 0; b < 3; ++b)
        c.buoys.addBuoyAt(0, 100.0f - 10 * b, 10.0f * b, 0);
    c.num_buoys = 3;
    c.bonuses.addBonusAt(5, 90, 5);
    c.highscores.insert("Ann", 61000, 10, 0, false);
    const int a = c.assets.addAsset(1);
    c.assets.getAsset(a).addParam(2.0f);
    ASSERT_TRUE(writeCourseFile(c));
    const std::string good = qbtest::readFile("userdata/Fuzz.qbc");

    // What must survive every deletion: the player's setup and another course's files.
    const std::vector<std::pair<std::string, std::string>> guarded = {{"userdata/setupdatab", "setup"},
                                                                      {"userdata/Guard.qbc", "guard course"},
                                                                      {"userdata/Guard.qbct", "guard track"},
                                                                      {"userdata/Guard.qbr", "guard replay"},
                                                                      {"outside.qbct", "outside"}};
    for (const auto& g : guarded)
        ASSERT_TRUE(qbtest::writeFile(g.first, g.second));

    Quiet quiet;
    int shown = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string bytes = qbtest::damage(good, random);
        // Written anew each round, because deleteCourseFiles() in the round before may have
        // removed them.
        ASSERT_TRUE(qbtest::writeFile("userdata/Fuzz.qbc", bytes));
        ASSERT_TRUE(qbtest::writeFile("userdata/Fuzz.qbct", "track"));
        ASSERT_TRUE(qbtest::writeFile("userdata/Fuzz.qbr", "replay"));
        CourseIO lib;
        lib.setWorldManager(world);
        const long long before = qbtest::allocations::startMeasuring();
        const int n = lib.loadCourse("Fuzz.qbc");
        if (n < 0)
            continue;
        expectBoundedLoad(before, bytes.size(), i);
        ++shown;
        lib.addCourseToWorld(n);
        lib.showCourseTracks(true, true);
        lib.deleteCourseFiles(n);
        // Compared by content, so an overwritten file fails as well as a deleted one.
        for (const auto& g : guarded)
            ASSERT_EQ(qbtest::readFile(g.first), g.second) << "case " << i;
        std::size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator("userdata")) {
            const std::string name = e.path().filename().string();
            // rfind() with position 0 matches just at the start, so this is a prefix test. Another
            // name would be a file created under a damaged name.
            EXPECT_TRUE(name.rfind("Fuzz", 0) == 0 || name.rfind("Guard", 0) == 0 || name == "setupdatab")
                << "case " << i << " left " << name;
            ++files;
        }
        // Four guarded files lie in this folder and the course has at most three, .qbc, .qbct and
        // .qbr, which makes 7; outside.qbct lies elsewhere.
        EXPECT_LE(files, 7u) << "case " << i;
    }
    EXPECT_GT(shown, kCases / 20);
}

TEST_F(DataFuzz, DetailNoiseLibraries)
{
    ObjectStruct library;
    for (const char* name : {"bump", "ridge", "crater"})
        library.types[name].amplitude = 2.0f;
    const std::string path = dir.file("DetailNoiseTypes");
    ASSERT_TRUE(writeDetailNoiseTypes(path, library));
    const std::string good = qbtest::readFile(path);
    Quiet quiet;
    for (int i = 0; i < kCases; ++i) {
        const std::string bytes = qbtest::damage(good, random);
        ASSERT_TRUE(qbtest::writeFile(path, bytes));
        ObjectStruct loaded;
        const long long before = qbtest::allocations::startMeasuring();
        if (readDetailNoiseTypes(path, loaded))
            expectBoundedLoad(before, bytes.size(), i);
        // Checked after refusals too, so a failed read may not leave an overfull library behind.
        EXPECT_LE(loaded.types.size(), kMaxDetailNoiseTypes);
    }
}
