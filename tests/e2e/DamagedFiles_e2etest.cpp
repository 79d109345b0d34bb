// The real executable against damaged or hostile files in its working directory: it still
// starts, says what it found, and opens a window the display can hold.

#include "mesh/MeshConfigObject.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"
#include "utils/Assert.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

// How long a quit may take once asked for while the world loads: the load ends at its next step.
constexpr double kQuitWhileLoadingSeconds = 10.0;

} // namespace

// A setup record asking for the largest window it accepts (16384 x 16384), a short version
// file and a FIFO in place of the settings file: the window is clamped to the display's
// largest mode (the test Xvfb is 1280 x 1024), the version file is reported as damaged, not
// missing, and the settings are treated as missing instead of blocking the start. SIGTERM while
// the world loads (no update runs until the load is done) ends the game within seconds: the load
// stops at its next step, the world is never finished, and the game ends cleanly.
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
    ASSERT_TRUE(game.waitForLine("^.*Loading: ", 90.0));
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(kQuitWhileLoadingSeconds), 0) << game.log();

    const std::string log = game.log();
    EXPECT_NE(log.find("Loading: stopped, the game is quitting"), std::string::npos) << log;
    EXPECT_EQ(log.find(" loaded in "), std::string::npos) << "the load went on to its end";
    EXPECT_NE(log.find("Main loop ended"), std::string::npos) << log;
    EXPECT_NE(log.find("The window size 16384x16384 is larger than the display's largest mode 1280x1024"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Version file qbvf is damaged (2 of 4 bytes)"), std::string::npos) << log;
    EXPECT_EQ(game.output().find("Version File could not be found"), std::string::npos);
    EXPECT_NE(log.find("quelbyrider.cfg!!! (not a regular file)"), std::string::npos) << log;
}

namespace {

// The media tree of a game process holds links: the link goes, the test's own file takes its place.
std::string mediaFile(const qbtest::GameProcess& game, const std::string& name)
{
    return game.binDir() + "/../Media/" + name;
}

bool replaceByFifo(const qbtest::GameProcess& game, const std::string& name)
{
    std::filesystem::remove(mediaFile(game, name));
    return ::mkfifo(mediaFile(game, name).c_str(), 0600) == 0;
}

} // namespace

// FIFOs in place of media files with a stand-in (the AI script, the advertising seed list, the
// English texts, the rock's collision mesh, a sky-box face): start-up never waits for a writer,
// each is named as ignored, and the game loads its world.
TEST(DamagedFiles, FifosInPlaceOfMediaFilesNeverBlockStartUp)
{
    qbtest::GameProcess game;
    const char* const fifos[] = {"ai_alien.lua", "ads/seed.txt", "english.txt", "referenceobj/rock.obj",
                                 "skybox/CloudyHills_negz.png"};
    for (const char* name : fifos)
        ASSERT_TRUE(replaceByFifo(game, name)) << name;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    // The whole load: a quit during it would stop it before every reader has run.
    ASSERT_TRUE(game.waitForLine("Game: world .* loaded in ", 120.0)) << game.output();
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    const std::string log = game.log();
    for (const char* name : fifos)
        EXPECT_NE(log.find(std::string(name) + " is not a regular file; it is ignored"), std::string::npos)
            << name << "\n"
            << log;
}

namespace {

constexpr double kDamagedLoadSeconds = 120.0;

// The "Create A New Player" window a camp without a rider shows (an 800 x 600 game): its name
// field and its Ok button, which lead into the rider configurator.
constexpr int kNewPlayerNameX = 402, kNewPlayerNameY = 449;
constexpr int kNewPlayerOkX = 489, kNewPlayerOkY = 474;

// From the camp's first view into the configurator as a new player: the configurator loads the
// rider figure with its skeleton.
void openConfiguratorAsNewPlayer(const std::string& name = "Kestrel")
{
    qbtest::clickGame(kNewPlayerNameX, kNewPlayerNameY);
    qbtest::onGameWindow("type --window %1 --delay 80 " + name);
    // No pause: the display hands the window its key and button events in the order they were
    // sent, and the game takes each frame's events in that order, so the Ok comes after the name.
    qbtest::clickGame(kNewPlayerOkX, kNewPlayerOkY);
}

} // namespace

// Model files are the generated media: a damaged one, a FIFO in a Cal3D file's place or a model
// configuration without a skeleton ends the game through the assertion naming the file and how
// to make the media again, never inside Cal3D and never blocked. The rider's skeleton loads when
// the rider configurator opens (the camp comes up without it), the rock with the worlds.
TEST(DamagedFiles, DamagedModelFilesEndWithTheAssertionNamingTheFile)
{
    const struct {
        const char* what;
        const char* file;
        std::function<bool(const qbtest::GameProcess&, const std::string&)> damage;
        bool inConfigurator; // loaded only when the configurator opens
        const char* message; // after the file's full path
    } cases[] = {
        {"a bit flipped in the rider's skeleton", "cal/rider/rider.csf",
         [](const qbtest::GameProcess& game, const std::string& name) {
             std::string bytes = qbtest::readFile(mediaFile(game, name));
             if (bytes.size() < 100)
                 return false;
             bytes[bytes.size() / 2] ^= 0x10;
             std::filesystem::remove(mediaFile(game, name));
             return qbtest::writeFile(mediaFile(game, name), bytes);
         },
         true, " differs from the media manifest"},
        {"a FIFO in the rider's skeleton's place", "cal/rider/rider.csf",
         [](const qbtest::GameProcess& game, const std::string& name) { return replaceByFifo(game, name); }, true,
         " is not a regular file"},
        {"an empty rock.cfg", "cal/rock.cfg",
         [](const qbtest::GameProcess& game, const std::string& name) {
             std::filesystem::remove(mediaFile(game, name));
             return qbtest::writeFile(mediaFile(game, name), "");
         },
         false, " (or a file it names) is missing or damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qbtest::GameProcess game;
        ASSERT_TRUE(c.damage(game, c.file));
        if (c.inConfigurator) {
            ASSERT_TRUE(qbtest::startAtCamp(game, kDamagedLoadSeconds)) << game.output();
            openConfiguratorAsNewPlayer();
        } else {
            ASSERT_TRUE(game.start({}, {"--state", "Game"}));
        }
        EXPECT_EQ(game.wait(kDamagedLoadSeconds), qb::kFatalExitCode) << game.output();
        const std::string output = game.output();
        // The game names the file by its path in its own media folder.
        const std::string named = std::filesystem::path(game.binDir()).parent_path().string() + "/Media/" + c.file;
        EXPECT_NE(output.find(named + c.message), std::string::npos) << named << c.message << "\n" << output;
        EXPECT_NE(output.find("regenerate the media"), std::string::npos) << output;
        EXPECT_NE(output.find("Assertion <"), std::string::npos) << output;
        if (c.inConfigurator) {
            EXPECT_NE(game.log().find("entering state: RiderConfig"), std::string::npos) << game.log();
        }
    }
}

// A rider record with one flipped selection is refused as damaged (logged) and the camp asks for
// a new rider instead of the configurator reading past its lists: the new rider's name leads into
// the configurator, and the refused file stays.
TEST(DamagedFiles, ARiderRecordWithAFlippedSelectionIsRefused)
{
    qbtest::GameProcess game;
    setupdata s;
    s.fullscreen = false;
    s.screenWidth = 800;
    s.screenHeight = 600;
    s.meshConfigName = "Kestrel";
    ASSERT_TRUE(writeArchiveFile(game.binDir() + "/userdata/setupdatab", s));
    MeshConfigObject rider(12);
    rider.SetName("Kestrel");
    rider.selected_items_[5] = 64; // one bit of a zero flipped: no item of an empty list
    ASSERT_TRUE(saveMeshConfigFile(game.binDir() + "/userdata/Kestrel.cfg", rider));

    ASSERT_TRUE(qbtest::startAtCamp(game, kDamagedLoadSeconds)) << game.output();
    ASSERT_TRUE(game.waitForLog("Cannot read data file userdata/Kestrel.cfg", 30.0)) << game.log();
    openConfiguratorAsNewPlayer("Merlin");
    ASSERT_TRUE(game.waitForLog("entering state: RiderConfig", kDamagedLoadSeconds)) << game.log();
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    const std::string log = game.log();
    EXPECT_NE(log.find("selection 64 of category 5 is not in its list of 0 items"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(game.binDir() + "/userdata/Kestrel.cfg")) << "the player's file stays";
}
