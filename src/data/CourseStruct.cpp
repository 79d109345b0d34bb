/*
 * Derives the file names that belong to a course and reads and writes its record as an archive
 * file. Writing goes by the course name, reading by a given file name or a full path, and both
 * readers pass the same check to the archive reader. That check refuses records that exceed the
 * limits, but repairs a foreign track or replay name and a wrong buoy count. The name helpers are
 * shared with the code that deletes and renames, so a changed ending affects all of them.
 */
#include "data/CourseStruct.h"

#include "services/ArchiveFile.h"
#include "services/DataDirectory.h"
#include "utils/Log.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {
// A full course (10 buoys, 11 bonuses, 100 highscores, a few hundred assets) is a few tens of
// kilobytes.
constexpr std::size_t kMaxCourseFileBytes = 4u << 20;

bool checkAssets(const AssetObjectManager& assets, std::string& why)
{
    // The cast to an unsigned type also catches a negative count, which becomes a very large
    // number and is refused.
    if (static_cast<std::size_t>(assets.getNumAssets()) > kMaxAssets) {
        why = "too many assets";
        return false;
    }
    for (int i = 0; i < assets.getNumAssets(); ++i) {
        if (static_cast<std::size_t>(assets.getAsset(i).getNumParams()) > kMaxAssetParams) {
            why = "too many asset parameters";
            return false;
        }
    }
    return true;
}

// A course file may name only its own track and replay files: deleting the course deletes them.
void dropForeignFileName(const CourseStruct& c, std::string& fileName, const std::string& own, const char* kind)
{
    if (fileName.empty() || fileName == own)
        return;
    logMessage(LOG_WARNING, "Course %s names \"%s\" as its %s file, which is not its own (%s); the name is dropped",
               c.course_name.c_str(), fileName.c_str(), kind, own.c_str());
    fileName.clear();
}

// May change the record, which is why it is not const. A false result comes with the reason in
// why; file names and the buoy count are put right with a warning, and the course is still
// accepted.
bool checkCourse(CourseStruct& c, std::string& why)
{
    if (static_cast<std::size_t>(c.buoys.getNumBuoys()) > kMaxCourseBuoys) {
        why = "too many buoys";
        return false;
    }
    if (static_cast<std::size_t>(c.bonuses.getNumBonuses()) > kMaxCourseBonuses) {
        why = "too many bonuses";
        return false;
    }
    if (static_cast<std::size_t>(c.highscores.getCount()) > kMaxCourseHighscores) {
        why = "too many highscores";
        return false;
    }
    if (!checkAssets(c.assets, why))
        return false;
    for (const std::string* name : {&c.course_name, &c.terrain_name, &c.world_name}) {
        if (name->size() > kMaxDataNameLength) {
            why = "name too long";
            return false;
        }
    }
    for (const std::string* text : {&c.replay_filename, &c.track_filename, &c.best_playername}) {
        if (text->size() > kMaxCourseText) {
            why = "text too long";
            return false;
        }
    }
    for (const BuoyStruct& b : c.buoys.getBuoys()) {
        if (b.entity_name.size() > kMaxCourseText) {
            why = "buoy name too long";
            return false;
        }
    }
    for (const HighscoreStruct& h : c.highscores) {
        if (h.userid.size() > kMaxCourseText) {
            why = "player name too long";
            return false;
        }
    }
    // Either track ending is kept. For course "Run", "Run.trl" and "Run.qbct" stay, while
    // "Other.trl" is cleared.
    if (!isCourseTrackFileName(c.course_name, c.track_filename))
        dropForeignFileName(c, c.track_filename, courseTrackFileName(c.course_name), "track");
    dropForeignFileName(c, c.replay_filename, courseReplayFileName(c.course_name), "replay");
    // The buoy count is derived from the list; the course places buoy 0 by it, so a count
    // that disagrees with the list would point at buoys that do not exist.
    if (c.num_buoys != c.buoys.getNumBuoys()) {
        logMessage(LOG_WARNING, "Course %s: buoy count %d corrected to %d", c.course_name.c_str(), c.num_buoys,
                   c.buoys.getNumBuoys());
        c.num_buoys = c.buoys.getNumBuoys();
    }
    return true;
}
} // namespace

void CourseStruct::printVersion(unsigned int version)
{
    logOutput(LOG_DEBUG, " CourseStruct Version Number: %u\n", version);
}

std::string courseFileName(const std::string& name)
{
    return name + ".qbc";
}

std::string courseTrackFileName(const std::string& name)
{
    return name + ".trl";
}

std::string courseOldTrackFileName(const std::string& name)
{
    return name + ".qbct";
}

bool isCourseTrackFileName(const std::string& course, const std::string& fileName)
{
    return fileName == courseTrackFileName(course) || fileName == courseOldTrackFileName(course);
}

std::string courseReplayFileName(const std::string& name)
{
    return name + ".qbr";
}

// Relative to the working directory. The closing slash is needed, because callers append the file
// name directly.
std::string courseDirectory()
{
    return "userdata/";
}

bool writeCourseFile(const CourseStruct& course)
{
    // The empty name is tested separately because the checked string is then ".qbc" and no longer
    // empty.
    if (!isSafeDataName(courseFileName(course.course_name)) || course.course_name.empty()) {
        logMessage(LOG_ERROR, "Course not written: \"%s\" is not a usable file name", course.course_name.c_str());
        return false;
    }
    std::error_code ec; // an existing folder is fine; a real failure shows at the write
    std::filesystem::create_directory(courseDirectory(), ec);
    return writeArchiveFile(courseDirectory() + courseFileName(course.course_name), course);
}

bool readCourseFile(const std::string& fileName, CourseStruct& course)
{
    logOutput(LOG_DEBUG, "Filename :%s\n", fileName.c_str());
    // Checked before the name is joined to the folder, so a refused name never reaches the disk.
    if (!isSafeDataName(fileName)) {
        logMessage(LOG_ERROR, "Course not read: \"%s\" is not a usable file name", fileName.c_str());
        return false;
    }
    // The size limit works out at 4 x 1048576 = 4194304 bytes, far above what a full course needs.
    return readArchiveFile<CourseStruct>(courseDirectory() + fileName, course, kMaxCourseFileBytes, checkCourse);
}

// Takes the path as it is, without the name check or the user-data folder of readCourseFile(). The
// caller answers for where it points; the content is checked in the same way.
bool readCourseFileAt(const std::string& path, CourseStruct& course)
{
    return readArchiveFile<CourseStruct>(path, course, kMaxCourseFileBytes, checkCourse);
}
