// The updater program, run as the game runs it: a signed archive replaces files of the game
// tree and the game starts again; anything unsafe is refused with the tree left as it was.
#include "support/TestSupport.h"
#include "support/UpdatePackage.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// <tmp>/tree/bin (working directory, userdata, settings naming the key), <tmp>/Media, the archive
// and its signature in <tmp>/tree, and the restarted "game" (the recording stand-in) beside.
struct UpdaterTest : ::testing::Test {
    qbtest::TempDir outer; // "../x" of the tree lands here, in the test's own folder
    qbtest::UpdateSigner signer;
    struct Tree {
        std::string base;
        const std::string& path() const { return base; }
        std::string file(const std::string& name) const { return base + "/" + name; }
    } root{outer.path() + "/tree"};
    std::string bin = root.path() + "/bin";
    std::string game = root.path() + "/game/quelbyrider";

    void SetUp() override
    {
        fs::create_directories(bin + "/userdata");
        fs::create_directories(root.path() + "/Media/worlddata");
        fs::create_directories(root.path() + "/game");
        fs::copy_file(qbtest::updaterStubProgram(), game);
        ASSERT_TRUE(signer.writePublicKey(root.file("update_key.pem")));
        ASSERT_TRUE(qbtest::writeFile(bin + "/quelbyrider.cfg",
                                      "update_public_key = \"" + root.file("update_key.pem") + "\"\n"));
        ASSERT_TRUE(qbtest::writeFile(bin + "/qbvf", "version 12"));
        ASSERT_TRUE(qbtest::writeFile(bin + "/userdata/setupdatab", "the player's record"));
        ASSERT_TRUE(qbtest::writeFile(root.path() + "/Media/worlddata/a.qbw", "old world"));
    }

    // Every file below the tree but the archive, with its bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (fs::recursive_directory_iterator it(root.path()), end; it != end; ++it) {
            const std::string name = it->path().string().substr(root.path().size());
            if (name.rfind("/beta_update.zip", 0) == 0)
                continue;
            files[name] = fs::is_regular_file(it->symlink_status()) ? qbtest::readFile(it->path().string()) : "<dir>";
        }
        return files;
    }

    // Started by the game (the stand-in at game), which ends soon after, unless parent says otherwise.
    int runUpdater(std::string* err, const qbtest::Parent& parent = {qbtest::Parent::kStandIn, "", 300})
    {
        qbtest::Parent startedBy = parent;
        if (startedBy.kind == qbtest::Parent::kStandIn)
            startedBy.path = game;
        return qbtest::runOrphaned(qbtest::updaterProgram(),
                                   {"--nogui=1", "--archive=../beta_update.zip", "--post_run=" + game}, bin, 30, err,
                                   startedBy);
    }
};

TEST_F(UpdaterTest, SignedArchiveReplacesFilesAndStartsTheGame)
{
    const std::string zip = qbtest::makeZip({{"bin/qbvf", "version 13"},
                                             {"Media/worlddata/a.qbw", "new world"},
                                             {"Media/new/", "", qbtest::ZipEntry::kDirectory},
                                             {"Media/new/marker.txt", "marker"}});
    ASSERT_TRUE(signer.writeSigned(root.file("beta_update.zip"), zip));
    std::string err;
    EXPECT_EQ(runUpdater(&err), 0) << err;
    EXPECT_EQ(qbtest::readFile(bin + "/qbvf"), "version 13");
    EXPECT_EQ(qbtest::readFile(root.path() + "/Media/worlddata/a.qbw"), "new world");
    EXPECT_EQ(qbtest::readFile(root.path() + "/Media/new/marker.txt"), "marker");
    EXPECT_EQ(qbtest::readFile(bin + "/userdata/setupdatab"), "the player's record");
    // The game is started again, in the same working directory, without arguments.
    EXPECT_EQ(qbtest::stubRecord(game, 10), std::vector<std::string>{bin});
    // No staging folder is left behind.
    for (fs::directory_iterator it(root.path()), end; it != end; ++it)
        EXPECT_EQ(it->path().filename().string().find(".update-staging"), std::string::npos);
}

