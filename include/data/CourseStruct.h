#pragma once
// The course record: identity, statistics, file names and the four managers of a course
// (buoys, highscores, bonuses, assets). The root record of "userdata/" + course_name + ".qbc".

#include "data/AssetObjectManager.h"
#include "data/BonusManager.h"
#include "data/BuoyManager.h"
#include "data/HighscoreManager.h"

#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <string>

struct CourseStruct {
    CourseStruct() = default;
    // Copies every member and from_server; the buoy manager keeps its own label window.
    CourseStruct(const CourseStruct&) = default;
    CourseStruct& operator=(const CourseStruct&) = default;

    int course_id = -1;
    std::string course_name;
    int terrain_id = -1;
    std::string terrain_name; // the course is only loaded onto a terrain of this name
    int world_id = -1;
    std::string world_name;
    std::int64_t birth_day = 0; // seconds since 1970
    int rev_num = 0;            // raised by every write
    int public_flag = 0;
    int course_type = 0; // 0..7
    int rating = 0;
    int total_runs = 0;
    int num_buoys = 0;
    int num_assets = 0;
    int num_highscores = 0;
    std::string replay_filename;
    std::string track_filename;
    std::string best_playername;
    float height_diff = 0.0f;
    float course_length = 0.0f;
    int best_time = 0;
    BuoyManager buoys;
    HighscoreManager highscores;
    BonusManager bonuses;
    AssetObjectManager assets;
    // Not archived.
    bool from_server = false;

    // Each save and load also prints " CourseStruct Version Number: " and the class version.
    template <class Archive> void serialize(Archive& ar, const unsigned int version)
    {
        printVersion(version);
        ar& course_id& course_name& terrain_id& terrain_name& world_id& world_name& birth_day& rev_num& public_flag&
            course_type& rating& total_runs& num_buoys& num_assets& num_highscores& replay_filename& track_filename&
                best_playername& height_diff& course_length& best_time& buoys& highscores& bonuses& assets;
    }

  private:
    static void printVersion(unsigned int version);
};

BOOST_CLASS_VERSION(CourseStruct, 1)

// Limits a course file must keep; a file beyond them is refused as damaged. A course holds at
// most 10 buoys and 11 bonuses (the course object refuses more), 100 highscores.
constexpr std::size_t kMaxCourseBuoys = 10;
constexpr std::size_t kMaxCourseBonuses = 11;
constexpr std::size_t kMaxCourseHighscores = 100;
// Most assets of a course or world, and parameters of one asset (the richest type has 5).
constexpr std::size_t kMaxAssets = 4096;
constexpr std::size_t kMaxAssetParams = 16;
// Longest player name, file name or other free text of a course.
constexpr std::size_t kMaxCourseText = 256;

// name + ".qbc"
std::string courseFileName(const std::string& name);
// The other files a course owns, named after the course: its rider track (name + ".trl", the
// snow-track files' extension, written and read under that name) and its replay (name + ".qbr").
// A course file naming any other file as its track or replay is loaded with that name dropped
// (logged), so that deleting a course never reaches the files of other courses or the player's
// setup. Tracks of older courses, name + ".qbct", are still the course's own: read, shown and
// deleted with it.
std::string courseTrackFileName(const std::string& name);
std::string courseOldTrackFileName(const std::string& name);
// Whether fileName is the course's track under its name or the older one.
bool isCourseTrackFileName(const std::string& course, const std::string& fileName);
std::string courseReplayFileName(const std::string& name);
// Writes the record to "userdata/" + courseFileName(course_name) (temporary file, then rename;
// creates "userdata/" when missing). False on failure or when course_name is not a safe name.
bool writeCourseFile(const CourseStruct& course);
// Prints "Filename :" and the name, then reads "userdata/" + fileName into course. False
// (course untouched) when the file is missing, damaged, oversized or beyond the limits, or
// fileName is not a safe name. A track or replay name that is not the course's own is emptied.
bool readCourseFile(const std::string& fileName, CourseStruct& course);
// The same checks on the file at path (a course downloaded into a temporary file); prints
// nothing on success.
bool readCourseFileAt(const std::string& path, CourseStruct& course);
// The folder of course files, relative to the working directory ("userdata/").
std::string courseDirectory();
