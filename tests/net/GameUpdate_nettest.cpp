// The forced game update against the reference service: a signed archive is fetched, checked
// and handed to the updater (a recording stand-in here); anything else ends offline, with no
// updater started and no archive left.
#include "NetClientFixture.h"

#include "support/UpdatePackage.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using nettest::CapturedOutput;
using nettest::NetClientFixture;

namespace {

// Runs a real OnlineNetClient against a local reference server that announces version 13 to a host
// built with 12, so the connection check leads to a forced update. A case stores an archive and
// its signature under the server's FTP root, builds a client, calls startConnection and waits in
// settle(). The outcome is read from the printed output, the recording host and view, the server's
// log and the record a stub updater leaves beside its own path. Store, modes and host state must
// be set before startConnection, because the work runs on another thread.
const char* const kGame = "/opt/quelby/bin/quelbyrider";

// The client works from <tmp>/bin, so "../" is the test's own folder.
struct GameUpdateTest : NetClientFixture {
    // One signer serves both sides: SetUp gives its public key to the client and the cases sign
    // with it, so a refusal comes from the signed bytes, not from a foreign key.
    qbtest::UpdateSigner signer;
    std::string binDir;
    std::string updater;
    std::string keyFile;
    std::string archiveBytes = qbtest::makeZip({{"bin/marker.txt", "installed by the update"}});

    void SetUp() override
    {
        NetClientFixture::SetUp();
        binDir = dir.path() + "/bin";
        // The base SetUp made "userdata" in the test's folder; once the working directory moves to
        // bin, relative "userdata/" paths need one here too.
        std::filesystem::create_directories(binDir + "/userdata");
        ASSERT_EQ(::chdir(binDir.c_str()), 0);
        updater = binDir + "/QuelbyUpdater";
        // The stub's record lands next to its own path, so a copy per test keeps one test's record
        // out of another's.
        std::filesystem::copy_file(qbtest::updaterStubProgram(), updater);
        keyFile = dir.file("update_key.pem");
        ASSERT_TRUE(signer.writePublicKey(keyFile));
        ASSERT_FALSE(archiveBytes.empty());
        ASSERT_TRUE(server.start()) << server.error();
        ASSERT_TRUE(server.setClientVersion(13));
    }

    // Needs a started server, unlike makeClient, and adds what an update uses: key file, byte cap,
    // updater and the game to run afterwards. An empty program selects the stub copy. A second
    // call replaces the previous client, and view then points at the new recorder.
    OnlineNetClient& makeUpdateClient(std::uint64_t maxArchive = 256u << 20, const std::string& program = "")
    {
        OnlineNetClient::Parts parts;
        parts.config = nettest::configFor(server);
        parts.config.updatePublicKey = keyFile;
        parts.config.maxUpdateArchiveBytes = maxArchive;
        parts.sessionKey = server.sessionKey();
        parts.host = &host;
        auto recording = std::make_unique<qbtest::RecordingNetClientView>();
        // The raw pointer is taken before the move: the client owns the recorder, so view is
        // usable only while that client lives.
        view = recording.get();
        parts.view = std::move(recording);
        parts.sink = messages.sink();
        parts.updaterProgram = program.empty() ? updater : program;
        parts.gameProgram = kGame;
        client = std::make_unique<OnlineNetClient>(std::move(parts));
        return *client;
    }

