// The online client against the reference service: the connection check and the course and
// highscore actions, each on its worker thread.
#include "NetClientFixture.h"

#include "net/NetMessages.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <atomic>

using nettest::CapturedOutput;
using nettest::NetClientFixture;

namespace {

// Exercises the client's connection check, upload, free-ride update, highscore sync, course check
// and download against a real reference server. A typical case sets the server's modes, puts a
// course in the library with addLocalCourse, starts one action and calls settle(), which waits for
// the worker and then runs what it left for the main thread. Results are compared across the
// course file, the library's copy, the recorded messages and view, and the server's log and FTP
// folder. Recorders keep their lines between actions, so a case that starts several clears
// messages in between.
struct NetClientTest : NetClientFixture {};

// ---- connection

struct VersionCase {
    const char* name;
    int serverVersion; // -1: the version call fails
    bool serverRunning;
    bool online;
    const char* line;
};

// Each row gets a new client, while the server is shared and started once. None of the rows offers
// a version above 12, so the check ends without an update; an older server still counts as online.
TEST_F(NetClientTest, ConnectionComparesVersions)
{
    const VersionCase cases[] = {
        {"equal", 12, true, true, "Client Is Up To Date"},
        {"older server", 11, true, true, "WHO ARE YOU? YOU HAVE A NEWER VERSION THAN WE HAVE"},
        {"failed call", -1, true, false, "Version Number Update Failed"},
        {"unreachable", 12, false, false, "Version Number Update Failed"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.serverRunning) {
            if (!server.running()) {
                ASSERT_TRUE(server.start()) << server.error();
            }
            // The failing row stores 12, the version that would match, so only the fault set on
            // the next line can put the client offline.
            ASSERT_TRUE(server.setClientVersion(c.serverVersion < 0 ? 12 : c.serverVersion));
            ASSERT_TRUE(server.setModes(c.serverVersion < 0 ? R"({"Server.getClientVersion": "fault"})" : ""));
        } else {
            // With the server stopped, makeClient points the client at port 1 with two-second
            // timeouts, so the row ends quickly.
            server.stop();
        }
        // "connected 1" from an earlier row would otherwise still be there; the view needs no
        // clearing, as it comes new with the client.
        host.clear();
        makeClient();
        CapturedOutput out;
        client->startConnection();
        settle();
        out.finish();
        EXPECT_NE(out.out().find(c.line), std::string::npos) << out.out();
        EXPECT_EQ(client->isOnline(), c.online);
        EXPECT_EQ(client->isVerified(), c.online);
        EXPECT_TRUE(host.has(c.online ? "connected 1" : "connected 0"));
        EXPECT_TRUE(view->has("show Connection"));
        EXPECT_TRUE(view->has("hide Connection"));
        if (c.online) {
            // Users, courses (the three seeded), the service's version, ours.
            const std::string tail = " 3 " + std::to_string(c.serverVersion) + " 12";
            const std::vector<std::string> calls = host.calls();
            ASSERT_FALSE(calls.empty());
            // rfind from position 0 is a starts-with test. For the older server the call must also
            // end in " 3 11 12"; the number of users in between is left open.
            EXPECT_EQ(calls.front().rfind("serverInfo ", 0), 0u);
            EXPECT_EQ(calls.front().substr(calls.front().size() - tail.size()), tail) << calls.front();
        }
        client.reset();
    }
}

// Leading blanks and a sign are accepted and reading stops at the first character that is no
// digit. Text without digits gives 0, and a number too large for int stays at the maximum instead
// of wrapping to a negative one, so it still compares as newer.
TEST(NetClientRules, VersionTextsReadAsLeadingIntegers)
{
    EXPECT_EQ(OnlineNetClient::parseVersion("12"), 12);
    EXPECT_EQ(OnlineNetClient::parseVersion("13abc"), 13);
    EXPECT_EQ(OnlineNetClient::parseVersion("abc"), 0);
    EXPECT_EQ(OnlineNetClient::parseVersion(""), 0);
    EXPECT_EQ(OnlineNetClient::parseVersion("  -4x"), -4);
    EXPECT_EQ(OnlineNetClient::parseVersion("99999999999999"), 2147483647);
}

// ---- upload

struct UploadCase {
    int type;
    const char* unit; // "" no highscore call
};

// Types 5 and 6 go up without a score call, type 7 sends points, types 2 and 4 send milliseconds.
// One client handles all rows in turn, which also shows that an upload leaves it ready for the
// next.
TEST_F(NetClientTest, UploadSendsCourseScoresAndFiles)
{
    ASSERT_TRUE(server.start()) << server.error();
    const UploadCase cases[] = {{5, ""}, {6, ""}, {7, "points"}, {2, "millisec"}, {4, "millisec"}};
    makeClient();
    for (const UploadCase& c : cases) {
        const std::string name = "Upload" + std::to_string(c.type);
        SCOPED_TRACE(name);
        const int index = addLocalCourse(name, c.type);
        ASSERT_GE(index, 0);
        messages.clear();
        // The server's log grows over the rows, so the calls of this row are the difference
        // between two counts.
        const int scoreCallsBefore = countInLog("Server.updateHighscore");
        CapturedOutput out;
        client->startUploadCourse(index);
        settle();
        out.finish();
        EXPECT_NE(out.out().find(" UPLOAD SUCCESSFUL: SET COURSE PUBLIC "), std::string::npos) << out.out();
        EXPECT_TRUE(messages.has("notifier 5"));
        // The public flag is kept twice, in the course file and in the library's object; an upload
        // has to change both or the next load would disagree with the running game.
        EXPECT_EQ(readBack(name).public_flag, 1);
        EXPECT_TRUE(library->getCourse(index)->isPublic());
        // -1 means that no course is being worked on; the index is given back when the upload
        // ends.
        EXPECT_EQ(client->courseIndex(), -1);
        const int scoreCalls = countInLog("Server.updateHighscore") - scoreCallsBefore;
        // *c.unit is the first character, which is zero for "", so rows without a unit expect no
        // call.
        EXPECT_EQ(scoreCalls, *c.unit ? 1 : 0);
        if (*c.unit) {
            EXPECT_GE(countInLog(c.unit), 1);
        }
        EXPECT_TRUE(std::filesystem::exists(server.ftpRoot() + "/snowtracks/" + courseTrackFileName(name)));
        EXPECT_TRUE(std::filesystem::exists(server.ftpRoot() + "/snowtracks/" + courseReplayFileName(name)));
        EXPECT_TRUE(view->has("show Upload"));
        EXPECT_TRUE(view->has("hide Upload"));
    }
}

TEST_F(NetClientTest, RefusedUploadMakesTheCoursePrivateAgain)
{
    ASSERT_TRUE(server.start()) << server.error();
    // The call itself succeeds and answers "0", so this is the service's refusal and not a failed
    // connection.
    ASSERT_TRUE(server.setModes(R"({"Server.putCourseFiles": {"mode": "answer", "texts": ["0"]}})"));
    makeClient();
    const int index = addLocalCourse("Refused", 1);
    CapturedOutput out;
    client->startUploadCourse(index);
    settle();
    out.finish();
    EXPECT_NE(out.out().find(" UPLOAD BROKEN "), std::string::npos);
    EXPECT_TRUE(messages.has("notifier 7"));
    EXPECT_FALSE(messages.has("notifier 5"));
    EXPECT_EQ(readBack("Refused").public_flag, 0);
    EXPECT_FALSE(library->getCourse(index)->isPublic());
    EXPECT_TRUE(view->has("title Upload Challenge Upload Failed"));
    // Track and ghost files are sent only after the course was accepted, so a refusal must not
    // even ask for an FTP login.
    EXPECT_EQ(countInLog("Server.createFtpUser"), 0);
}

TEST_F(NetClientTest, FailedTrackUploadIsShownAsFailed)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    const int index = addLocalCourse("NoTrack", 5);
    // Removed after the course was loaded: the course data is still complete and only the file
    // transfer can fail. Type 5 keeps score calls out of the case.
    std::filesystem::remove("userdata/" + courseTrackFileName("NoTrack"));
    CapturedOutput out;
    client->startUploadCourse(index);
    settle();
    out.finish();
    EXPECT_TRUE(view->has("main Upload Track File Upload Failed"));
    EXPECT_FALSE(view->has("main Upload Track File Uploaded"));
    EXPECT_NE(out.out().find("Track File Upload Failed: NoTrack.trl"), std::string::npos);
    // The course itself went up.
    EXPECT_TRUE(messages.has("notifier 5"));
}

