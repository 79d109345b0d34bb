// The real executable with a damaged height cache: the cache is refused by name and rebuilt among
// the player's files, the media folder stays byte for byte as it was (also when it cannot be
// written), and a termination signal ends the game within a second while the world loads and
// while a cache is rebuilt.

#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/Terrain.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace damagedcaches_test {

namespace fs = std::filesystem;

namespace {

constexpr double kCacheLoadSeconds = 120.0;
// How long the game may take to end after a termination signal, in its own time.
constexpr double kCacheQuitSeconds = 1.0;
// The vertex the damaged caches of the reports had one far height at.
constexpr std::size_t kDamagedVertex = 1453503;

// The "Create A New Player" window of an 800 x 600 camp (its name field and Ok) and the rider
// configurator's Ok.
constexpr int kNameFieldX = 402, kNameFieldY = 449;
constexpr int kNameOkX = 489, kNameOkY = 474;
constexpr int kRiderOkX = 491, kRiderOkY = 574;

std::string mediaCache(const qbtest::GameProcess& game)
{
    return game.binDir() + "/../Media/cache/test7.hf";
}

std::string playersCache(const qbtest::GameProcess& game)
{
    return game.binDir() + "/userdata/cache/test7.hf";
}

// The shipped cache with one height of -3e38, written at path (a file of its own, never through
// the media tree's link).
bool writeDamagedCache(const qbtest::GameProcess& game, const std::string& path)
{
    std::string bytes = qbtest::readFile(mediaCache(game));
    if (bytes.size() != 7u * Terrain::kFieldSize * Terrain::kFieldSize)
        return false;
    const float far = -3e38f;
    std::memcpy(&bytes[4 * kDamagedVertex], &far, 4);
    std::error_code ec;
    fs::remove(path, ec);
    fs::create_directories(fs::path(path).parent_path(), ec);
    return qbtest::writeFile(path, bytes);
}

// Every entry of the tree in path order with its kind (a link, a file, a folder) and the bytes it
// reads as: a file renamed over a link of the same content changes it too.
std::string treeChecksum(const std::string& root)
{
    std::vector<std::string> lines;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        if (e.is_symlink()) {
            lines.push_back("L " + rel + " -> " + fs::read_symlink(e.path()).string());
        } else if (e.is_directory()) {
            lines.push_back("D " + rel);
        } else {
            std::uint64_t h = 1469598103934665603ull;
            for (unsigned char c : qbtest::readFile(e.path().string()))
                h = (h ^ c) * 1099511628211ull;
            lines.push_back("F " + rel + " " + std::to_string(h));
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

} // namespace

// One far height in the shipped cache (the media folder then made read-only): the cache is
// refused by name, rebuilt among the player's files, and the world loads. The rider configurator's
// Ok saves the outfits among the player's files too. Media/ is then byte for byte as before: a
// start, a rebuild and a save write nothing into it (root may write whatever the mode bits say,
// so the checksum is what tells).
TEST(DamagedCaches, ARefusedCacheIsRebuiltAmongThePlayersFilesAndMediaStaysUnchanged)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(writeDamagedCache(game, mediaCache(game)));
    // The game names its media folder so.
    const std::string media = fs::path(game.binDir()).parent_path().string() + "/Media";
    ASSERT_EQ(qbtest::runCommandStatus("chmod -R a-w '" + media + "'"), 0);
    const std::string before = treeChecksum(media);

    ASSERT_TRUE(qbtest::startAtCamp(game, kCacheLoadSeconds)) << game.output();
    std::string log = game.log();
    EXPECT_NE(
        log.find("Damaged terrain cache " + media + "/cache/test7.hf: height -3e+38 at vertex 1453503 is below 0 m"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Terrain: wrote the terrain cache userdata/cache/test7.hf"), std::string::npos) << log;
    EXPECT_NE(log.find("Game: world test7 loaded in "), std::string::npos) << log;
    {
        HeightField rebuilt(Terrain::kFieldSize, Terrain::kFieldSize);
        EXPECT_EQ(qb::terrain::readHeightFieldCache(rebuilt, playersCache(game)), qb::terrain::CacheRead::Loaded);
    }

    // A new player, and the configurator's Ok at once: the outfits are saved as it closes.
    qbtest::clickGame(kNameFieldX, kNameFieldY);
    qbtest::onGameWindow("type --window %1 --delay 80 Kestrel");
    qbtest::clickGame(kNameOkX, kNameOkY);
    ASSERT_TRUE(game.waitForLog("entering state: RiderConfig", 30.0)) << game.log();
    qbtest::clickGame(kRiderOkX, kRiderOkY);
    ASSERT_TRUE(qbtest::waitForLogCount(game, qbtest::kCampEntered, 2, 30.0)) << game.log();
    game.kill();
    for (const char* outfit : {"board", "jorselect", "jorry", "helijorout"})
        EXPECT_TRUE(fs::exists(game.binDir() + "/userdata/cache/" + outfit + ".smc")) << outfit;

    EXPECT_EQ(treeChecksum(media), before) << "the game wrote into its media folder";
    qbtest::runCommandStatus("chmod -R u+w '" + media + "'");
}

// SIGTERM while the world loads from the shipped cache, and while a refused shipped cache is
// rebuilt: the game ends within a second of its own time, the
// load stops at once, and nothing half-made becomes the cache.
TEST(DamagedCaches, ATerminationSignalEndsTheGameWhileTheWorldLoadsOrACacheIsRebuilt)
{
    const struct {
        const char* what;
        bool damaged;
        const char* during; // the loading screen's line the signal follows
    } cases[] = {
        {"reading the shipped cache", false, "Loading: Creating terrain LOD"},
        {"the horizon map", false, "Loading: Creating horizon map"},
        {"the rebuild's erosion", true, "Loading: Generating mountain pass #3: erosion"},
        {"the rebuild's filtering and horizons", true, "Loading: Generating mountain pass #4: filtering"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qbtest::GameProcess game;
        if (c.damaged) {
            ASSERT_TRUE(writeDamagedCache(game, mediaCache(game)));
        }
        ASSERT_TRUE(game.start({}, {"--state", "Game"}));
        ASSERT_TRUE(game.waitForLine(c.during, kCacheLoadSeconds)) << game.output();
        kill(game.pid(), SIGTERM);
        EXPECT_EQ(game.wait(kCacheQuitSeconds), 0) << game.log();
        game.kill();
        const std::string log = game.log();
        EXPECT_NE(log.find("Loading: stopped, the game is quitting"), std::string::npos) << log;
        EXPECT_EQ(log.find(" loaded in "), std::string::npos) << "the load went on to its end";
        if (c.damaged) {
            EXPECT_NE(log.find("Damaged terrain cache "), std::string::npos) << log;
            EXPECT_EQ(log.find("Terrain: wrote the terrain cache"), std::string::npos) << log;
            EXPECT_FALSE(fs::exists(playersCache(game))) << "a stopped rebuild writes no cache";
        }
    }
}

} // namespace damagedcaches_test