    std::string storeFile(const char* name) const { return server.ftpRoot() + "/" + name; }
    bool exists(const std::string& path) const { return ::access(path.c_str(), F_OK) == 0; }
};

TEST_F(GameUpdateTest, SignedArchiveIsFetchedAndHandedToTheUpdater)
{
    ASSERT_TRUE(signer.writeSigned(storeFile("beta_update.zip"), archiveBytes));
    makeUpdateClient();
    CapturedOutput out;
    client->startConnection();
    settle();
    out.finish();

    EXPECT_NE(out.out().find("New Game Version Available \nForced Game Data Update Invoked \n"), std::string::npos);
    EXPECT_NE(out.out().find("FTP RESULT1"), std::string::npos) << out.out();
    EXPECT_NE(out.out().find("Update Process Created"), std::string::npos) << out.out();
    // The transfer itself fills the bar from 20 to 90 (half the bytes give 55), so 10 and 100
    // stand for steps before and after it.
    for (const char* bar : {"progress Update 10", "progress Update 20", "progress Update 90", "progress Update 100"})
        EXPECT_TRUE(view->has(bar)) << bar;
    EXPECT_TRUE(view->has("show Update"));
    EXPECT_TRUE(view->has("hide Update"));
    EXPECT_EQ(qbtest::readFile(dir.file("beta_update.zip")), archiveBytes);
    EXPECT_EQ(qbtest::readFile(dir.file("beta_update.zip.sig")), signer.sign(archiveBytes));
    EXPECT_FALSE(exists(dir.file("beta_update.zip.part")));
    // The launcher's own end, not an exit from the worker.
    EXPECT_TRUE(host.has("leave"));
    EXPECT_FALSE(host.has("connected 0"));

    // The stub is a process of its own and settle() waits only for the client's workers, so the
    // record may arrive later than this line.
    const std::vector<std::string> record = qbtest::stubRecord(updater, 10);
    // The record starts with the folder the updater runs in, then its arguments in order; from
    // bin, "../beta_update.zip" is the file compared above.
    const std::vector<std::string> expected{binDir, "--nogui=1", "--archive=../beta_update.zip",
                                            std::string("--post_run=") + kGame};
    EXPECT_EQ(record, expected);
    // The login issued for the fetch is taken back.
    EXPECT_EQ(countInLog("Server.deleteFtpUser"), 1);
}

// The launcher closed (the game started) before the check found the update: nothing is fetched
// or started, and the next start of the launcher, checking again, offers it.
TEST_F(GameUpdateTest, AnUpdateFoundAfterTheLauncherClosedWaitsForItsNextStart)
{
    ASSERT_TRUE(signer.writeSigned(storeFile("beta_update.zip"), archiveBytes));
    host.open = false;
    makeUpdateClient();
    CapturedOutput out;
    client->startConnection();
    settle();
    out.finish();
    EXPECT_NE(out.out().find("the launcher is closed, the update is offered at its next start"), std::string::npos)
        << out.out();
    EXPECT_EQ(out.out().find("Forced Game Data Update Invoked"), std::string::npos);
    EXPECT_FALSE(client->isOnline());
    EXPECT_FALSE(host.has("leave"));
    EXPECT_FALSE(view->has("show Update"));
    // The run stops before a login is requested, so there is none to take back either.
    EXPECT_EQ(countInLog("Server.createFtpUser"), 0);
    EXPECT_FALSE(exists(dir.file("beta_update.zip")));
    EXPECT_TRUE(qbtest::stubRecord(updater, 0).empty());

    // The next launcher finds it again and installs it.
    host.open = true;
    makeUpdateClient();
    CapturedOutput again;
    client->startConnection();
    settle();
    again.finish();
    EXPECT_NE(again.out().find("Update Process Created"), std::string::npos) << again.out();
    // The host was not cleared, but "leave" was checked absent after the first run, so it can only
    // come from this one.
    EXPECT_TRUE(host.has("leave"));
}

// One row breaks one thing and keeps the rest good, so the expected line names the cause that was
// meant.
struct UpdateFailureCase {
    const char* name;
    const char* modes;        // hostile modes of the service
    int archive;              // 0 the signed archive, 1 wrong signature, 2 no signature,
                              // 3 truncated, 4 empty
    std::uint64_t maxArchive; // the client's cap
    bool updaterMissing;
    const char* line; // also printed
};

TEST_F(GameUpdateTest, AnythingButAVerifiedArchiveEndsOffline)
{
    // 256u << 20 is 268435456 bytes, far above the small zip; a cap of 64 is below what a zip's
    // headers alone take, so that row fails on size with a good signature.
    const UpdateFailureCase cases[] = {
        {"wrong signature", "", 1, 256u << 20, false, "does not match"},
        {"missing signature", "", 2, 256u << 20, false, "FTP RESULT0"},
        {"truncated archive", "", 3, 256u << 20, false, "does not match"},
        {"empty archive", "", 4, 256u << 20, false, "is empty"},
        {"no FTP login", R"({"Server.createFtpUser": "fault"})", 0, 256u << 20, false, "issued no FTP login"},
        {"stalled transfer", R"({"ftp.RETR": "stall"})", 0, 256u << 20, false, "FTP RESULT0"},
        {"archive over the cap", "", 0, 64, false, "FTP RESULT0"},
        {"updater missing", "", 0, 256u << 20, true, "../../QuelbyUpdater/bin/QuelbyUpdater.exe could not be found"},
    };
    for (const UpdateFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = storeFile("beta_update.zip");
        // Both files go first because a row may write only one: the missing-signature row would
        // otherwise find the .sig left by the wrong-signature row. On the first row there is
        // nothing to remove, which does no harm.
        std::remove(archive.c_str());
        std::remove((archive + ".sig").c_str());
        switch (c.archive) {
        case 0:
            ASSERT_TRUE(signer.writeSigned(archive, archiveBytes));
            break;
        case 1:
            ASSERT_TRUE(qbtest::writeFile(archive, archiveBytes));
            // A well-formed signature from the right key, but over one byte more than the stored
            // archive, so only the comparison with the content can refuse it.
            ASSERT_TRUE(qbtest::writeFile(archive + ".sig", signer.sign(archiveBytes + "x")));
            break;
        case 2:
            ASSERT_TRUE(qbtest::writeFile(archive, archiveBytes));
            break;
        case 3:
            // Half the bytes with the signature of the whole: the transfer succeeds and the check
            // has to catch the loss.
            ASSERT_TRUE(qbtest::writeFile(archive, archiveBytes.substr(0, archiveBytes.size() / 2)));
            ASSERT_TRUE(qbtest::writeFile(archive + ".sig", signer.sign(archiveBytes)));
            break;
        default:
            // The signature is correct for zero bytes, so this archive is refused for being empty
            // and not for a mismatch.
            ASSERT_TRUE(signer.writeSigned(archive, ""));
        }
        // Set on each row, so a stall or fault from one row does not reach the next.
        ASSERT_TRUE(server.setModes(c.modes));
        host.clear();
        // A record from an earlier run would read as a started updater below.
        std::remove((updater + ".argv").c_str());
        makeUpdateClient(c.maxArchive, c.updaterMissing ? binDir + "/NoSuchUpdater" : "");
        CapturedOutput out;
        client->startConnection();
        settle();
        out.finish();

        EXPECT_NE(out.out().find(c.line), std::string::npos) << out.out();
        if (c.updaterMissing) {
            EXPECT_NE(out.out().find("Couldn't create Update Process"), std::string::npos);
        }
        EXPECT_EQ(out.out().find("Update Process Created"), std::string::npos);
        EXPECT_TRUE(view->has("main Connection Game Data Update Failed"));
        EXPECT_TRUE(view->has("hideButton Connection"));
        const std::vector<std::string> lines = view->lines();
        EXPECT_EQ(lines.back(), "hide Connection");
        EXPECT_FALSE(client->isOnline());
        EXPECT_FALSE(client->isVerified());
        EXPECT_TRUE(host.has("connected 0"));
        EXPECT_FALSE(host.has("leave")); // the launcher keeps running
        // This holds for the missing-updater row as well, where the archive had already passed the
        // check.
        for (const char* left :
             {"beta_update.zip", "beta_update.zip.sig", "beta_update.zip.part", "beta_update.zip.sig.part"})
            EXPECT_FALSE(exists(dir.file(left))) << left;
        EXPECT_TRUE(qbtest::stubRecord(updater, 0).empty()) << "the updater was started";
        client.reset();
    }
}

// Uses no fixture: startUpdater is called without a client, so neither server nor key is needed.
TEST(GameUpdateRules, UpdaterStartsWithAnArgumentVector)
{
    qbtest::TempDir dir;
    const std::string stub = dir.file("QuelbyUpdater");
    std::filesystem::copy_file(qbtest::updaterStubProgram(), stub);
    // A game path with blanks and quotes reaches the updater as one argument, unchanged.
    const std::string game = dir.path() + "/a \"game\" $(x)";
    // A descriptor of the game's (opened without close-on-exec) stays the game's.
    const int open = ::open(dir.file("held").c_str(), O_WRONLY | O_CREAT, 0600);
    // 0 to 2 are the standard streams; only a higher descriptor can show up as an extra line in
    // the stub's list below.
    ASSERT_GE(open, 3);
    EXPECT_TRUE(OnlineNetClient::startUpdater(stub, game));
    ::close(open);
    const std::vector<std::string> record = qbtest::stubRecord(stub, 10);
    // Folder, --nogui, --archive and --post_run make four; the assert guards the index 3 that
    // follows.
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[3], "--post_run=" + game);
    EXPECT_EQ(qbtest::readFile(stub + ".fds"), "0\n1\n2\n");
    // A program that cannot be run is reported to the caller as false, which is what lets the
    // client take its offline path.
    EXPECT_FALSE(OnlineNetClient::startUpdater(dir.file("missing"), game));
}

} // namespace
