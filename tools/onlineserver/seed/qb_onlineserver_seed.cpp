// Writes the courses a local online service starts with: three public courses on the default
// world "test7" (a buoy race, a trick course and a free ride) with highscores, as course files in
// OUT/userdata/ plus OUT/seed.json, the upload record and highscore list of each, which
// seed_store.py puts into a service's store.
//
//   qb_onlineserver_seed OUT
//
// The course files are written by the game's own course writer, so the service hands out files
// the game reads. Riders and course names are invented.
#include "data/CourseStruct.h"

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

struct SeedCourse {
    const char* name;
    int type; // 2 buoy race (by time), 3 trick course (by points), 7 free ride
    int rating;
    float heightDiff;
    float length;
    std::vector<SeedBuoy> buoys;
    std::vector<SeedScore> scores;
};

// Fixed seconds since 1970 for the stored names and birth days, so every seeding is the same.
constexpr long long kSeedBirthDay = 1700000000;
constexpr const char* kWorld = "test7";
constexpr int kBuoyRace = 2;
constexpr int kTrickCourse = 3;
constexpr int kFreeRide = 7;

const std::vector<SeedCourse>& seedCourses()
{
    static const std::vector<SeedCourse> courses = {
        {"Glacier Gates_1700000000",
         kBuoyRace,
         4,
         310.0f,
         1450.0f,
         {{-420, 610, 380, 0}, {-380, 575, 460, 0.2f}, {-330, 540, 540, -0.1f}, {-300, 500, 640, 0}},
         {{"Alba Frost", 61250, 0}, {"Bram Kessel", 64800, 0}, {"Cora Lindqvist", 70110, 0}}},
        {"Cornice Tricks_1700000100",
         kTrickCourse,
         3,
         180.0f,
         820.0f,
         {{120, 540, -200, 0}, {160, 500, -120, 0}, {190, 470, -40, 0}},
         {{"Bram Kessel", 0, 14200}, {"Dara Nightjar", 0, 11950}, {"Alba Frost", 0, 9800}}},
        {"Summit Freeride_1700000200",
         kFreeRide,
         5,
         520.0f,
         -1.0f,
         {{0, 700, 0, 0}, {60, 180, 900, 0}},
         {{"Cora Lindqvist", 98000, 520}, {"Dara Nightjar", 91000, 470}}},
    };
    return courses;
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

bool writeSeedJson(const std::string& path)
{
    std::ofstream out(path, std::ios::trunc);
    out << "[\n";
    bool first = true;
    for (const SeedCourse& c : seedCourses()) {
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: qb_onlineserver_seed OUT\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (ec || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "qb_onlineserver_seed: cannot use %s\n", argv[1]);
        return 1;
    }
    for (const SeedCourse& c : seedCourses()) {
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
    if (!writeSeedJson("seed.json")) {
        std::fprintf(stderr, "qb_onlineserver_seed: cannot write seed.json\n");
        return 1;
    }
    return 0;
}
