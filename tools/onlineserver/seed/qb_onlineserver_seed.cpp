// Writes the courses a local online service starts with: three public courses on the default
// world "test7" (a buoy race, a trick course and a free ride) with highscores, as course files in
// OUT/userdata/ plus OUT/seed.json, the upload record and highscore list of each, which
// seed_store.py puts into a service's store.
//
//   qb_onlineserver_seed OUT [MEDIA]
//
// The buoys lie on the generated mountain: each course follows the steepest way down from one of
// its drop zones, every buoy standing at the ground's height. The field is read from the media
// generator's terrain cache in MEDIA (the game's media folder), else generated as the game does.
// The course files are written by the game's own course writer, so the service hands out files
// the game reads. Riders and course names are invented.
#include "GameMountain.h"
#include "WorldLayout.h"

#include "data/CourseStruct.h"
#include "data/TerrainStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/Terrain.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct SeedBuoy {
    float x, y, z, heading;
};

struct SeedScore {
    const char* rider;
    int millisec;
    int points;
};

// Where a course runs: down the way of a drop zone (0 the highest), buoys at these distances
// along the ground from the crest.
struct SeedLine {
    int zone;
    std::vector<float> along;
};

struct SeedCourse {
    const char* name;
    int type; // 2 buoy race (by time), 3 trick course (by points), 7 free ride
    int rating;
    bool measured; // the free ride has no course length
    SeedLine line;
    std::vector<SeedScore> scores;
    // Filled from the mountain.
    std::vector<SeedBuoy> buoys = {};
    float heightDiff = 0;
    float length = -1.0f;
};

// Fixed seconds since 1970 for the stored names and birth days, so every seeding is the same.
constexpr long long kSeedBirthDay = 1700000000;
constexpr const char* kWorld = "test7";
constexpr int kBuoyRace = 2;
constexpr int kTrickCourse = 3;
constexpr int kFreeRide = 7;
// Drop zones as the courses want them: crests above the lower third of the relief whose way down runs
// at least a kilometre without a hollow a board could not leave, 900 m apart.
constexpr int kZones = 3;
constexpr float kMinWay = 1000.0f;
constexpr float kMaxPit = 2.0f;
constexpr float kZoneSpacing = 900.0f;
constexpr float kOffCrest = 30.0f;
constexpr float kLowestShare = 0.3f;
constexpr float kHundredthsOfPi = 100.0f / 3.14159265f;

std::vector<SeedCourse> seedCourses()
{
    // Each course is filled where it lies in the list: GCC 12 at -O3 takes the vectors of braced
    // temporary courses for uninitialised memory when it destroys them.
    std::vector<SeedCourse> courses;
    courses.reserve(3);
    const auto add = [&courses](const char* name, int type, int rating, bool measured, int zone,
                                std::initializer_list<float> along, std::initializer_list<SeedScore> scores) {
        SeedCourse& c = courses.emplace_back();
        c.name = name;
        c.type = type;
        c.rating = rating;
        c.measured = measured;
        c.line.zone = zone;
        c.line.along = along;
        c.scores = scores;
    };
    add("Glacier Gates_1700000000", kBuoyRace, 4, true, 0, {150, 500, 850, 1200},
        {{"Alba Frost", 61250, 0}, {"Bram Kessel", 64800, 0}, {"Cora Lindqvist", 70110, 0}});
    add("Cornice Tricks_1700000100", kTrickCourse, 3, true, 1, {100, 450, 800},
        {{"Bram Kessel", 0, 14200}, {"Dara Nightjar", 0, 11950}, {"Alba Frost", 0, 9800}});
    add("Summit Freeride_1700000200", kFreeRide, 5, false, 0, {kOffCrest, 1e9f},
        {{"Cora Lindqvist", 98000, 520}, {"Dara Nightjar", 91000, 470}});
    return courses;
}

// The game's field of test7: the media generator's cache, else generated as the world manager
// generates it.
void loadMountain(const std::string& mediaDir, HeightField& field)
{
    field.setCellSize(Terrain::kCellSize);
    if (!mediaDir.empty() &&
        qb::terrain::readHeightFieldCache(field, qb::terrain::heightFieldCachePath(mediaDir, kWorld)) ==
            qb::terrain::CacheRead::Loaded)
        return;
    std::fprintf(stderr, "qb_onlineserver_seed: no terrain cache of %s, generating it\n", kWorld);
    TerrainStruct set;
    set.terrain_name = kWorld;
    setGameMountain(set);
    set.erosion.enabled = true;
    HeightFieldGenerator generator;
    generator.generate(field, set);
}

