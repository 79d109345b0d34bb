// The drop-point screens in the running program. A course file written into the game's userdata/
// (on the default world "test7", its start buoy on the snow below the scouting helicopter)
// is placed when the world loads; the scripted player's flight then shows the lift-off's progress
// report with "LET'S GO" after 6 s, the scout's two panels with the course's label over its start
// buoy, F4 the time and weather window, the drop-point panel under the pointer and the fly-to
// question for a chosen point.
// Pictures: scout_screens_e2e_<stage>.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "data/CourseStruct.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace qbtest::e2e;

namespace {

constexpr const char* kCourse = "Lawinenhang";
// Snow by the camp of base 0 in the default world, below the hovering helicopter: whichever way
// it turns, the scout's view keeps it near the middle of the screen.
constexpr float kBuoyX = -2660.0f, kBuoyY = 461.4f, kBuoyZ = 2072.0f;
// The progress report's "LET'S GO" on the 800 x 600 screen, the report's window and a row of its
// navy without text.
constexpr int kLetsGoX = 250, kLetsGoY = 473;
constexpr ScreenArea kReport{100, 105, 600, 390}, kReportRow{110, 140, 180, 10};

// The scout's line for the pointer at a point of the 800 x 600 window.
std::string pointerLine(const ScreenPoint& p)
{
    char text[64];
    std::snprintf(text, sizeof text, "SelectDropPoint_Scout: pointer at %.4f %.4f", p.x / 800.0, p.y / 600.0);
    return text;
}

// Whether the scout's last judged pointer position is the point.
bool pointerJudgedAt(const qbtest::GameProcess& game, const ScreenPoint& p)
{
    const std::string out = game.output();
    const std::size_t at = out.rfind("SelectDropPoint_Scout: pointer at ");
    return at != std::string::npos && out.compare(at, pointerLine(p).size(), pointerLine(p)) == 0;
}

// A free-ride course of two buoys with one highscore, written by the course library's writer
// into the game's userdata/.
void writeCourse(const std::string& binDir)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(binDir); // the writer writes into "userdata/"
    CourseStruct c;
    c.course_name = kCourse;
    c.terrain_name = "test7";
    c.world_name = "test7";
    c.course_type = 4;
    c.buoys.setCourseName(kCourse);
    c.buoys.addBuoyAt(kBuoyX, kBuoyY, kBuoyZ, 0);
    c.buoys.addBuoyAt(kBuoyX + 20.0f, kBuoyY - 15.0f, kBuoyZ + 40.0f, 0);
    c.num_buoys = 2;
    c.best_playername = "Rider7";
    c.height_diff = 212.0f;
    c.highscores.insert("Rider7", 83450, 0, 1, false);
    c.num_highscores = 1;
    EXPECT_TRUE(writeCourseFile(c));
    std::filesystem::current_path(previous);
}

// The share of a rectangle's pixels that differ clearly between two pictures of the same size.
double changedIn(const qbtest::Picture& a, const qbtest::Picture& b, int x0, int y0, int x1, int y1)
{
    int changed = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            int sum = 0;
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a.at(x, y)[c]) - int(b.at(x, y)[c]));
            changed += sum > 60;
        }
    return all ? double(changed) / all : 0.0;
}

} // namespace

