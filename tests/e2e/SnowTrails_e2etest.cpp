// A course's rider track shown in the running game: a first run gives the camp's view (space skips
// the intro) and the ground under it; a course file and its snow-track file laid on that ground,
// across the view in front of the camp, go into userdata/; the second run loads the course, logs
// the track's load lines and draws the trail in the snow (its picture compared with the first
// run's). A track as large as the limit, and one far larger, at the cost of a start's memory.
#include "data/CourseStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/SnowTrack.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kTrailsLoadSeconds = 180.0;
constexpr unsigned kFieldSize = 2049;
constexpr float kCell = 4.0f;
// The trail: 5 m wide, winding 40 m across the camp's view 22 m ahead of its eye (in front of the
// camp's buildings and its helicopter, in the lower half of the picture).
constexpr float kTrailWidth = 5.0f;
constexpr float kTrailLength = 40.0f;
constexpr float kTrailDistance = 22.0f;
constexpr float kNodeSpacing = 1.0f;
// The width the nodes are added with: nodes 1 m apart are neither too close nor a jump for it.
constexpr float kNodeWidth = 8.0f;
constexpr float kLift = 1.0f;
const char* const kTrailCourse = "Trailtest";

// Starts the game, waits for the camp, skips its intro, takes the camp's picture, and quits.
bool runGame(qbtest::GameProcess& game, const std::string& pictureName, qbtest::Picture& picture)
{
    if (!qbtest::e2e::startAtCamp(game, kTrailsLoadSeconds))
        return false;
    const bool pictured = qbtest::windowPicture(pictureName, picture);
    kill(game.pid(), SIGTERM);
    return game.wait(30.0) == 0 && pictured;
}

// The game's peak resident memory so far (VmHWM), in KiB; 0 when it cannot be read.
long peakKiB(int pid)
{
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib;
}

// As runGame, with the peak memory of the start up to the camp's picture.
bool runGameForPeak(qbtest::GameProcess& game, const std::string& pictureName, long& kib)
{
    if (!qbtest::e2e::startAtCamp(game, kTrailsLoadSeconds))
        return false;
    qbtest::Picture picture;
    const bool pictured = qbtest::windowPicture(pictureName, picture);
    kib = peakKiB(game.pid());
    kill(game.pid(), SIGTERM);
    return game.wait(30.0) == 0 && pictured && kib > 0;
}

// A course named name whose track file is trackName, written into the game's userdata/.
bool writeCourse(const qbtest::GameProcess& game, const std::string& name, const std::string& trackName)
{
    char old[4096];
    if (!::getcwd(old, sizeof old) || ::chdir(game.binDir().c_str()) != 0)
        return false;
    CourseStruct course;
    course.course_name = name;
    course.terrain_name = "test7";
    course.track_filename = trackName;
    const bool written = writeCourseFile(course);
    return ::chdir(old) == 0 && written;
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

// The camp's view (its eye and the point it looks at) from the game's log, and the ground it
// stands on from the terrain cache that game read.
::testing::AssertionResult readCampView(const qbtest::GameProcess& game, Point3D& eye, Point3D& target,
                                        HeightField& field)
{
    const std::string log = game.log();
    const std::size_t at = log.find("MainMenu: camp view from (");
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at, "MainMenu: camp view from (%f, %f, %f) onto (%f, %f, %f)", &eye.x, &eye.y, &eye.z,
                    &target.x, &target.y, &target.z) != 6)
        return ::testing::AssertionFailure() << "no camp view in the log\n" << log;
    if (qb::terrain::readHeightFieldCache(field, game.binDir() + "/../Media/cache/test7.hf") !=
        qb::terrain::CacheRead::Loaded)
        return ::testing::AssertionFailure() << "the terrain cache could not be read";
    return ::testing::AssertionSuccess();
}

