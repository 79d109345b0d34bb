// The real executable against damaged or hostile files in its working directory: it still
// starts, says what it found, and opens a window the display can hold.

#include "core/SetupData.h"
#include "data/ArchiveFile.h"

#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>

// A setup record asking for the largest window it accepts (16384 x 16384), a short version
// file and a FIFO in place of the settings file: the window is clamped to the display's
// largest mode (the test Xvfb is 1280 x 1024), the version file is reported as damaged, not
// missing, and the settings are treated as missing instead of blocking the start.
TEST(DamagedFiles, HugeWindowShortVersionFileAndAFifoForSettings)
{
    qbtest::GameProcess game;
    setupdata s;
    s.screenWidth = 16384;
    s.screenHeight = 16384;
    s.fullscreen = false; // a window, clamped (the test display stays the desktop)
    ASSERT_TRUE(writeArchiveFile(game.binDir() + "/userdata/setupdatab", s));
    ASSERT_TRUE(qbtest::writeFile(game.binDir() + "/qbvf", std::string("\x01\x00", 2)));
    ASSERT_EQ(::mkfifo((game.binDir() + "/quelbyrider.cfg").c_str(), 0600), 0);

    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Main loop started", 90.0)) << game.output();
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    const std::string log = game.log();
    EXPECT_NE(log.find("The window size 16384x16384 is larger than the display's largest mode 1280x1024"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Version file qbvf is damaged (2 of 4 bytes)"), std::string::npos) << log;
    EXPECT_EQ(game.output().find("Version File could not be found"), std::string::npos);
    EXPECT_NE(log.find("quelbyrider.cfg!!! (not a regular file)"), std::string::npos) << log;
}
