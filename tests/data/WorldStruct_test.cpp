/*
 * Tests the world record: its file round trip, the refusal of damaged files and the way its
 * weather is passed on. Worlds are saved into a temporary data directory and loaded into a second
 * record, and the asset name prefix has to follow the world's name on both sides. For the weather,
 * a recorder takes the place of the sky and the list of calls is compared as text.
 */
#include "data/CloudService.h"
#include "data/WorldStruct.h"
#include "services/DataDirectory.h"

#include "DataFileFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Has no base class: applyWeather() accepts it because the method names and arguments fit, so a
// call added there needs a method here too. Strings keep the order as well as the values, and
// std::to_string prints floats with six decimals, as in 2.000000.
struct RecordingEnviro {
    std::vector<std::string> calls;
    void setTime(int h, int m) { calls.push_back("time " + std::to_string(h) + ":" + std::to_string(m)); }
    void setTurbidity(float v) { calls.push_back("turbidity " + std::to_string(v)); }
    void setBadWeather(float v) { calls.push_back("bad " + std::to_string(v)); }
    void setSnowfall(float v) { calls.push_back("snow " + std::to_string(v)); }
    void setWind(float v) { calls.push_back("wind " + std::to_string(v)); }
    void setTimeWarp(float v) { calls.push_back("warp " + std::to_string(v)); }
    void setSkyTone(float a, float b, float c)
    {
        calls.push_back("tone " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void update(bool force) { calls.push_back(force ? "update forced" : "update"); }
};

struct WorldFileTest : ::testing::Test {
    qbtest::TempDir dir;
    std::string saved = DataDirectory::getDirectory();
    void SetUp() override { DataDirectory::setDirectory(dir.path()); }
    void TearDown() override { DataDirectory::setDirectory(saved); }
};

} // namespace

TEST_F(WorldFileTest, NewWorldRoundTrip)
{
    WorldStruct w;
    // A new record starts with the prefix "EPF" although its world already has a name; saving is
    // what brings the two into line.
    EXPECT_EQ(w.assets.getNamePrefix(), "EPF");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(w.assets.getNamePrefix(), "StandardWorld");
    WorldStruct r;
    r.world_name = "Other";
    ASSERT_TRUE(r.load("StandardWorld.qbw"));
    EXPECT_EQ(r.world_id, 0);
    EXPECT_EQ(r.world_name, "StandardWorld");
    EXPECT_EQ(r.weather.hour, 8);
    EXPECT_EQ(r.weather.minute, 30);
    EXPECT_EQ(r.clouds.getNumClouds(), 0);
    EXPECT_EQ(r.assets.getNumAssets(), 0);
    EXPECT_EQ(r.assets.getNamePrefix(), "StandardWorld");
}

TEST_F(WorldFileTest, WeatherCloudsAndAssetsSurvive)
{
    WorldStruct w;
    w.setName("Ridge");
    EXPECT_EQ(w.assets.getNamePrefix(), "Ridge");
    w.world_id = 3;
    WeatherStruct& s = w.weather;
    // Four floats, then the ints 5 to 15 in member order. The loop below relies on that run: the
    // int at position i must read i + 5.
    s = {1.5f, 2.5f, 3.5f, 4.5f, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Cloud values are stored as whole numbers, cut towards zero: 10.9 becomes 10, -3.7 becomes -3
    // and 45.5 becomes 45.
    w.clouds.addCloud(10.9f, -3.7f, 0.0f, 45.5f, 0.0f, 0.0f, 2);
    w.assets.getAsset(w.assets.addAsset(6)).setPosition(5, 6, 7);
    ASSERT_TRUE(w.save());

    WorldStruct r;
    ASSERT_TRUE(r.load("Ridge.qbw"));
    EXPECT_EQ(r.world_id, 3);
    const WeatherStruct& t = r.weather;
    EXPECT_EQ(t.sky_rgb, 1.5f);
    EXPECT_EQ(t.sky_lum, 2.5f);
    EXPECT_EQ(t.sky_gamma, 3.5f);
    EXPECT_EQ(t.spare_float, 4.5f);
    const int ints[] = {t.hour,        t.minute,      t.spare_int_a, t.wind,   t.snowfall, t.bad_weather,
                        t.spare_int_b, t.spare_int_c, t.turbidity,   t.sky_db, t.time_warp};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ints[i], i + 5);
    ASSERT_EQ(r.clouds.getNumClouds(), 1);
    const CloudObjectStruct* c = r.clouds.getCloud(0);
    EXPECT_EQ(c->posx, 10);
    EXPECT_EQ(c->posy, -3);
    EXPECT_EQ(c->roty, 45);
    EXPECT_EQ(c->shape, 2);
    EXPECT_EQ(c->scalex, 0);
    // A loaded cloud is a record that still has to be placed, so it has no preset name and no
    // object yet.
    EXPECT_FALSE(c->in_world);
    EXPECT_EQ(c->shape_name, "");
    EXPECT_EQ(c->cloud, nullptr);
    ASSERT_EQ(r.assets.getNumAssets(), 1);
    EXPECT_EQ(r.assets.getAsset(0).getPosition().z, 7.0f);

    // The four floats come first in the file, the ints after.
    const std::string bytes = qbtest::readFile(DataDirectory::makeWorldFileName("Ridge"));
    // 4.5 is the last of the floats and 15 the last of the ints, so their raw bytes show which
    // group comes first.
    const float f = 4.5f;
    const int i15 = 15;
    EXPECT_LT(bytes.find(std::string(reinterpret_cast<const char*>(&f), 4)),
              bytes.find(std::string(reinterpret_cast<const char*>(&i15), 4)));
}

TEST_F(WorldFileTest, DamagedWorldFilesAreRefused)
{
    WorldStruct w;
    w.setName("Ridge");
    w.clouds.addCloud(1, 2, 3, 0, 0, 0, 1);
    ASSERT_TRUE(w.save());
    const std::string path = DataDirectory::makeWorldFileName("Ridge");
    const std::string good = qbtest::readFile(path);
    for (std::size_t len = 0; len < good.size(); len += len < 64 ? 1 : 7) {
        ASSERT_TRUE(qbtest::writeFile(path, good.substr(0, len)));
        WorldStruct r;
        r.world_name = "keep";
        EXPECT_FALSE(readWorldFile(path, r)) << len;
        EXPECT_EQ(r.world_name, "keep");
        // The prefix must not change either, since a refused file has given the record no new
        // name.
        EXPECT_EQ(r.assets.getNamePrefix(), "EPF");
    }
    // Replaces the name's length, 5, with 34,359,738,368.
    ASSERT_TRUE(qbtest::writeFile(path, datatest::patch64(good, datatest::lengthFieldOf(good, "Ridge"), 1ULL << 35)));
    WorldStruct r;
    EXPECT_FALSE(readWorldFile(path, r));
    // 8,388,609 bytes, one more than 8 MiB.
    ASSERT_TRUE(qbtest::writeFile(path, std::string((8u << 20) + 1, '\0')));
    EXPECT_FALSE(readWorldFile(path, r));
    EXPECT_FALSE(r.load("../x.qbw"));
    r.world_name = "../escape";
    EXPECT_FALSE(r.save());
}

TEST(WorldStructWeather, NewWorldAppliesHalfPastEight)
{
    WorldStruct w;
    RecordingEnviro e;
    w.applyWeather(e);
    // The whole sequence is compared, so the order counts: the time comes first and the forced
    // update last, after the settings it has to show.
    const std::vector<std::string> expected = {"time 8:30",
                                               "turbidity 2.000000",
                                               "bad 0.000000",
                                               "snow 2.000000",
                                               "wind 8.000000",
                                               "warp 1.000000",
                                               "tone 0.800000 0.350000 10.000000",
                                               "update forced"};
    EXPECT_EQ(e.calls, expected);
}
