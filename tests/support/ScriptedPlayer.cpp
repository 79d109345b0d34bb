/*
 * Prepares the userdata folder a game reads, using the game's own record types and writers. The
 * two player functions share one path that writes the setup record first and the rider file
 * second, and they differ in the control layout. Race courses go through a writer bound to the
 * working directory, which is therefore switched for the time of the writing.
 */
#include "support/ScriptedPlayer.h"

#include "data/CourseStruct.h"
#include "mesh/MeshConfigObject.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include "support/GameProcess.h"
#include "support/InputFakes.h"

#include <filesystem>

namespace qbtest {

namespace {
constexpr int kRiderCategories = 12;

bool writePlayer(const GameProcess& game, int base, bool particles, bool keyboard)
{
    const std::string userdata = game.binDir() + "/userdata";
    std::error_code ec;
    std::filesystem::create_directories(userdata, ec);
    setupdata record;
    record.fullscreen = false;
    // The record names the rider and the file below is called after the same constant, so the two
    // must stay in step: "Tester" here means userdata/Tester.cfg.
    record.meshConfigName = kScriptedRider;
    // A new record holds the mouse's bindings; in keyboard mode they would leave the arrows and the
    // brake key without an action.
    if (keyboard)
        useKeyboardLayout(record);
    record.particlesEnabled = particles;
    if (!writeArchiveFile(userdata + "/setupdatab", record))
        return false;
    return writeRiderFile(userdata + "/" + kScriptedRider + ".cfg", kScriptedRider, base, {4, 5, 6, 7, 8});
}
} // namespace

bool writeScriptedPlayer(const GameProcess& game, int base, bool particles)
{
    return writePlayer(game, base, particles, true);
}

bool writeMousePlayer(const GameProcess& game)
{
    return writePlayer(game, 0, true, false);
}

bool writeRiderFile(const std::string& path, const std::string& name, int base, const std::vector<int>& lessons)
{
    MeshConfigObject rider(kRiderCategories);
    rider.SetName(name);
    rider.SetCurrentHelibase(base);
    for (int lesson : lessons)
        rider.AddLearnedLesson(lesson);
    return saveMeshConfigFile(path, rider);
}

// The working directory belongs to the whole process, so nothing else may rely on relative paths
// while this runs. An empty list of names writes nothing and returns true.
bool writeRaceCourses(const std::string& binDir, const std::vector<std::string>& names)
{
    std::error_code ec;
    std::filesystem::create_directories(binDir + "/userdata", ec);
    const std::filesystem::path previous = std::filesystem::current_path(ec);
    std::filesystem::current_path(binDir, ec); // the writer writes into "userdata/"
    // Each call overwrites ec, so this tests the change of directory alone; when that failed there
    // is nothing to restore.
    if (ec)
        return false;
    bool written = true;
    for (const std::string& name : names) {
        CourseStruct c;
        c.course_name = name;
        c.terrain_name = "test7";
        c.world_name = "test7";
        c.course_type = 4; // a free race
        c.buoys.setCourseName(name);
        c.buoys.addBuoyAt(0, 0, 0, 0);
        // The counts are set by hand and must match what was added: one buoy here, two highscores
        // below.
        c.num_buoys = 1;
        c.highscores.insert("Ann", 83450, 0, 1, false);
        c.highscores.insert("Bo", 91230, 0, 1, false);
        c.num_highscores = 2;
        // The writer stands left of the && so that the remaining courses are still written after
        // one has failed.
        written = writeCourseFile(c) && written;
    }
    std::filesystem::current_path(previous, ec);
    return written;
}

} // namespace qbtest
