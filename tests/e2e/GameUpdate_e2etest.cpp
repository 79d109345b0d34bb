// The game against a reference service: a forced update installed by the real updater (the
// launcher ends, the updater installs the signed archive, the game starts again and is up to
// date), and the editor menu's "Unit Test" button, which starts nothing.
#include "support/E2eDriver.h"
#include "support/EditorDriver.h"
#include "support/GameProcess.h"
#include "support/ReferenceServer.h"
#include "support/TestSupport.h"
#include "support/UpdatePackage.h"
#include "support/WindowPicture.h"

#include "services/SetupData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using qbtest::e2e::onWindow;

// A wait on processes and files of the update, named for its failure.
::testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& done, double seconds)
{
    return qbtest::pollFor(what, done, seconds, 200);
}

// The children of this process (orphans it took over as subreaper) running the game.
std::vector<pid_t> gameChildren()
{
    std::vector<pid_t> found;
    for (const int pid : qbtest::processIds()) {
        int parent = 0;
        if (!qbtest::processStat(pid, parent) || parent != ::getpid())
            continue;
        std::error_code ec;
        if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) ==
            std::filesystem::path(qbtest::gameExecutable()))
            found.push_back(static_cast<pid_t>(pid));
    }
    return found;
}

// Ends a game this test took over: Escape leaves its launcher, SIGKILL when it does not.
int endAdoptedGame(pid_t pid)
{
    onWindow("key --window %1 Escape");
    int status = 0;
    if (waitFor(
            "the adopted game's end", [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30.0))
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

std::string versionFileBytes(std::int32_t version)
{
    qbtest::TempDir dir;
    setupdata record;
    writeVersionFile(record, version, dir.file("qbvf"));
    return qbtest::readFile(dir.file("qbvf"));
}

} // namespace

TEST(GameUpdate, LauncherEndsUpdaterInstallsAndTheGameStartsUpToDate)
{
    // The updater and the restarted game outlive the game this test starts: they come back to
    // this process, which can then wait for them.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    qbtest::ReferenceServer server;
    ASSERT_TRUE(server.start()) << server.error();
    ASSERT_TRUE(server.setClientVersion(13));
    qbtest::UpdateSigner signer;
    const std::string zip =
        qbtest::makeZip({{"bin/qbvf", versionFileBytes(13)}, {"bin/update_marker.txt", "installed by the update"}});
    ASSERT_TRUE(signer.writeSigned(server.ftpRoot() + "/beta_update.zip", zip));

    qbtest::GameProcess game;
    const std::string bin = game.binDir();
    const std::string key = bin + "/../update_key.pem";
    ASSERT_TRUE(signer.writePublicKey(key));
    ASSERT_TRUE(server.addToGameSettings(bin, "update_public_key=\"" + key + "\"\n"));
    ASSERT_TRUE(qbtest::writeFile(bin + "/qbvf", versionFileBytes(12)));

    ASSERT_TRUE(game.start()) << game.output();
    // The launcher ends by itself, through its normal end: status 0, the record written.
    ASSERT_EQ(game.wait(90.0), 0) << game.output();
    EXPECT_NE(game.output().find("Update Process Created"), std::string::npos) << game.output();
    EXPECT_TRUE(std::filesystem::exists(bin + "/userdata/setupdatab"));

    // The updater installs, then the game starts again and finds itself up to date.
    ASSERT_TRUE(waitFor(
        "\"Client Is Up To Date\" from the restarted game",
        [&] { return game.output().find("Client Is Up To Date") != std::string::npos; }, 120.0))
        << game.output();
    EXPECT_NE(game.output().find("QuelbyUpdater: update installed"), std::string::npos) << game.output();
    EXPECT_EQ(qbtest::readFile(bin + "/update_marker.txt"), "installed by the update");
    EXPECT_EQ(qbtest::readFile(bin + "/qbvf"), versionFileBytes(13));
    EXPECT_NE(game.output().find("Quelby Rider BETA Version 1.13"), std::string::npos) << game.output();

    std::vector<pid_t> restarted;
    ASSERT_TRUE(waitFor(
        "the restarted game among this process's children", [&] { return !(restarted = gameChildren()).empty(); },
        10.0));
    // The connected state reaches the window with the next frame. (The first game has ended, so
    // its tree's log, which the restarted game writes again, is polled here.)
    EXPECT_TRUE(waitFor(
        "the restarted launcher's connected state in the log",
        [&] { return game.log().find("SetupClient: the launcher shows connected") != std::string::npos; }, 60.0))
        << game.log();
    qbtest::Picture picture;
    EXPECT_TRUE(qbtest::windowPicture("launcher_after_update.png", picture, "Quelby Rider"));
    EXPECT_EQ(endAdoptedGame(restarted.front()), 0);
}

// The options panel's "Unit Test" button does nothing: the course self-test (50 courses written
// and uploaded on the editor's thread) stays with its own tests.
TEST(EditorSelfTest, UnitTestButtonLeavesThePlayersFolderAndTheServiceAlone)
{
    qbtest::ReferenceServer server;
    ASSERT_TRUE(server.start()) << server.error();
    qbtest::GameProcess game;
    ASSERT_TRUE(server.addToGameSettings(game.binDir()));
    ASSERT_TRUE(game.start({}, {"--state", "Editor"})) << game.output();
    ASSERT_TRUE(game.waitForLog("entering state: Editor", 180.0)) << game.log();
    // The editor's first frame (the loading page's title gives the top edges too).
    qbtest::Picture bar;
    ASSERT_TRUE(qbtest::e2e::waitForPicture("editor_bar.png", bar, qbtest::editor::editorShown, 60.0)) << game.log();

    // Options (the fourth bar button of an 800-pixel screen), then its Unit Test button.
    onWindow("mousemove --window %1 560 45 click 1");
    qbtest::Picture picture;
    // The options panel opens under the button.
    EXPECT_TRUE(qbtest::e2e::waitForPicture(
        "editor_options.png", picture, [&](const qbtest::Picture& p) { return qbtest::changedShare(bar, p) > 0.005; },
        30.0));
    const std::size_t beforePress = game.log().size();
    qbtest::e2e::clickAt(560, 139);
    ASSERT_TRUE(game.waitForLine("EditorMenu: Unit Test pressed", 30.0, qbtest::GameProcess::Lines::Log, beforePress));
    EXPECT_TRUE(qbtest::windowPicture("editor_after_unit_test_button.png", picture, "Quelby Rider"));
    // The editor still answers: it ends normally on request. What the press might have started
    // would have shown by the end of the game's frames after it.
    ::kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0) << game.output();

    const std::string out = game.output();
    EXPECT_EQ(out.find("Editor Unit Test Started"), std::string::npos) << out;
    EXPECT_EQ(out.find("UNIT TEST EDITOR"), std::string::npos) << out;
    int courseFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(game.binDir() + "/userdata"))
        courseFiles += entry.path().filename().string().rfind("overandover_edi_EUT_", 0) == 0;
    EXPECT_EQ(courseFiles, 0);
    EXPECT_EQ(qbtest::countOf(server.requestLogText(), "Server.putCourseFiles"), 0);
}
