// The course overview in the running game's base camp, over fixture courses in userdata/: F5
// opens the list and its action bar, a course is chosen with the mouse, "Show Highscores" shows
// its list, "Delete" removes its file, F5 closes everything, and the camp's "Exit" then ends the
// game at the first click. Screenshots for a person to look at.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using qbtest::e2e::onWindow;

constexpr double kOverviewLoadSeconds = 120.0;
// Where the overview's parts sit (the list dialog at 320, 20, its toggles above the list; its
// first row's centre; the action bar's two columns and rows under it) and the highscore list's
// area.
constexpr int kOverviewRowX = 400, kOverviewRowY = 98;
constexpr int kBarColumn1 = 555, kBarRow0 = 308, kBarColumn0 = 400, kBarRow1 = 333;
// The left margin of the action bar's second button, beside its text.
constexpr qbtest::e2e::ScreenArea kActionButtonEdge{484, 302, 10, 14};
constexpr int kListLeft = 320, kListTop = 20, kListWidth = 254, kListHeight = 272;
constexpr int kScoresLeft = 15, kScoresTop = 20, kScoresWidth = 300, kScoresHeight = 300;

void clickOnce(int x, int y)
{
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// The record naming the rider, the rider's file, and three race courses with highscores written
// by the course library's writer.
void prepare(const std::string& binDir)
{
    std::filesystem::create_directories(binDir + "/userdata");
    setupdata record;
    record.fullscreen = false;
    record.meshConfigName = "Ardent";
    record.worldName = "test7";
    ASSERT_TRUE(writeArchiveFile(binDir + "/userdata/setupdatab", record));
    MeshConfigManager riders(binDir + "/userdata/");
    riders.initCategories();
    MeshConfigObject config(riders.getCategoryCount());
    config.SetName("Ardent");
    ASSERT_TRUE(saveMeshConfigFile(binDir + "/userdata/Ardent.cfg", config));

    ASSERT_TRUE(qbtest::writeRaceCourses(binDir, {"Grathang", "Firnfeld", "Kammlinie"}));
}

int courseFiles(const std::string& binDir)
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(binDir + "/userdata"))
        n += entry.path().extension() == ".qbc" ? 1 : 0;
    return n;
}

} // namespace

TEST(CourseOverview, F5OpensTheCoursesAndTheirActionsInTheBaseCamp)
{
    qbtest::GameProcess game;
    prepare(game.binDir());
    ASSERT_EQ(courseFiles(game.binDir()), 3);
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kOverviewLoadSeconds)) << game.output();
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();

    onWindow("key --window %1 F5");
    qbtest::Picture overview;
    ASSERT_TRUE(qbtest::e2e::waitForWindowInArea("courses_e2e_overview.png", overview, kListLeft, kListTop, kListWidth,
                                                 kListHeight, 0.02, 30.0))
        << "the course list";
    const double listEdges = qbtest::edgeShare(overview, kListLeft, kListTop, kListWidth, kListHeight);
    std::printf("list edges %.3f\n", listEdges);
    EXPECT_GT(listEdges, 0.02) << "the course list";

    // The first course, then "Show Highscores" (second slot) for it.
    clickOnce(kOverviewRowX, kOverviewRowY);
    // The action bar fills with the course's actions on a later frame: its buttons' blue where its
    // empty panel showed the camp through.
    qbtest::e2e::pictureWhen(
        "courses_e2e_actions",
        [](const qbtest::Picture&, const qbtest::Picture& now) {
            double r = 0, g = 0, b = 0;
            return qbtest::e2e::meanColour(now, kActionButtonEdge, r, g, b) && r < 110 && b > r + 40;
        },
        30.0);
    clickOnce(kBarColumn1, kBarRow0);
    qbtest::Picture scores;
    ASSERT_TRUE(qbtest::e2e::waitForWindowInArea("courses_e2e_highscores.png", scores, kScoresLeft, kScoresTop,
                                                 kScoresWidth, kScoresHeight, 0.01, 30.0))
        << "the highscore list";
    const double scoreEdges = qbtest::edgeShare(scores, kScoresLeft, kScoresTop, kScoresWidth, kScoresHeight);
    std::printf("highscore edges %.3f\n", scoreEdges);
    EXPECT_GT(scoreEdges, 0.01) << "the highscore list";

    // "Delete" (third slot) removes the course's file; the list shows the others.
    clickOnce(kBarColumn0, kBarRow1);
    EXPECT_TRUE(qbtest::e2e::pollFor(
        "two course files left after Delete", [&] { return courseFiles(game.binDir()) == 2; }, 30.0))
        << game.output();
    EXPECT_EQ(courseFiles(game.binDir()), 2);

    // F5 closes the list, the bar and the highscores.
    onWindow("key --window %1 F5");
    EXPECT_TRUE(qbtest::e2e::waitForOutput(game, " Who is calling me ", 30.0)) << game.output();
    // The list leaves the picture on a later frame.
    qbtest::Picture closed;
    qbtest::e2e::waitForPicture(
        "courses_e2e_closed.png", closed,
        [listEdges](const qbtest::Picture& p) {
            return qbtest::edgeShare(p, kListLeft, kListTop, kListWidth, kListHeight) < listEdges;
        },
        30.0);
    ASSERT_GT(closed.width, 0);
    const double closedEdges = qbtest::edgeShare(closed, kListLeft, kListTop, kListWidth, kListHeight);
    std::printf("closed edges %.3f\n", closedEdges);
    EXPECT_LT(closedEdges, listEdges);

    // "Delete" hid its own button while the mouse still held it down: the camp takes the next
    // click all the same, and "Exit" ends the game at once.
    clickOnce(qbtest::e2e::kMenuX, qbtest::e2e::kExitY);
    EXPECT_EQ(game.wait(30.0), 0) << "one click on the camp's \"Exit\" after \"Delete\" did not end the game\n"
                                  << game.log();
}