TEST(ScoutScreens, TheFlightShowsItsPanelsTheCourseLabelAndTheTimeWindow)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    writeCourse(game.binDir());
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(reachCamp(game));
    // The world load placed the course's start buoy, its beam off, its label hidden.
    const std::string beamOff = std::string("Try to switch beam onoff 0 buoy") + kCourse;
    EXPECT_NE(game.output().find(beamOff), std::string::npos) << game.output();
    EXPECT_EQ(game.output().find("BAD BUOY"), std::string::npos) << game.output();

    // The lift-off shows the progress report after 6 s of game time, its button reading "LET'S GO".
    ASSERT_TRUE(startGame(game));
    ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_LiftOff: the progress report is offered", 60.0)) << game.output();
    // The report fades in over game time after it is offered: pictured once whole and still.
    pictureOfWindow("scout_screens_e2e_liftoff_report", kReportRow, kReport, 15.0);

    // The scout: the information panel while hovering, the drop-point panel over the snow under
    // the pointer, and the course label over its start buoy with the beam on.
    // The helicopter has lifted off by itself before the report comes (space skips the lift-off
    // only until then): the report's "LET'S GO" (its lower left on the 800 x 600 screen) ends it.
    clickAt(kLetsGoX, kLetsGoY);
    ASSERT_TRUE(waitFor(game, "SelectDropPoint_Scout", 30.0)) << "after one click on \"LET'S GO\"\n" << game.log();
    const std::size_t scoutEntered = game.log().size();
    ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_Scout: the helicopter control is given", 60.0)) << game.output();
    // The cinema bars leave over game time after the control is given; the scout judges no pointer
    // move before they have gone. Then the pointer's snow is judged and its panel shown.
    EXPECT_TRUE(game.waitForLine(kCinemaBarsGone, 30.0, qbtest::GameProcess::Lines::Log, scoutEntered)) << game.log();
    onWindow("mousemove --window %1 " + std::to_string(kNear[0].x) + " " + std::to_string(kNear[0].y));
    EXPECT_TRUE(pollFor(
        "the scout's judgement of the pointer at its first place", [&] { return pointerJudgedAt(game, kNear[0]); },
        30.0))
        << game.output();
    const std::string beamOn = std::string("Try to switch beam onoff 1 buoy") + kCourse;
    EXPECT_NE(game.output().find(beamOn), std::string::npos) << game.output();
    picture("scout_screens_e2e_scout");

    // The pointer over the snow beside the camp shows the drop-point panel ("Drop zone ready...");
    // a click there chooses the point and asks to fly to it. The picture of the hover before the
    // choosing click is kept.
    bool chosen = false;
    for (int round = 0; round < kRounds && !chosen; ++round)
        for (const ScreenPoint& p : kNear) {
            onWindow("mousemove --window %1 " + std::to_string(p.x) + " " + std::to_string(p.y));
            // The drop-point panel follows the pointer in the frame that judges it.
            pollUntil([&] { return pointerJudgedAt(game, p); }, 5.0, 50);
            const std::string hover = qbtest::outputDir() + "scout_screens_e2e_pointer.png";
            std::filesystem::remove(hover);
            picture("scout_screens_e2e_pointer");
            const std::size_t mark = game.log().size(), outputMark = game.output().size();
            clickAt(p.x, p.y);
            // Each click is reported (standard output), and a chosen point is logged in the same
            // frame.
            game.waitForLine("SelectDropPoint_Scout: (click at|no marker)", 5.0, qbtest::GameProcess::Lines::Output,
                             outputMark);
            if (game.waitForLine(kChosen, 1.0, qbtest::GameProcess::Lines::Log, mark)) {
                chosen = true;
                break;
            }
        }
    ASSERT_TRUE(chosen) << game.log();
    // The question to fly there fades in over game time: pictured once whole and still.
    qbtest::Picture flyTo;
    EXPECT_TRUE(pictureWhen(
        "scout_screens_e2e_fly_to",
        [](const qbtest::Picture& before, const qbtest::Picture& now) {
            return textRowShown(now, kFlyToRow) && areaStill(before, now, kFlyToQuestion);
        },
        30.0, &flyTo));
    ASSERT_GT(flyTo.width, 0);

    // F4: the time and weather window over the view (500 x 240 at (150, 50) on 800 wide).
    key("F4");
    qbtest::Picture time;
    ASSERT_TRUE(waitForPicture(
        "scout_screens_e2e_time_window.png", time,
        [&](const qbtest::Picture& p) { return changedIn(flyTo, p, 150, 50, 650, 290) > 0.3; }, 30.0));
    EXPECT_GT(changedIn(flyTo, time, 150, 50, 650, 290), 0.3) << "the time window shows";
    game.kill();
}