// The ground height at a world point of the field (centred on the origin), 0 off it.
float groundAt(const HeightField& field, float x, float z)
{
    const float half = float(kFieldSize - 1) * kCell * 0.5f;
    const float lx = x + half, lz = z + half;
    if (lx < 0 || lz < 0 || lx >= 2.0f * half || lz >= 2.0f * half)
        return 0.0f;
    return field.getInterpolatedHeight(lx, lz);
}

} // namespace

TEST(SnowTrails, ACoursesTrackLiesOnTheMountainInTheRunningGame)
{
    // The first run: the camp's view, and the terrain cache the ground is read from.
    qbtest::GameProcess first;
    qbtest::Picture before;
    ASSERT_TRUE(runGame(first, "snow_trails_e2e_before.png", before)) << first.output();
    Point3D eye, target;
    HeightField field(kFieldSize, kFieldSize);
    ASSERT_TRUE(readCampView(first, eye, target, field));

    // The camp's view looks level from its eye toward the camp; the trail crosses it on the
    // ground in front of the camp.
    Point3D toward(target.x - eye.x, 0.0f, target.z - eye.z);
    toward.unitize();
    const Point3D along(-toward.z, 0.0f, toward.x);
    const Point3D across = toward;
    const Point3D centre = eye + toward * kTrailDistance;
    // The track, winding down the line of sight, and the course naming it.
    qbtest::GameProcess second;
    const std::string userdata = second.binDir() + "/userdata";
    ::mkdir(userdata.c_str(), 0755);
    SnowTrack track;
    track.reset(0, 0, nullptr);
    for (float s = -kTrailLength / 2; s <= kTrailLength / 2; s += kNodeSpacing) {
        const Point3D middle = centre + along * s + across * (2.0f * std::sin(s / 8.0f));
        Point3D left = middle - across * (kTrailWidth / 2), right = middle + across * (kTrailWidth / 2);
        left.y = groundAt(field, left.x, left.z) + kLift;
        right.y = groundAt(field, right.x, right.z) + kLift;
        track.addNode(left, right, kNodeWidth);
    }
    ASSERT_GT(track.getNodes().size(), 30u);
    ASSERT_LT(track.getBreaks().size(), 3u);
    std::FILE* f = std::fopen((userdata + "/" + courseTrackFileName(kTrailCourse)).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(track.save(f));
    std::fclose(f);
    {
        char old[4096];
        ASSERT_NE(::getcwd(old, sizeof old), nullptr);
        ASSERT_EQ(::chdir(second.binDir().c_str()), 0);
        CourseStruct course;
        course.course_name = kTrailCourse;
        course.terrain_name = "test7";
        course.track_filename = courseTrackFileName(kTrailCourse);
        const bool written = writeCourseFile(course);
        ASSERT_EQ(::chdir(old), 0);
        ASSERT_TRUE(written);
    }

    // The second run loads the course and its track and draws the trail.
    qbtest::Picture after;
    ASSERT_TRUE(runGame(second, "snow_trails_e2e.png", after)) << second.output();
    const std::string out = second.output();
    const std::string path = "userdata/" + courseTrackFileName(kTrailCourse);
    EXPECT_NE(out.find(" load snow track " + path), std::string::npos) << out;
    EXPECT_NE(out.find("Snow Trail File : " + path + "  "), std::string::npos) << out;
    EXPECT_NE(out.find(" Snowtrailid "), std::string::npos) << out;
    EXPECT_EQ(out.find(" Snowtrailid -1"), std::string::npos) << out;

    // The trail: a band of pixels darker than the snow of the first picture.
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);
    int darker = 0;
    for (std::size_t i = 0; i + 2 < after.rgb.size(); i += 3) {
        const int b =
            (unsigned char)before.rgb[i] + (unsigned char)before.rgb[i + 1] + (unsigned char)before.rgb[i + 2];
        const int a = (unsigned char)after.rgb[i] + (unsigned char)after.rgb[i + 1] + (unsigned char)after.rgb[i + 2];
        if (b - a > 60)
            ++darker;
    }
    std::printf("trail: %d darker pixels of %d\n", darker, after.width * after.height);
    EXPECT_GT(darker, 800) << "the trail shows on the mountain";
    EXPECT_LT(darker, after.width * after.height / 5) << "only the trail changed";
}