// ---- free-ride update

TEST_F(NetClientTest, FreerideUpdateFollowsTheServiceAnswer)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    const int index = addLocalCourse("Freeride", 1);
    struct Case {
        // The service's verdict: 1 brings no notifier, 0 brings notifier 10, and 3 brings notifier
        // 11 with the local files sent. Answer 2, where the service's course wins, has its own
        // tests below.
        const char* answer;
        const char* message; // "" none
    } cases[] = {{"1", ""}, {"0", "notifier 10"}, {"3", "notifier 11"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(server.setModes(std::string(R"({"Server.updateFreerideCourse": {"mode": "answer", "texts": [")") +
                                    c.answer + R"("]}})"));
        messages.clear();
        CapturedOutput out;
        client->startUpdateFreeride(index);
        settle();
        out.finish();
        EXPECT_NE(out.out().find(std::string("UPDATE FREERIDE RESULT: ") + c.answer), std::string::npos);
        // Counting by prefix catches a surplus notifier of another number, which has() alone would
        // miss.
        int notifiers = 0;
        for (const std::string& line : messages.lines())
            notifiers += line.rfind("notifier", 0) == 0;
        EXPECT_EQ(notifiers, *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_TRUE(messages.has(c.message));
        }
        // The bar ends full whatever the answer was; a download, by contrast, sets it back to 0.
        EXPECT_EQ(messages.progress().back(), 100.0f);
    }
    // Answer 3 sent the local files.
    EXPECT_TRUE(std::filesystem::exists(server.ftpRoot() + "/snowtracks/" + courseTrackFileName("Freeride")));
}