// Lays the course's buoys down its zone's way: each at the ground's height, turned along the way.
bool layCourse(const HeightField& field, const std::vector<mediagen::DropZone>& zones, SeedCourse& c)
{
    if (c.line.zone >= int(zones.size()))
        return false;
    const mediagen::DropZone& zone = zones[size_t(c.line.zone)];
    c.buoys.clear();
    float legs = 0;
    for (float d : c.line.along) {
        const auto [x, z] = mediagen::alongDescent(field, zone, d);
        const auto [ax, az] = mediagen::alongDescent(field, zone, d + 20.0f);
        const float heading = (ax == x && az == z) ? 0.0f : std::atan2(ax - x, az - z) * kHundredthsOfPi;
        if (!c.buoys.empty())
            legs += std::hypot(x - c.buoys.back().x, z - c.buoys.back().z);
        c.buoys.push_back({x, qb::survey::groundHeight(field, x, z), z, heading});
    }
    c.length = c.measured ? legs : -1.0f;
    c.heightDiff = c.buoys.front().y - c.buoys.back().y;
    return c.buoys.size() >= 2 && c.heightDiff > 0;
}

std::string jsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool writeSeedJson(const std::string& path, const std::vector<SeedCourse>& courses)
{
    std::ofstream out(path, std::ios::trunc);
    out << "[\n";
    bool first = true;
    for (const SeedCourse& c : courses) {
        const SeedBuoy& start = c.buoys.front();
        const SeedBuoy& finish = c.buoys.back();
        out << (first ? "" : ",\n") << " {\"course_name\": " << jsonText(c.name)
            << ", \"course_file\": " << jsonText(std::string("userdata/") + c.name + ".qbc")
            << ", \"first_x\": " << start.x << ", \"first_y\": " << start.y << ", \"first_z\": " << start.z
            << ", \"last_x\": " << finish.x << ", \"last_y\": " << finish.y << ", \"last_z\": " << finish.z
            << ", \"course_type\": " << c.type << ", \"rating\": " << c.rating << ", \"terrain_name\": \"" << kWorld
            << "\", \"best_playername\": " << jsonText(c.scores.front().rider)
            << ", \"best_time\": " << c.scores.front().millisec
            << ", \"track_filename\": \"\", \"replay_filename\": \"\", \"height_diff\": "
            << static_cast<int>(c.heightDiff) << ", \"course_length\": " << static_cast<int>(c.length)
            << ", \"total_runs\": " << c.scores.size() << ", \"rev_num\": 1"
            << ", \"unit\": \"" << (c.type == kBuoyRace ? "millisec" : "points") << "\", \"highscores\": [";
        for (std::size_t i = 0; i < c.scores.size(); ++i)
            out << (i ? ", " : "") << "[" << jsonText(c.scores[i].rider) << ", " << c.scores[i].millisec << ", "
                << c.scores[i].points << "]";
        out << "]}";
        first = false;
    }
    out << "\n]\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: qb_onlineserver_seed OUT [MEDIA]\n");
        return 2;
    }
    HeightField field(Terrain::kFieldSize, Terrain::kFieldSize);
    loadMountain(argc == 3 ? std::string(argv[2]) + "/" : std::string(), field);
    const mediagen::WorldLayout layout(field);
    const std::vector<mediagen::DropZone> zones =
        layout.dropZones(kZones, kMinWay, kMaxPit, kZoneSpacing, kOffCrest, kLowestShare);
    std::vector<SeedCourse> courses = seedCourses();
    for (SeedCourse& c : courses)
        if (!layCourse(field, zones, c)) {
            std::fprintf(stderr, "qb_onlineserver_seed: no way down for %s (%zu drop zones)\n", c.name, zones.size());
            return 1;
        }

    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (ec || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "qb_onlineserver_seed: cannot use %s\n", argv[1]);
        return 1;
    }
    for (const SeedCourse& c : courses) {
        CourseStruct course;
        course.course_name = c.name;
        course.terrain_name = kWorld;
        course.world_name = kWorld;
        course.birth_day = kSeedBirthDay;
        course.rev_num = 1;
        course.public_flag = 1;
        course.course_type = c.type;
        course.rating = c.rating;
        course.total_runs = static_cast<int>(c.scores.size());
        course.height_diff = c.heightDiff;
        course.course_length = c.length;
        course.best_playername = c.scores.front().rider;
        course.best_time = c.scores.front().millisec;
        course.buoys.setCourseName(c.name);
        for (const SeedBuoy& b : c.buoys)
            course.buoys.addBuoyAt(b.x, b.y, b.z, b.heading);
        course.num_buoys = course.buoys.getNumBuoys();
        for (const SeedScore& s : c.scores)
            course.highscores.insert(s.rider, s.millisec, s.points, course.num_buoys, c.type == kTrickCourse);
        course.num_highscores = course.highscores.getCount();
        // Read back through the game's reader: the service must never hand out a file the game refuses.
        CourseStruct check;
        if (!writeCourseFile(course) || !readCourseFile(courseFileName(c.name), check) ||
            check.course_name != course.course_name || check.buoys.getNumBuoys() != course.num_buoys) {
            std::fprintf(stderr, "qb_onlineserver_seed: cannot write %s\n", c.name);
            return 1;
        }
    }
    if (!writeSeedJson("seed.json", courses)) {
        std::fprintf(stderr, "qb_onlineserver_seed: cannot write seed.json\n");
        return 1;
    }
    return 0;
}
