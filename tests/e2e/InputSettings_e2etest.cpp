// The pause's input settings in the running game, played with the mouse and the keyboard: at the
// camp, escape, "Input", " Keyboard ", the Jump button, the key "k" and " Ok " bind Jump to k and
// write it into the setup record's file. Picture: input_settings_e2e_waiting.png (the Jump
// button waiting for its key).
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using qbtest::e2e::onWindow;

using qbtest::e2e::kLoadSeconds;
// The settings' mode bar stands at (200, 200) of an 800 x 600 window, its buttons below the
// 24-pixel strip of its title; the buttons' centres.
constexpr int kInputX = 300, kInputY = 20;
constexpr int kKeyboardX = 400, kKeyboardY = 237;
constexpr int kJumpX = 477, kJumpY = 395;
constexpr int kOkX = 268, kOkY = 511;

void clickOn(int x, int y)
{
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

} // namespace

TEST(InputSettings, ThePausesInputSettingsRebindJumpAndSaveIt)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();

    onWindow("key --window %1 Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: Paused", 10.0)) << game.log();
    qbtest::Picture bar;
    ASSERT_TRUE(qbtest::e2e::waitForWindowInArea("input_settings_e2e_pause.png", bar, 0, 0, 800, 50, 0.01, 30.0))
        << "the settings bar";
    using Lines = qbtest::GameProcess::Lines;
    clickOn(kInputX, kInputY);
    ASSERT_TRUE(game.waitForLine("InputSettings: screen shown", 30.0));
    clickOn(kKeyboardX, kKeyboardY);
    ASSERT_TRUE(game.waitForLine("STATECHANGE TO: 1", 30.0, Lines::Output));
    clickOn(kJumpX, kJumpY);
    ASSERT_TRUE(game.waitForLine("InputSettings: waiting for a key for ", 30.0));
    qbtest::Picture waiting;
    EXPECT_TRUE(qbtest::windowPicture("input_settings_e2e_waiting.png", waiting));
    onWindow("key --window %1 k");
    ASSERT_TRUE(game.waitForLine("InputSettings: capture ended", 30.0));
    clickOn(kOkX, kOkY);

    qbtest::e2e::waitForOutput(game, "sensX = ", 10.0);
    EXPECT_NE(game.output().find("STATECHANGE TO: 1"), std::string::npos) << game.output();
    EXPECT_NE(game.output().find("sensY = "), std::string::npos) << game.output();

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    setupdata record;
    ASSERT_TRUE(readArchiveFile(game.binDir() + "/userdata/setupdatab", record, 1 << 20));
    EXPECT_EQ(record.keyJump, 107);
    EXPECT_EQ(record.controlMode, 1);
}