TEST_F(NetClientTest, FreerideUpdateTakesTheServiceCourseWhenItIsBetter)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    // The seeded course covers more height than this local copy: the service's result stands.
    const std::string name = qbtest::ReferenceServer::seededCourseNames().front();
    // Height decides here: 1.0 replaces the helper's default of 412.7 so that the seeded course is
    // sure to cover more.
    const int index = addLocalCourse(name, 1, 1.0f);
    ASSERT_GE(index, 0);
    CapturedOutput out;
    client->startUpdateFreeride(index);
    settle();
    out.finish();
    EXPECT_NE(out.out().find("UPDATE FREERIDE RESULT: 2"), std::string::npos) << out.out();
    EXPECT_TRUE(messages.has("notifier 11"));
    const CourseStruct stored = readBack(name);
    EXPECT_GT(stored.height_diff, 1.0f);
    EXPECT_GT(stored.total_runs, 0);
    // The library's course and its file took each of the service's figures.
    std::vector<CourseStruct> listed;
    // A separate ServerInterface asks the service directly, so the expected figures do not pass
    // through the client under test.
    ServerInterface(nettest::configFor(server)).getAvailableCourseFiles(listed, server.sessionKey(), nettest::kTag);
    // Points into listed, which must stay unchanged while the pointer is used.
    const CourseStruct* service = nullptr;
    for (const CourseStruct& c : listed)
        service = c.course_name == name ? &c : service;
    ASSERT_NE(service, nullptr);
    const Course& held = *library->getCourse(index);
    // The cast gives both list entries one type, as Course is a CourseStruct; the library's object
    // and the file then go through the same checks. Exact equality is right even for the floats,
    // since the figures are taken over and not computed anew.
    for (const CourseStruct* c : {static_cast<const CourseStruct*>(&held), &stored}) {
        EXPECT_EQ(c->rating, service->rating);
        EXPECT_EQ(c->best_playername, service->best_playername);
        EXPECT_EQ(c->best_time, service->best_time);
        EXPECT_EQ(c->height_diff, service->height_diff);
        EXPECT_EQ(c->total_runs, service->total_runs);
    }
}

