#include "OnlineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

using nettest::CapturedOutput;
using nettest::kTag;

namespace {

class FtpTransferTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.start()) << server_.error();
        si_ = std::make_unique<ServerInterface>(nettest::configFor(server_));
        ASSERT_EQ(si_->createFtpUser(login_, password_, key(), kTag), 1);
        local_ = dir_.path() + "/";
    }
    const std::string& key() const { return server_.sessionKey(); }
    std::string remote(const std::string& name) const { return server_.ftpRoot() + "/snowtracks/" + name; }
    int actions(int code) const
    {
        int n = 0;
        for (const std::string& line : server_.requestLog())
            n += line.find("Server.logClientAction") != std::string::npos &&
                 line.find("[\"int\", " + std::to_string(code) + "]") != std::string::npos;
        return n;
    }
    bool put(const std::string& name)
    {
        return si_->ftpPut(nullptr, login_, password_, "snowtracks/", local_, name, kTag, key());
    }
    bool get(const std::string& folder, const std::string& name)
    {
        return si_->ftpGet(nullptr, login_, password_, "snowtracks/", folder, name, kTag, key());
    }

    qbtest::ReferenceServer server_;
    std::unique_ptr<ServerInterface> si_;
    qbtest::TempDir dir_;
    std::string local_;
    std::string login_;
    std::string password_;
};

std::string pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
    return bytes;
}

} // namespace

// A file larger than many read buffers and an empty file arrive as they are, and come back.
TEST_F(FtpTransferTest, UploadsAndDownloadsArriveByteIdentical)
{
    const std::string track = pattern(200 * 1024);
    ASSERT_TRUE(qbtest::writeFile(local_ + "Hollow Line.qbct", track));
    ASSERT_TRUE(qbtest::writeFile(local_ + "Hollow Line.qbr", ""));
    EXPECT_TRUE(put("Hollow Line.qbct"));
    EXPECT_TRUE(put("Hollow Line.qbr"));
    EXPECT_EQ(qbtest::readFile(remote("Hollow Line.qbct")), track);
    ASSERT_TRUE(std::filesystem::exists(remote("Hollow Line.qbr")));
    EXPECT_EQ(std::filesystem::file_size(remote("Hollow Line.qbr")), 0u);
    EXPECT_EQ(actions(ServerInterface::kActionUploaded), 2);

    const std::string back = dir_.path() + "/back/";
    std::filesystem::create_directories(back);
    EXPECT_TRUE(get(back, "Hollow Line.qbct"));
    EXPECT_EQ(qbtest::readFile(back + "Hollow Line.qbct"), track);
    // An empty download writes no file.
    EXPECT_TRUE(get(back, "Hollow Line.qbr"));
    EXPECT_FALSE(std::filesystem::exists(back + "Hollow Line.qbr"));
    EXPECT_EQ(actions(ServerInterface::kActionDownloaded), 2);
}

// A missing remote file: "curl error:", no local file, and the download is still reported.
TEST_F(FtpTransferTest, AMissingRemoteFileWritesNothing)
{
    CapturedOutput output;
    EXPECT_FALSE(get(local_, "Nowhere.trl"));
    EXPECT_NE(output.out().find("curl error:"), std::string::npos) << output.out();
    EXPECT_FALSE(std::filesystem::exists(local_ + "Nowhere.trl"));
    EXPECT_EQ(actions(ServerInterface::kActionDownloaded), 1);
}

// A download larger than the file limit is refused and leaves the local file alone.
TEST_F(FtpTransferTest, AnOversizedDownloadIsRefused)
{
    ASSERT_TRUE(qbtest::writeFile(local_ + "Big.trl", "local"));
    ASSERT_TRUE(server_.setModes(R"({"ftp.RETR": {"mode": "oversize", "size": 300000}})"));
    OnlineConfig config = nettest::configFor(server_);
    config.maxFileBytes = 200000;
    ServerInterface small(config);
    EXPECT_FALSE(small.ftpGet(nullptr, login_, password_, "snowtracks/", local_, "Big.trl", kTag, key()));
    EXPECT_EQ(qbtest::readFile(local_ + "Big.trl"), "local");
}

// A server that accepts an upload and never takes its data: the upload ends within the call
// time limit.
TEST_F(FtpTransferTest, AStalledUploadEnds)
{
    ASSERT_TRUE(qbtest::writeFile(local_ + "Stalled.trl", pattern(4 << 20)));
    ASSERT_TRUE(server_.setModes(R"({"ftp.STOR": "stall"})"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(put("Stalled.trl"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, static_cast<double>(si_->config().callTimeoutSeconds) + 2.0);
    EXPECT_FALSE(std::filesystem::exists(remote("Stalled.trl")));
}

// Names that are no plain track, ghost or update file move nothing in either direction.
TEST_F(FtpTransferTest, UnusableNamesMoveNothing)
{
    for (const char* name : {"../x.trl", "a/b.trl", "x.exe", ".hidden.trl", ""}) {
        SCOPED_TRACE(name);
        // Only plain names get a local file: the others must not even be tried.
        if (*name && std::string(name).find('/') == std::string::npos)
            qbtest::writeFile(local_ + name, "bytes");
        const std::size_t requests = server_.requestLog().size();
        EXPECT_FALSE(put(name));
        EXPECT_FALSE(get(local_ + "in/", name));
        EXPECT_EQ(server_.requestLog().size(), requests);
    }
    EXPECT_FALSE(std::filesystem::exists(local_ + "in"));
    EXPECT_FALSE(std::filesystem::exists(server_.ftpRoot() + "/x.trl"));
}

// Through a whole login, upload, download and logout, neither the session key nor the FTP
// password reaches standard output or standard error (the transfer trace shows "PASS ***").
TEST_F(FtpTransferTest, SecretsNeverReachTheOutput)
{
    ASSERT_TRUE(qbtest::writeFile(local_ + "Secret Run.trl", pattern(70000)));
    std::filesystem::create_directories(local_ + "down");
    CapturedOutput output;
    std::string login, password;
    ASSERT_EQ(si_->createFtpUser(login, password, key(), kTag), 1);
    EXPECT_TRUE(si_->ftpPut(nullptr, login, password, "snowtracks/", local_, "Secret Run.trl", kTag, key()));
    EXPECT_TRUE(si_->ftpGet(nullptr, login, password, "snowtracks/", local_ + "down/", "Secret Run.trl", kTag, key()));
    EXPECT_EQ(si_->deleteFtpUser(login, password, key(), kTag), 1);
    // isAlive runs at verbosity 5: the channel prints what it received.
    EXPECT_TRUE(si_->isAlive(key(), kTag));
    output.finish();
    const std::string all = output.out() + output.err();
    EXPECT_NE(output.err().find("PASS ***"), std::string::npos) << output.err().substr(0, 2000);
    EXPECT_NE(all.find(login), std::string::npos);
    EXPECT_EQ(all.find(password), std::string::npos);
    EXPECT_EQ(all.find(key()), std::string::npos);
}
