/*
 * Books a finished run: it works out the height ridden, builds the texts of the end display, adds
 * to the rider's totals, and stores the result in a course. recordChallengeResult updates a course
 * that already exists, while createRunCourse makes a new one from the run. Both write the track
 * file before the course, and both treat a failed file write as something to log, not as a reason
 * to stop.
 */
#include "game/RunBooking.h"

#include "data/Course.h"
#include "data/CourseIO.h"
#include "data/GameInfo.h"
#include "mesh/MeshConfigObject.h"
#include "net/NetClient.h"
#include "services/ArchiveFile.h"
#include "services/DataDirectory.h"
#include "terrain/SnowTrack.h"
#include "utils/Log.h"

#include <cstdio>
#include <memory>

namespace {

const char* const kUserData = "userdata/";
const char* const kTrackExtension = ".trl";
// The comparison is strict: 100 metres shows no statistics, 101 does.
constexpr int kStatisticsAbove = 100;
constexpr int kFreeRideCourse = 7;

void writeCourse(Course& course)
{
    if (!course.write())
        logMessage(LOG_ERROR, "Course %s could not be written", course.course_name.c_str());
}

// The text must be longer than the ending, so a bare ".trl" with no name before it does not pass.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Only the translation, elements 12 to 14, is set; the rest stays as a new Matrix4 has it.
Matrix4 buoyAt(const Point3D& at)
{
    Matrix4 m;
    m.m[12] = at.x;
    m.m[13] = at.y;
    m.m[14] = at.z;
    return m;
}

// The track's file bytes, as SnowTrack::save writes them.
bool trackBytes(const SnowTrack& track, std::string& bytes)
{
    // The smart pointer closes the temporary file on every way out, and a file from tmpfile is
    // deleted when it is closed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file || !track.save(file.get()))
        return false;
    // After the save the write position is the file's length. ftell gives -1 on failure, which
    // must be caught before the value becomes an unsigned size.
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<size_t>(size));
    // An empty track counts as success without a read; otherwise the full length has to come back.
    return size == 0 || std::fread(&bytes[0], 1, bytes.size(), file.get()) == bytes.size();
}

} // namespace

// The drop from start to last position, cut towards zero: from 1500.9 down to 1200.2 gives 300. It
// is negative when the run ends above its start.
int runHeightMetres(const FreerideGameInfo& run)
{
    return static_cast<int>(run.startPosition_.y - run.lastPosition_.y);
}

// Shows minutes and whole seconds, without the hundredths: 125400 ms becomes "Time: 2 min 5 sec".
std::string runTimeLine(int runTimeMs)
{
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    splitMilliseconds(static_cast<unsigned>(runTimeMs), hours, minutes, seconds, hundredths);
    return "Time: " + std::to_string(minutes) + " min " + std::to_string(seconds) + " sec";
}

// A record of -1 means there is no challenge, and such a run counts as won. In a challenge a tie
// loses: 300 metres against a record of 300 is "YOU LOST", 301 is a new highscore. Submitting is
// offered only when online, and never after a lost challenge.
EndOfRunDisplay endOfRunDisplay(int heightMetres, int runTimeMs, int score, int record, const std::string& bestPlayer,
                                bool online)
{
    EndOfRunDisplay d;
    d.challenge = record != -1;
    d.won = !d.challenge || heightMetres > record;
    const std::string h = std::to_string(heightMetres);
    const std::string r = std::to_string(record);
    if (!d.challenge) {
        d.statistics = heightMetres > kStatisticsAbove;
        if (d.statistics) {
            d.headline = "First Descent Successful";
            d.lines[0] = "Statistics:";
            d.lines[1] = "Heightmeters: " + h;
            d.lines[2] = runTimeLine(runTimeMs);
            d.lines[3] = "Score: " + std::to_string(score);
            d.submitEnabled = online;
            d.overlay = 5;
        }
        // A free run of 100 metres or less leaves with the headline, lines and overlay at their
        // defaults.
        return d;
    }
    // In a challenge this flag does not hold back the texts; they are filled in for short runs
    // too.
    d.statistics = heightMetres > kStatisticsAbove;
    if (d.won) {
        d.headline = "NEW HIGHSCORE";
        d.lines[1] = "New Record: " + h + " Heightmeters";
        d.lines[2] = "Old Record was " + r + " by " + bestPlayer;
        d.submitEnabled = online;
        d.overlay = 3;
    } else {
        d.headline = "YOU LOST";
        d.lines[1] = "Current record is " + r + " by " + bestPlayer;
        d.lines[2] = "Your try is " + h + " Heightmeters";
        d.overlay = 4;
    }
    return d;
}

