// The online client's thread slots: cancels, refused second starts, the progress bar and the
// server polling loop.
#include "NetClientFixture.h"

#include "support/LogCapture.h"
#include "support/PollUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

using nettest::CapturedOutput;
using nettest::NetClientFixture;

namespace {

struct NetClientThreadsTest : NetClientFixture {};

int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Standard output into a file the test reads while the workers still write to it (the test
// waits on the lines a worker prints; gtest's capture gives its text only at the end).
class LiveOutput {
  public:
    explicit LiveOutput(std::string path) : path_(std::move(path))
    {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(file, 0) << path_;
        if (file >= 0) {
            ::dup2(file, STDOUT_FILENO);
            ::close(file);
        }
        // Each line reaches the file as it is printed: a flush from the test's thread would wait
        // for the stream's lock, which a worker printing without pause never lets go.
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    }
    ~LiveOutput() { finish(); }
    // What was written so far.
    std::string text() const { return qbtest::readFile(path_); }
    // Standard output goes where it went before.
    void finish()
    {
        if (saved_ < 0)
            return;
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        std::setvbuf(stdout, nullptr, ::isatty(saved_) ? _IOLBF : _IOFBF, BUFSIZ);
        ::close(saved_);
        saved_ = -1;
    }

  private:
    std::string path_;
    int saved_ = -1;
};

// What the polling worker prints on each look while the lock holds, and how long it then waits.
constexpr const char* kLockedLook = " locked: no server update";
constexpr double kLockedPauseSeconds = 0.5;
// A bound for waits that end on the workers' own events; reached only when they never come.
constexpr double kWorkerSeconds = 60.0;
constexpr int kWorkerMs = 60000;
// A worker woken from the unlocked 10 s pause ends well within this.
constexpr int kWokenMs = 3000;

TEST_F(NetClientThreadsTest, CancelledUploadReleasesItsSlotOnceAndStillReports)
{
    ASSERT_TRUE(server.start()) << server.error();
    ASSERT_TRUE(server.setModes(R"({"Server.putCourseFiles": "stall"})"));
    makeClient();
    client->createActionWindows();
    const int index = addLocalCourse("Stalled", 1);
    CapturedOutput out;
    client->startUploadCourse(index);
    ASSERT_TRUE(client->isSlotBusy(OnlineNetClient::kUploadSlot));
    // A second start while the first runs is refused.
    client->startUploadCourse(index);
    view->press(NetBox::Upload);
    EXPECT_FALSE(client->isSlotBusy(OnlineNetClient::kUploadSlot));
    EXPECT_TRUE(messages.has("notifier 3"));
    EXPECT_TRUE(view->has("hide Upload"));
    // The detached worker ends when its call times out, and still says how it went.
    settle();
    out.finish();
    EXPECT_NE(out.out().find("startUploadCourse: busy"), std::string::npos);
    EXPECT_EQ(occurrences(out.out(), "Upload Thread Started"), 1);
    EXPECT_TRUE(messages.has("notifier 7"));
    EXPECT_EQ(messages.lines().front(), "notifier 3");
    // The slot is free for a new upload, which the service now takes.
    ASSERT_TRUE(server.setModes(""));
    messages.clear();
    CapturedOutput out2;
    client->startUploadCourse(index);
    settle();
    EXPECT_TRUE(messages.has("notifier 5"));
}

TEST_F(NetClientThreadsTest, CancelAfterTheWorkerEndedChangesNothing)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    CapturedOutput out;
    client->startDownloadCourse(7); // no such course: ends at once
    settle();
    client->onDownloadCanceled();
    out.finish();
    EXPECT_FALSE(client->isSlotBusy(OnlineNetClient::kDownloadSlot));
    EXPECT_TRUE(messages.has("notifier 2"));
    client->startDownloadCourse(7);
    settle();
    EXPECT_EQ(occurrences(testing::PrintToString(messages.lines()), "progress 0.0"), 2);
}

TEST_F(NetClientThreadsTest, ConnectionCancelLeavesThroughTheLauncher)
{
    makeClient();
    client->createConnectionWindows();
    CapturedOutput out;
    view->press(NetBox::Connection);
    out.finish();
    EXPECT_EQ(host.calls(), (std::vector<std::string>{"buttons 0", "leave"}));
    EXPECT_NE(out.out().find(" Login Action Canceled "), std::string::npos);
    view->press(NetBox::Update);
    EXPECT_EQ(host.calls().back(), "leave");
}

TEST_F(NetClientThreadsTest, TransferProgressFillsTheUpdateBar)
{
    makeClient();
    CapturedOutput out;
    client->onTransferProgress(100, 50, 0, 0);
    EXPECT_FLOAT_EQ(view->lastProgress(NetBox::Update), 55.0f);
    client->onTransferProgress(0, 0, 0, 0);
    EXPECT_FLOAT_EQ(view->lastProgress(NetBox::Update), 20.0f);
    client->onTransferProgress(100, 400, 0, 0);
    EXPECT_FLOAT_EQ(view->lastProgress(NetBox::Update), 90.0f);
    EXPECT_TRUE(view->has("second Update  ... please wait ... "));
}

TEST_F(NetClientThreadsTest, LockedPollingWaitsBetweenLooksAndStopsAtOnce)
{
    // Each look is a trace line: the case counts them.
    const qbtest::LogLevels trace(LOG_TRACE);
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    LiveOutput out("polling_output.txt");
    client->setServerUpdateLocked(true);
    const auto started = std::chrono::steady_clock::now();
    client->startServerUpdate();
    EXPECT_TRUE(client->isServerUpdateRunning());
    // It looks, waits and looks again for as long as the lock holds.
    ASSERT_TRUE(qbtest::pollFor(
        "a second look while locked", [&] { return occurrences(out.text(), kLockedLook) >= 2; }, kWorkerSeconds))
        << out.text();
    const int looksAtStop = occurrences(out.text(), kLockedLook);
    client->stopServerUpdate();
    ASSERT_TRUE(client->waitIdle(kWorkerMs));
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out.finish();
    const std::string said = out.text();
    const int looks = occurrences(said, kLockedLook);
    // A look every 500 ms, not a busy loop: however long the machine made the test wait, the
    // worker looked no more often than its pause lets it (a busy loop looks thousands of times).
    EXPECT_LE(looks, 1 + static_cast<int>(ran / kLockedPauseSeconds)) << "in " << ran << " s";
    // The stop ends the polling at once: at most the look already under way when it came.
    EXPECT_LE(looks - looksAtStop, 1) << said;
    EXPECT_NE(said.find(" serverupdate thread terminated "), std::string::npos);
    EXPECT_TRUE(view->has("hideInfo"));

    // Unlocked, the loop asks the service and sleeps its 10 s; the stop wakes it.
    client->setServerUpdateLocked(false);
    CapturedOutput out2;
    client->startServerUpdate();
    EXPECT_TRUE(qbtest::pollFor(
        "\"info Still Connected to Server!\"", [&] { return view->has("info Still Connected to Server!"); },
        kWorkerSeconds));
    client->stopServerUpdate();
    // Woken by the stop, not at the end of its 10 s: the one bound left on the wall clock, as only
    // time tells a woken worker from one that slept its pause out.
    EXPECT_TRUE(client->waitIdle(kWokenMs));
}

TEST_F(NetClientThreadsTest, DestructionWaitsForRunningWorkers)
{
    ASSERT_TRUE(server.start()) << server.error();
    ASSERT_TRUE(server.setModes(R"({"Server.putCourseFiles": "stall"})"));
    makeClient();
    const int index = addLocalCourse("Busy", 1);
    CapturedOutput out;
    client->startUploadCourse(index);
    client->onUploadCanceled(); // detached
    client->startServerUpdate();
    client.reset(); // must not return before the detached upload ended
    out.finish();
    EXPECT_NE(out.out().find("~NetClient end"), std::string::npos);
    EXPECT_LT(out.out().find(" COURSE UPLOAD: THREAD"), out.out().find("~NetClient end"));
}

// Quitting asks the workers to stop and waits only as long as it is told: the workers still in
// a call are named (a detached one as a cancelled action), what they report afterwards is
// dropped, and nothing new starts.
TEST_F(NetClientThreadsTest, QuittingNamesTheWorkersItLeavesAndDropsTheirResults)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    EXPECT_TRUE(client->stopWorkers(0).empty()) << "no worker: nothing left";

    ASSERT_TRUE(server.setModes(R"({"Server.putCourseFiles": "stall"})"));
    makeClient();
    client->createActionWindows();
    const int index = addLocalCourse("Stuck", 1);
    CapturedOutput out;
    client->startUploadCourse(index);
    client->onUploadCanceled(); // detached, still in its call
    client->startUploadCourse(index);
    ASSERT_TRUE(client->isSlotBusy(OnlineNetClient::kUploadSlot));
    messages.clear();
    const std::vector<std::string> left = client->stopWorkers(100);
    EXPECT_EQ(left, (std::vector<std::string>{"startUploadCourse", "a cancelled action"}));
    client->startSyncHighscore(index); // refused while quitting
    EXPECT_FALSE(client->isSlotBusy(OnlineNetClient::kHighscoreSlot));
    // The stalled calls time out; their endings reach nobody.
    settle();
    out.finish();
    EXPECT_TRUE(messages.lines().empty());
    EXPECT_EQ(occurrences(out.out(), "Sync High Score Thread Started"), 0);
}

} // namespace
