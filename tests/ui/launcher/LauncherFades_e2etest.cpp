// Clicks on the launcher while one of its windows gives way to another: the launcher started
// with slow frames reads two clicks in one frame, the first on a button that leaves its window
// for another, the second on a button of the window that took its place (every window stands at
// the same place). Each click acts once, on the window the player sees shown: the second neither
// presses the left window's button again nor goes to nothing. The launcher's windows switch at
// once, without the frame's fades; one that stayed on the screen until the next frame was drawn,
// as a fading frame does, took the second click of the second row on its "Snow Trails" label.
#include "ui/launcher/SetupClient.h"

#include "support/GameProcess.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Named apart: the folder's cases are compiled together in units.
namespace launcherfades {

// Far longer than the few milliseconds between the two clicks of one xdotool line: both come
// within one frame.
constexpr const char* kSlowFrameMs = "500";
constexpr double kStartSeconds = 60.0;
// The launcher's main thread sleeps through most of a slow frame, so its own time runs far
// slower than the wall's: a short wait still spans many frames.
constexpr double kAnswerSeconds = 10.0;

struct Point {
    int x, y;
};

// The buttons' centres in the 300 x 400 windows (their grids' cells).
constexpr Point kMainSetup{150, 75};
constexpr Point kSetupVideo{75, 105}, kSetupLanguage{75, 255}, kSetupBack{150, 287};
constexpr Point kVideoExit{75, 325};
constexpr Point kLanguageExit{150, 285};

struct TwoClicks {
    const char* what;
    Point first;
    int firstShows;
    Point second;
    int secondShows;
};

// One after another, each row starting where the one before it ended. In the last two rows the
// window that is left was made after, and so stands above, the one that takes its place.
const TwoClicks kRows[] = {
    {"the main window's Setup, then the setup menu's Video Setup", kMainSetup, SetupClient::kSetupWindow, kSetupVideo,
     SetupClient::kVideoWindow},
    {"the video window's Exit, then the setup menu's Language Setup", kVideoExit, SetupClient::kSetupWindow,
     kSetupLanguage, SetupClient::kLanguageWindow},
    {"the language window's Exit, then the setup menu's Back", kLanguageExit, SetupClient::kSetupWindow, kSetupBack,
     SetupClient::kMainWindow},
};

std::string shownText(int window)
{
    return "SetupClient: window " + std::to_string(window) + " shown\n";
}

TEST(LauncherFades, TwoClicksInOneFrameActOnceEachOnTheWindowShown)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--frame-delay", kSlowFrameMs})) << game.output();
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kStartSeconds));
    for (const TwoClicks& row : kRows) {
        SCOPED_TRACE(row.what);
        const std::size_t mark = game.log().size();
        qbtest::launcher::clickTwice(row.first.x, row.first.y, row.second.x, row.second.y);
        ASSERT_TRUE(game.waitForLine(qbtest::launcher::shownLine(row.secondShows), kAnswerSeconds,
                                     qbtest::GameProcess::Lines::Log, mark));
        const std::string since = game.log().substr(mark);
        const std::size_t first = since.find(shownText(row.firstShows));
        const std::size_t second = since.find(shownText(row.secondShows));
        EXPECT_EQ(qbtest::countOf(since, shownText(row.firstShows)), 1) << since;
        EXPECT_EQ(qbtest::countOf(since, shownText(row.secondShows)), 1) << since;
        EXPECT_LT(first, second) << "the first click's window first\n" << since;
    }
    // Escape leaves the launcher, saving the record.
    qbtest::launcher::keys("Escape");
    EXPECT_EQ(game.wait(60.0), 0) << game.output();
}

} // namespace launcherfades
