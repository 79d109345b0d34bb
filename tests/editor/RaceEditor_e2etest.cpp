// The race editor in the running program: started straight into the editor with one course of
// the world in userdata/, the race editor loads it as a local course on entry (its start buoy
// stands in the world) and the program ends normally when its window is closed.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/WindowClose.h"

#include "data/CourseStruct.h"
#include "ui/launcher/SetupClient.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <chrono>
#include <thread>

#include <unistd.h>

namespace {

using qbtest::e2e::waitForOutput;

const char* const kRaceGamePattern = "Quelby Rider - ";
constexpr double kRaceLoadSeconds = 180.0;

// A course of the launcher's world with three buoys, written into the game's userdata/.
bool writeFixtureCourse(const std::string& binDir, const std::string& name)
{
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::create_directories(binDir + "/userdata");
    if (::chdir(binDir.c_str()) != 0)
        return false;
    CourseStruct course;
    course.course_name = name;
    course.terrain_name = SetupClient::kWorldName;
    course.course_type = 2;
    course.buoys.setCourseName(name);
    for (int i = 0; i < 3; ++i)
        course.buoys.addBuoyAt(1000.0f + 20.0f * i, 0.0f, 1000.0f + 20.0f * i, 0.0f);
    course.num_buoys = 3;
    const bool written = writeCourseFile(course);
    return ::chdir(previous.c_str()) == 0 && written;
}

} // namespace

TEST(RaceEditor, EnteringTheEditorLoadsTheLocalCoursesOfUserdata)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(writeFixtureCourse(game.binDir(), "Fixture_1700000000"));
    ASSERT_TRUE(game.start({}, {"--state", "Editor"})) << game.output();
    ASSERT_TRUE(game.waitForLog("GameStateManager::entering state: Editor", kRaceLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForOutput(game, "Race editor: 1 local courses loaded\n", kRaceLoadSeconds)) << game.output();
    ASSERT_TRUE(waitForOutput(game, "DROP GUARD ENABLED\n", kRaceLoadSeconds)) << game.output();
    const std::string out = game.output();
    EXPECT_NE(out.find("Filename :"), std::string::npos) << "the course file was read";
    EXPECT_EQ(out.find("COURSE IO ERROR"), std::string::npos) << out;
    ASSERT_TRUE(qbtest::closeGameWindows(kRaceGamePattern));
    const int status = game.wait(30.0);
    if (status == -1)
        game.kill();
    EXPECT_EQ(status, 0) << game.output();
    EXPECT_TRUE(std::filesystem::exists(game.binDir() + "/userdata/Fixture_1700000000.qbc"))
        << "entering and leaving the editor keeps the user's course";
}
