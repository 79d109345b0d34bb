#pragma once
// An online client wired to recording stand-ins and a reference service on 127.0.0.1, in a
// working directory of its own with "userdata/" and a course library.

#include "OnlineFixture.h"

#include "data/CourseIO.h"
#include "data/CourseTestSupport.h"
#include "net/OnlineNetClient.h"
#include "services/MainThreadTasks.h"
#include "support/RecordingNetClient.h"

#include <functional>
#include <memory>

namespace nettest {

// A working directory with "userdata/" and the setup record's world; no game world (course
// labels are stand-ins).
struct NetClientFixture : ::testing::Test {
    qbtest::TempDir dir;
    std::string oldCwd = std::filesystem::current_path().string();
    setupdata savedSetup = theSetupData();
    qbtest::ReferenceServer server{seeded()};
    qbtest::RecordingNetClientHost host{12};
    qbtest::RecordingNetMessages messages;
    qbtest::RecordingNetClientView* view = nullptr;
    std::unique_ptr<CourseIO> library;
    std::unique_ptr<OnlineNetClient> client;
    // Sees each message on the posting thread before it is recorded (empty: none).
    std::function<void(const GSMessage&)> watch;

    static qbtest::ReferenceServer::Options seeded()
    {
        qbtest::ReferenceServer::Options o;
        o.seedCourses = true;
        return o;
    }

    void SetUp() override
    {
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        std::filesystem::create_directory("userdata");
        theSetupData().worldName = "test7";
        theSetupData().worldId = 7;
        setCourseLabelFactory([] { return std::unique_ptr<CourseLabel>(new coursetest::NullLabel); });
        library = std::make_unique<CourseIO>();
    }
    void TearDown() override
    {
        client.reset();
        MainThreadTasks::instance().drain();
        library.reset();
        setCourseLabelFactory(nullptr);
        theSetupData() = savedSetup;
        ASSERT_EQ(::chdir(oldCwd.c_str()), 0);
    }
    // The client, against the started server (or port 1 when it is not running).
    OnlineNetClient& makeClient()
    {
        OnlineNetClient::Parts parts;
        if (server.running()) {
            parts.config = configFor(server);
            parts.sessionKey = server.sessionKey();
        } else {
            parts.config.host = "127.0.0.1";
            parts.config.httpsPort = 1;
            parts.config.ftpPort = 1;
            parts.config.connectTimeoutSeconds = 2;
            parts.config.callTimeoutSeconds = 2;
        }
        parts.host = &host;
        auto recording = std::make_unique<qbtest::RecordingNetClientView>();
        view = recording.get();
        parts.view = std::move(recording);
        parts.sink = [this, record = messages.sink()](GSMessage* message) {
            if (watch)
                watch(*message);
            record(message);
        };
        client = std::make_unique<OnlineNetClient>(std::move(parts));
        return *client;
    }
    // Waits for the client's workers, then runs what they handed to the main thread.
    void settle(int timeoutMs = 20000)
    {
        ASSERT_TRUE(client->waitIdle(timeoutMs));
        MainThreadTasks::instance().drain();
    }
    // A local course of that type with its track and ghost files, in the library.
    int addLocalCourse(const std::string& name, int type, float heightDiff = 412.7f)
    {
        CourseStruct c;
        writeCourse("userdata/", name, &c);
        c.course_type = type;
        c.height_diff = heightDiff;
        c.track_filename = courseTrackFileName(name);
        c.replay_filename = courseReplayFileName(name);
        EXPECT_TRUE(writeCourseFile(c));
        EXPECT_TRUE(qbtest::writeFile("userdata/" + c.track_filename, "track bytes"));
        EXPECT_TRUE(qbtest::writeFile("userdata/" + c.replay_filename, "ghost bytes"));
        CapturedOutput quiet;
        return library->loadCourse(courseFileName(name));
    }
    CourseStruct readBack(const std::string& name)
    {
        CourseStruct c;
        CapturedOutput quiet;
        EXPECT_TRUE(readCourseFile(courseFileName(name), c));
        return c;
    }
    int countInLog(const std::string& what) const
    {
        int n = 0;
        for (const std::string& line : server.requestLog())
            n += line.find(what) != std::string::npos;
        return n;
    }
};

} // namespace nettest
