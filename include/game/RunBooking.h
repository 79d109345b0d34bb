#pragma once
// What the end of a free-ride run books and shows, apart from the state that drives it: the run's
// height metres, the statistics texts of a free run or a challenge, the rider's totals, the
// challenge's record in its course, the private course a free run becomes, and the rider's snow
// track written beside a course. Courses and tracks live in "userdata/" of the working
// directory. Main thread only.

#include <string>

class CourseIO;
class FreerideGameInfo;
class MeshConfigObject;
class NetClient;
class SnowTrack;

// The height metres of a run: start height - last height, truncated.
int runHeightMetres(const FreerideGameInfo& run);

// "Time: <minutes> min <seconds> sec"; whole hours are not shown.
std::string runTimeLine(int runTimeMs);

// What the end of run shows.
struct EndOfRunDisplay {
    bool challenge = false;
    // A free run is always won; a challenge with strictly more height metres than the record.
    bool won = false;
    // The statistics screen comes up (a free run of more than 100 height metres, or a challenge).
    bool statistics = false;
    bool submitEnabled = false;
    // The overlay faded in: 5 first descent, 3 new highscore, 4 lost; -1 none.
    int overlay = -1;
    std::string headline;
    std::string lines[4];
};

// The display of a run of `heightMetres`; record is the challenge course's height metres (-1 in
// free ride), bestPlayer its holder, online whether the network client is online.
EndOfRunDisplay endOfRunDisplay(int heightMetres, int runTimeMs, int score, int record, const std::string& bestPlayer,
                                bool online);

// The rider's totals grow by the run: height metres and milliseconds played.
void bookRunTotals(MeshConfigObject& rider, int heightMetres, int runTimeMs);

// Writes the track to "userdata/" + fileName through a temporary file and a rename (a failure
// keeps the old file). fileName must be a safe data name ending in ".trl"; anything else is
// refused with a log line and nothing is written.
bool writeTrackFile(const SnowTrack& track, const std::string& fileName);

// A won challenge enters the course of that name: when its record is below the run's height
// metres it takes the run's height, player and time; the highscore is inserted, the track (when
// given) written under the course's track file name, and the course rewritten ("WRITE COURSE:
// <name>"). A course not held locally is left alone ("NO WRITE COURSE: <name>"). True when a
// course was written.
bool recordChallengeResult(CourseIO& courses, const std::string& courseName, const std::string& riderName,
                           int heightMetres, int runTimeMs, const SnowTrack* track);

// A free run becomes a new private free-ride course "<player>_<counter>_<seconds>" with a start
// buoy at the run's start and a finish buoy at its last position (no race line between them: the
// run's way is its track), the rider's highscore and track (written as "<course name>.trl" and
// named in the course), written and handed to the network client for upload. Returns the
// course's index, or -1.
int createRunCourse(CourseIO& courses, MeshConfigObject& rider, const std::string& riderName,
                    const FreerideGameInfo& run, const SnowTrack* track, NetClient* net);