// Adds to the stored totals, so it must be called once per run; a second call would count the run
// twice.
void bookRunTotals(MeshConfigObject& rider, int heightMetres, int runTimeMs)
{
    rider.SetTotalHightmeters(rider.GetTotalHightmeters() + heightMetres);
    rider.SetTotalTimePlayed(rider.GetTotalTimePlayed() + runTimeMs);
}

bool writeTrackFile(const SnowTrack& track, const std::string& fileName)
{
    // The name may come with a course from the network: it must stay a plain file in userdata.
    if (!isSafeDataName(fileName) || !endsWith(fileName, kTrackExtension)) {
        logMessage(LOG_WARNING, "Track file name refused, the track is not written: %s", fileName.c_str());
        return false;
    }
    const std::string path = kUserData + fileName;
    std::string bytes;
    // The bytes are made in full before the target is touched, so a track that fails to save
    // leaves an existing file as it was.
    if (!trackBytes(track, bytes) || !archivefile::writeBytes(path, bytes)) {
        logMessage(LOG_ERROR, "Track file %s could not be written", path.c_str());
        return false;
    }
    return true;
}

// Returns false only when the course is not found. A failed track or course write is logged and
// still returns true.
bool recordChallengeResult(CourseIO& courses, const std::string& courseName, const std::string& riderName,
                           int heightMetres, int runTimeMs, const SnowTrack* track)
{
    Course* course = courses.findCourse(courseName);
    const int index = courses.findCourseIndex(courseName);
    logMessage(LOG_DEBUG, "START OVERWRITE ");
    if (!course || index == -1) {
        logMessage(LOG_PROGRESS, "NO WRITE COURSE: %s", courseName.c_str());
        return false;
    }
    // Height, name and time change together and only for a strictly greater height, so the first
    // rider to reach a height keeps the record. The highscore list below gets the run either way.
    if (course->height_diff < static_cast<float>(heightMetres)) {
        course->height_diff = static_cast<float>(heightMetres);
        course->best_playername = riderName;
        course->best_time = runTimeMs;
    }
    course->insertHighscore(riderName, runTimeMs, heightMetres);
    if (track)
        writeTrackFile(*track, course->track_filename);
    logMessage(LOG_PROGRESS, "WRITE COURSE: %s", course->course_name.c_str());
    writeCourse(*course);
    return true;
}

// Returns the index from createCourse even when no course is found under it; nothing is booked or
// uploaded then. Without a track the course is still made, just with an empty track name.
int createRunCourse(CourseIO& courses, MeshConfigObject& rider, const std::string& riderName,
                    const FreerideGameInfo& run, const SnowTrack* track, NetClient* net)
{
    const std::string name = rider.MakeUniqueName();
    const int index = courses.createCourse(name);
    Course* course = courses.getCourse(index);
    if (!course)
        return index;
    const int height = runHeightMetres(run);
    course->course_type = kFreeRideCourse;
    course->best_playername = riderName;
    course->height_diff = static_cast<float>(height);
    course->course_length = -1.0f;
    course->best_time = run.runTime_;
    course->total_runs = 1;
    course->insertHighscore(riderName, run.runTime_, height);
    course->setPrivate();
    course->rating = -1;
    course->track_filename.clear();
    course->replay_filename.clear();
    // The start and finish buoys go into the world without a race line between them: a free run
    // did not go straight from one to the other (its way is the rider's track), and a line laid
    // straight up the mountain from the rider's feet covered the view in a flat blue band.
    course->addBuoy(buoyAt(run.startPosition_), 0.0f);
    course->addBuoy(buoyAt(run.lastPosition_), 0.0f);
    if (track) {
        logMessage(LOG_DEBUG, "BOARD TRAIL ID");
        // The course names its track, so that it is shown with the course and travels with it.
        const std::string fileName = courseTrackFileName(course->course_name);
        // The name is set only after the file has been written, so a course never names a track
        // that failed to save.
        if (writeTrackFile(*track, fileName))
            course->track_filename = fileName;
    }
    // Written after the last change to the course, so that the file holds the buoys and the track
    // name, and before the upload starts.
    writeCourse(*course);
    if (net)
        net->startUploadCourse(index);
    return index;
}