// A course's track as large as the online service passes (8 MiB, 349 524 nodes), laid in
// serpentines over the ground in front of the camp and in its view, costs a start less than
// 100 MB of peak memory more than a start without it: its quads are stored as vertices only when
// seen, the nearest first, and at most 32 768 of them. A second course names a track file of
// 20 000 000 nodes (a sparse file of 480 MB): it is refused at once, named, and the camp comes up.
TEST(SnowTrails, ATrackAsLargeAsTheLimitCostsLittleAndAHugeOneIsRefused)
{
    qbtest::GameProcess first;
    long without = 0;
    ASSERT_TRUE(runGameForPeak(first, "snow_trails_peak_without.png", without)) << first.output();
    Point3D eye, target;
    HeightField field(kFieldSize, kFieldSize);
    ASSERT_TRUE(readCampView(first, eye, target, field));

    // Rows 400 m long across the view, 1 m apart, from 22 m ahead of the eye on: nodes 0.5 m
    // apart, each 0.8 m wide, a metre above the ground.
    Point3D toward(target.x - eye.x, 0.0f, target.z - eye.z);
    toward.unitize();
    const Point3D along(-toward.z, 0.0f, toward.x);
    const Point3D start = eye + toward * kTrailDistance;
    constexpr std::uint32_t kNodes = (SnowTrack::kMaxFileBytes - SnowTrack::kEmptyFileSize) / 24;
    constexpr std::uint32_t kRowNodes = 800;
    std::string bytes("QBTL\x01", 5);
    putWord(bytes, 0);
    putWord(bytes, kNodes);
    for (std::uint32_t i = 0; i < kNodes; ++i) {
        const std::uint32_t row = i / kRowNodes, k = i % kRowNodes;
        const float s = 0.5f * float(row % 2 ? kRowNodes - 1 - k : k) - 200.0f;
        const Point3D middle = start + along * s + toward * float(row);
        Point3D left = middle - toward * 0.4f, right = middle + toward * 0.4f;
        left.y = groundAt(field, left.x, left.z) + kLift;
        right.y = groundAt(field, right.x, right.z) + kLift;
        for (const Point3D& p : {left, right}) {
            putFloat(bytes, p.x);
            putFloat(bytes, p.y);
            putFloat(bytes, p.z);
        }
    }
    ASSERT_LE(bytes.size(), SnowTrack::kMaxFileBytes);

    qbtest::GameProcess second;
    const std::string userdata = second.binDir() + "/userdata";
    ::mkdir(userdata.c_str(), 0755);
    ASSERT_TRUE(qbtest::writeFile(userdata + "/Longtrack.trl", bytes));
    ASSERT_TRUE(writeCourse(second, "Longtrack", "Longtrack.trl"));
    std::string huge("QBTL\x01", 5);
    putWord(huge, 0);
    putWord(huge, 20000000);
    ASSERT_TRUE(qbtest::writeFile(userdata + "/Hugetrack.trl", huge));
    ASSERT_EQ(::truncate((userdata + "/Hugetrack.trl").c_str(), off_t(13) + off_t(24) * 20000000), 0);
    ASSERT_TRUE(writeCourse(second, "Hugetrack", "Hugetrack.trl"));

    long with = 0;
    ASSERT_TRUE(runGameForPeak(second, "snow_trails_peak_with.png", with)) << second.output();
    std::printf("peak at the camp: %ld KiB without the tracks, %ld KiB with them (%+ld KiB)\n", without, with,
                with - without);
    const std::string out = second.output();
    EXPECT_NE(out.find("Snow Trail File : userdata/Longtrack.trl  "), std::string::npos) << out;
    EXPECT_NE(second.log().find("Snow-track file userdata/Hugetrack.trl is larger than 8388608 bytes; it is ignored"),
              std::string::npos)
        << second.log();
    EXPECT_LT(with - without, 100L * 1000 * 1000 / 1024) << "KiB more at the peak with the long track (100 MB)";
}
