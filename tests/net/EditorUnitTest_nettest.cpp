// The editor's self-test of the course library and the online client, against the reference
// service: its limits, its step lines, the buoys and highscores it makes and the transfers.
#include "NetClientFixture.h"

#include "data/Course.h"
#include "net/EditorUnitTest.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

using nettest::CapturedOutput;
using nettest::NetClientFixture;

namespace {

// Standard input from /dev/null while it lives (a test run from a terminal would otherwise
// wait there for a key).
class NoConsole {
  public:
    NoConsole() : saved_(::dup(STDIN_FILENO))
    {
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, STDIN_FILENO);
        ::close(none);
    }
    ~NoConsole()
    {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

  private:
    int saved_;
};

struct EditorUnitTestTest : NetClientFixture {
    NoConsole noConsole;

    // The texts of the harness's log lines, without prefix and time stamp.
    static std::vector<std::string> steps(const std::string& out)
    {
        std::vector<std::string> texts;
        std::istringstream in(out);
        std::string line;
        const std::string prefix = "UNIT TEST EDITOR: ";
        while (std::getline(in, line)) {
            const std::size_t at = line.find(prefix);
            if (at == std::string::npos)
                continue;
            const std::size_t space = line.find(' ', at + prefix.size());
            texts.push_back(line.substr(space + 1));
        }
        return texts;
    }
};

struct LimitCase {
    int courses, highscores, buoys, players;
    const char* line;
};

TEST_F(EditorUnitTestTest, BrokenLimitLogsOneLineAndCreatesNothing)
{
    const LimitCase cases[] = {
        {301, 0, 0, 0, "Max Number Of Courses Exceeded "},
        {0, 0, 0, 10000, "Max Number Of Virtual Players Exceeded"},
        {0, 201, 0, 0, "Max Number Of High Scores Exceeded"},
        {0, 0, 21, 0, "Max Number Of Buoys Exceeded"},
        // Several broken: the courses are checked first.
        {301, 201, 21, 10000, "Max Number Of Courses Exceeded "},
    };
    EditorUnitTest harness(library.get());
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.line);
        CapturedOutput out;
        EXPECT_FALSE(harness.run(c.courses, c.highscores, c.buoys, c.players, "overandover_edi"));
        EXPECT_EQ(steps(out.out()), std::vector<std::string>{c.line});
        EXPECT_EQ(library->getNumLocalCourses(), 0);
    }
}

TEST_F(EditorUnitTestTest, NoCoursesRunsEveryStepEmpty)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    EditorUnitTest harness(library.get(), client.get());
    CapturedOutput out;
    // Standard input is no terminal: the wait before the download goes on at once.
    // One highscore round of one player: its start line is written, with no course to play.
    EXPECT_TRUE(harness.run(0, 1, 5, 1, "overandover_edi"));
    const std::vector<std::string> expected{"Create Courses Start",
                                            "Create Courses Stop",
                                            "Analyse All Courses Start",
                                            "Analyse All Courses Stop",
                                            "Show All Courses Start",
                                            "Show All Courses Stop",
                                            "Hide All Courses Start",
                                            "Hide All Courses Stop",
                                            "Write All Courses To Disk Start",
                                            "Write All Courses To Disk Stop",
                                            "Straight Virtual Play Start",
                                            "Straight Virtual Play 0with playerVirtualPlayer0started",
                                            "Straight Virtual Play Stop",
                                            "Write All Courses To Disk Start",
                                            "Write All Courses To Disk Stop",
                                            "NetClientIOTest Start",
                                            "NetClientIOTest Play Stop",
                                            "NetClientIOTest Start",
                                            "Number Of Available Courses must agree!!!!!",
                                            "NetClientIOTest Play Stop",
                                            "Unit Test Editor Succeeded Gracefully"};
    EXPECT_EQ(steps(out.out()), expected);
    EXPECT_EQ(library->getNumLocalCourses(), 0);
    // The course list was still asked for.
    EXPECT_EQ(countInLog("Server.getAvailableCourseFiles"), 1);
}

TEST_F(EditorUnitTestTest, CoursesGetBuoysHighscoresAndReachTheService)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    EditorUnitTest harness(library.get(), client.get());
    const int highscores = 3;
    {
        CapturedOutput out;
        ASSERT_TRUE(harness.run(2, highscores, 3, 2, "overandover_edi"));
        EXPECT_EQ(steps(out.out()).back(), "Unit Test Editor Succeeded Gracefully");
    }
    ASSERT_EQ(library->getNumLocalCourses(), 2);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Course* course = library->getCourse(harness.firstCourse() + k);
        ASSERT_NE(course, nullptr);
        EXPECT_EQ(course->course_name.rfind("overandover_edi_EUT_" + std::to_string(k) + "_", 0), 0u);
        // Each course one step further along x; every course's buoys from z = 745 on.
        for (int j = 0; j < 3; ++j) {
            const Matrix4 m = library->getBuoyMatrixByName(course->course_name, j);
            EXPECT_FLOAT_EQ(m.m[12], -696.f + 15.f * k);
            EXPECT_FLOAT_EQ(m.m[13], 40.f);
            EXPECT_FLOAT_EQ(m.m[14], 745.f + 15.f * j);
        }
        // Highscore h of player p: h + p + 10000 k and (highscores - h - p) + 10000 k.
        int found = 0;
        for (const HighscoreStruct& e : course->highscores.getEntries()) {
            const int p = e.userid == "VirtualPlayer1" ? 1 : 0;
            const int h = e.millisec - p - 10000 * k;
            EXPECT_GE(h, 0);
            EXPECT_LT(h, highscores);
            EXPECT_EQ(e.points, highscores - h - p + 10000 * k) << e.userid;
            ++found;
        }
        EXPECT_EQ(found, highscores * 2);
        EXPECT_TRUE(std::filesystem::exists("userdata/" + course->course_name + ".qbc"));
    }
    // Both uploaded: the service lists them beside its three seeded courses.
    std::vector<CourseStruct> listed;
    CapturedOutput quiet;
    client->serverInterface().getAvailableCourseFiles(listed, server.sessionKey(), 1);
    int ours = 0;
    for (const CourseStruct& c : listed)
        ours += c.course_name.rfind("overandover_edi_EUT_", 0) == 0;
    EXPECT_EQ(ours, 2);
}

} // namespace