TEST_F(NetClientTest, FreerideUpdateFetchesTheServicesFilesWhenItsCourseIsBetter)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    // The first update gives the service this course and its files (answer 3).
    const int index = addLocalCourse("Ridge", 1, 500.0f);
    // This capture spans both updates. The first prints result 3, so the search for result 2 can
    // only be met by the second.
    CapturedOutput out;
    client->startUpdateFreeride(index);
    settle();
    ASSERT_TRUE(messages.has("notifier 11"));
    // Here the files are lost and the course covers less height: the service's result stands
    // (answer 2) and its files come back.
    const std::string track = "userdata/" + courseTrackFileName("Ridge");
    const std::string ghost = "userdata/" + courseReplayFileName("Ridge");
    std::filesystem::remove(track);
    std::filesystem::remove(ghost);
    // The lower height is set in the library's object and written to its file in one step, so both
    // copies agree on 1.0 against the 500.0 the service now holds.
    library->useCourse(library->getCourseShared(index), [](Course& c) {
        c.height_diff = 1.0f;
        writeCourseFile(c);
    });
    // The first update also ended with notifier 11; without this the check below would pass on the
    // old message.
    messages.clear();
    client->startUpdateFreeride(index);
    settle();
    out.finish();
    EXPECT_NE(out.out().find("UPDATE FREERIDE RESULT: 2"), std::string::npos) << out.out();
    EXPECT_TRUE(messages.has("notifier 11"));
    // These are the bytes addLocalCourse wrote; the local files were deleted, so they can only
    // have come back from the service.
    EXPECT_EQ(qbtest::readFile(track), "track bytes");
    EXPECT_EQ(qbtest::readFile(ghost), "ghost bytes");
    EXPECT_EQ(library->getCourse(index)->height_diff, 500.0f);
}

// ---- highscore sync

TEST_F(NetClientTest, HighscoreSync)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    // Type 7 has its scores sent along with an upload, yet the sync turns it down before any call
    // reaches the service.
    const int seven = addLocalCourse("Seven", 7);
    CapturedOutput out;
    client->startSyncHighscore(seven);
    settle();
    out.finish();
    EXPECT_TRUE(view->has("second Highscore Failed "));
    EXPECT_NE(out.out().find(" HIGHSCORE UPDATE FAILED "), std::string::npos);
    EXPECT_EQ(countInLog("Server.updateHighscore"), 0);

    const int one = addLocalCourse("One", 1);
    CapturedOutput out2;
    client->startSyncHighscore(one);
    settle();
    out2.finish();
    EXPECT_NE(out2.out().find(" HIGHSCORE OK "), std::string::npos) << out2.out();
    // The count covers the whole test, so it also confirms that the type 7 attempt added nothing.
    EXPECT_EQ(countInLog("Server.updateHighscore"), 1);
    EXPECT_EQ(readBack("One").highscores.getCount(), library->getCourse(one)->highscores.getCount());
}

// ---- download and course check

TEST_F(NetClientTest, CourseCheckListsNewCoursesOfThisWorld)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    // One of the three service courses is already here.
    const std::vector<std::string>& names = qbtest::ReferenceServer::seededCourseNames();
    // The progress figures and the counts 2 and 0 below are worked out for three courses.
    ASSERT_EQ(names.size(), 3u);
    ASSERT_GE(addLocalCourse(names[1], 1), 0);
    CapturedOutput out;
    client->startCheckCourses();
    settle();
    out.finish();
    const std::vector<float> progress = messages.progress();
    // Entry 0 is left unchecked. The next ones are the share done before each course: 0 of 3, 1 of
    // 3 and 2 of 3, giving 0, 33.3 and 66.7.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress[1], 0.0f);
    EXPECT_NEAR(progress[2], 33.3f, 0.1f);
    EXPECT_NEAR(progress[3], 66.7f, 0.1f);
    // Three on the service less the one already in the library.
    EXPECT_EQ(messages.lines().back(), "newCourses 2");
    EXPECT_EQ(library->getNumServerCourses(), 2);
    EXPECT_NE(out.out().find("LOCAL COURSE FOUND - TRY UPDATE - UPDATE ??" + names[1]), std::string::npos);

    // A world of another name takes none of them.
    theSetupData().worldName = "Alps";
    messages.clear();
    CapturedOutput out2;
    client->startCheckCourses();
    settle();
    out2.finish();
    EXPECT_EQ(messages.lines().back(), "newCourses 0");
    // The list from the first check is replaced, not added to, so the two courses found before are
    // gone.
    EXPECT_EQ(library->getNumServerCourses(), 0);
}