// Files of a running game are not replaced under it: the updater waits while the game that
// started it runs. A game that had ended before the updater ran leaves it a parent (init or a
// subreaper) that never changes; that is no game to wait for.
TEST_F(UpdaterTest, WaitsWhileTheGameRunsAndNotForTheParentOfAnEndedGame)
{
    ASSERT_TRUE(signer.writeSigned(root.file("beta_update.zip"), qbtest::makeZip({{"bin/qbvf", "version 13"}})));
    const std::map<std::string, std::string> before = snapshot();
    std::string err;
    // The game runs on until the updater gives up.
    EXPECT_EQ(runUpdater(&err, {qbtest::Parent::kStandIn, "", -1}), 1);
    EXPECT_NE(err.find("the game did not end within 10 s"), std::string::npos) << err;
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(qbtest::stubRecord(game, 0).empty()) << "the game was started";

    EXPECT_EQ(runUpdater(&err, {qbtest::Parent::kEndedFirst, "", 0}), 0) << err;
    EXPECT_EQ(qbtest::readFile(bin + "/qbvf"), "version 13");
    EXPECT_EQ(qbtest::stubRecord(game, 10), std::vector<std::string>{bin});
}

struct RefusalCase {
    const char* name;
    std::vector<qbtest::ZipEntry> entries;
    std::uint32_t declared; // what the first entry declares it unpacks to (0: the truth)
    bool badSignature;
    const char* reason; // in the stderr line
};

TEST_F(UpdaterTest, UnsafeArchivesAreRefusedAndTheTreeStaysAsItWas)
{
    const qbtest::ZipEntry good{"bin/qbvf", "version 13"};
    const RefusalCase cases[] = {
        {"parent folder", {good, {"../x", "escaped"}}, 0, false, "not a safe name"},
        {"absolute path", {good, {"/abs", "escaped"}}, 0, false, "not a safe name"},
        {"backslash", {good, {"a\\b", "escaped"}}, 0, false, "not a safe name"},
        {"drive letter", {good, {"C:/x", "escaped"}}, 0, false, "not a safe name"},
        {"symbolic link",
         {good, {"Media/link", "/etc/passwd", qbtest::ZipEntry::kSymlink}},
         false,
         false,
         "symbolic link"},
        {"player's folder", {good, {"bin/userdata/setupdatab", "replaced"}}, 0, false, "userdata"},
        {"bomb of 2 GiB", {{"Media/big.bin", std::string(1000, 'z')}, good}, 0x80000000u, false, "more than"},
        // Staged, then found to hold more than it said: the staging goes, the tree stays.
        {"entry larger than declared", {{"Media/lie.bin", std::string(1000, 'z')}, good}, 10, false, "Media/lie.bin"},
        {"bad signature", {good}, 0, true, "does not match"},
    };
    const std::map<std::string, std::string> before = snapshot();
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string zip = qbtest::makeZip(c.entries);
        ASSERT_FALSE(zip.empty());
        if (c.declared) {
            ASSERT_TRUE(qbtest::declareUncompressedSize(zip, c.entries.front().name, c.declared));
        }
        ASSERT_TRUE(signer.writeSigned(root.file("beta_update.zip"), zip));
        if (c.badSignature) {
            ASSERT_TRUE(qbtest::writeFile(root.file("beta_update.zip.sig"), signer.sign(zip + "other")));
        }
        std::string err;
        EXPECT_EQ(runUpdater(&err), 1);
        EXPECT_NE(err.find("update refused"), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(fs::exists(outer.file("x")));
        EXPECT_TRUE(qbtest::stubRecord(game, 0).empty()) << "the game was started";
    }
}

TEST_F(UpdaterTest, ArchiveWithoutItsKeyIsRefused)
{
    ASSERT_TRUE(signer.writeSigned(root.file("beta_update.zip"), qbtest::makeZip({{"bin/qbvf", "version 13"}})));
    ASSERT_TRUE(qbtest::writeFile(bin + "/quelbyrider.cfg", "update_public_key = \"" + root.file("gone.pem") + "\"\n"));
    const std::map<std::string, std::string> before = snapshot();
    std::string err;
    EXPECT_EQ(runUpdater(&err), 1);
    EXPECT_NE(err.find("gone.pem cannot be read"), std::string::npos) << err;
    EXPECT_EQ(snapshot(), before);
}

} // namespace
