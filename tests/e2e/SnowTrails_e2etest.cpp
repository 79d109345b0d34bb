// A course's rider track shown in the running game: a first run gives the camp's view (space skips
// the intro) and the ground under it; a course file and its snow-track file laid on that ground,
// across the view in front of the camp, go into userdata/; the second run loads the course, logs
// the track's load lines and draws the trail in the snow (its picture compared with the first
// run's).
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
#include <cstdio>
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
    const std::string log = first.log();
    const std::size_t at = log.find("MainMenu: camp view from (");
    ASSERT_NE(at, std::string::npos) << log;
    Point3D eye, target;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "MainMenu: camp view from (%f, %f, %f) onto (%f, %f, %f)", &eye.x, &eye.y,
                          &eye.z, &target.x, &target.y, &target.z),
              6);
    HeightField field(kFieldSize, kFieldSize);
    ASSERT_EQ(qb::terrain::readHeightFieldCache(field, first.binDir() + "/../Media/cache/test7.hf"),
              qb::terrain::CacheRead::Loaded);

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