TEST_F(NetClientTest, DownloadWritesTheCourseBeforeItsMessage)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    {
        // The check fills the library's list of server courses, and the index given to
        // startDownloadCourse counts in that list.
        CapturedOutput quiet;
        client->startCheckCourses();
        settle();
    }
    ASSERT_EQ(library->getNumServerCourses(), 3);
    const std::string name = library->getServerCourse(0)->course_name;
    messages.clear();
    // Seen by the worker as it posts: the course file is in place before anyone hears of it.
    std::atomic<int> fileAtNotice{-1};
    // Runs on the worker's thread, hence the atomic. -1 stays if notifier 4 never comes, 0 means
    // the message was ahead of the file and 1 that the file was there. The lambda refers to a
    // local, so no worker may post once the test body ends; settle() sees to that.
    watch = [&fileAtNotice, name](const GSMessage& m) {
        // The type test comes first because the cast itself checks nothing.
        if (m.is<MsgNET_Notifier>() && static_cast<const MsgNET_Notifier&>(m).value_ == 4)
            fileAtNotice = std::filesystem::exists("userdata/" + courseFileName(name)) ? 1 : 0;
    };
    CapturedOutput out;
    client->startDownloadCourse(0);
    settle();
    out.finish();
    EXPECT_NE(out.out().find(" DOWNLOAD SUCCESSFULL "), std::string::npos) << out.out();
    EXPECT_TRUE(messages.has("notifier 4"));
    EXPECT_EQ(fileAtNotice, 1);
    const std::vector<float> progress = messages.progress();
    ASSERT_GE(progress.size(), 2u);
    // The bar is filled and then set back to 0 as the last two progress messages.
    EXPECT_EQ(progress[progress.size() - 2], 100.0f);
    EXPECT_EQ(progress.back(), 0.0f);
    // The index of the downloaded course remains set afterwards, unlike courseIndex(), which an
    // upload returns to -1.
    EXPECT_EQ(client->serverCourseIndex(), 0);
}

TEST_F(NetClientTest, DownloadFailures)
{
    ASSERT_TRUE(server.start()) << server.error();
    makeClient();
    // No such server course.
    CapturedOutput out;
    client->startDownloadCourse(5);
    settle();
    out.finish();
    EXPECT_NE(out.out().find("NETCLIENT ERROR: temp_course == 0"), std::string::npos);
    // The whole list is compared: an unknown index moves the bar but sends no notifier, not even
    // the 6 of a broken download.
    EXPECT_EQ(messages.lines(), (std::vector<std::string>{"progress 100.0", "progress 0.0"}));

    {
        CapturedOutput quiet;
        // Gives index 0 a server course, so the downloads below get past the lookup and fail at
        // the service.
        client->startCheckCourses();
        settle();
    }
    // A refused course, then a service that is gone: both fail the download.
    for (const char* failure : {"status 1", "unreachable"}) {
        SCOPED_TRACE(failure);
        // The refusal has to run first, as it needs the server that the second round stops.
        if (std::string(failure) == "status 1") {
            ASSERT_TRUE(server.setModes(R"({"Server.getBinaryCourseFiles": "status1_course"})"));
        } else {
            server.stop();
        }
        // Both rounds expect notifier 6, so the first one's must not count for the second.
        messages.clear();
        CapturedOutput out2;
        client->startDownloadCourse(0);
        settle();
        out2.finish();
        EXPECT_TRUE(messages.has("notifier 6"));
        EXPECT_FALSE(messages.has("notifier 4"));
        EXPECT_NE(out2.out().find(" DOWNLOAD BROKEN "), std::string::npos);
    }
    // The server course is still listed after both failures, and neither attempt may leave a
    // course file under its name.
    EXPECT_FALSE(std::filesystem::exists("userdata/" + courseFileName(library->getServerCourse(0)->course_name)));
}

} // namespace
