// Every way a call can fail, as one table: each fails the call (empty texts, zero numbers), says
// why on standard error, leaves the process running and the next call working.
#include "OnlineFixture.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

using nettest::CapturedOutput;
using nettest::kTag;

namespace {

struct FailureCase {
    const char* what;
    std::string modes; // the service's hostile mode ("" none)
    std::function<void(OnlineConfig&, const qbtest::ReferenceServer&)> configure;
    const char* message; // on standard error or in the log
    bool reachesService; // false: not even a connection is made
};

void keep(OnlineConfig&, const qbtest::ReferenceServer&) {}

} // namespace

TEST(NetFailures, EachKindOfFailureFailsTheCallAndNothingElse)
{
    qbtest::ReferenceServer server;
    ASSERT_TRUE(server.start()) << server.error();
    const FailureCase cases[] = {
        {"fault", R"({"*": "fault"})", keep, "no param or fault tag", true},
        {"no methodResponse", R"({"*": "no_method_response"})", keep, "no methodResponse. Response:\n", true},
        {"non-array", R"({"*": "non_array"})", keep, "protocol error: the answer is not an array", true},
        {"integer element", R"({"*": "integer_element"})", keep,
         "protocol error: an element of the answer is not a text", true},
        {"HTTP 500", R"({"*": "http_500"})", keep, "HTTP Post failed: HTTP status 500", true},
        {"17 MiB body", R"({"*": "big_body"})", keep, "larger than 16777216 bytes", true},
        {"nested-array bomb", R"({"*": "deep_nesting"})", keep, "Invalid response value", true},
        {"text too long", R"({"*": {"mode": "answer", "texts": [")" + std::string(300, 'v') + R"("]}})", keep,
         "protocol error: an element of the answer is too long", true},
        {"stall", R"({"*": "stall"})", keep, "HTTP Post failed: ", true},
        {"wrong CA", "", [](OnlineConfig& c, const qbtest::ReferenceServer& s) { c.caFile = s.otherCaFile(); },
         "HTTP Post failed: ", true},
        {"missing CA file", "",
         [](OnlineConfig& c, const qbtest::ReferenceServer& s) { c.caFile = s.certDir() + "/missing.pem"; },
         "cannot be read; nothing was sent", false},
        {"nothing listening", "", [](OnlineConfig& c, const qbtest::ReferenceServer&) { c.httpsPort = 1; },
         "HTTP Post failed: ", false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server.setModes(c.modes));
        OnlineConfig config = nettest::configFor(server);
        c.configure(config, server);
        ServerInterface si(config);
        const std::size_t requestsBefore = server.requestLog().size();
        std::string version = "old";
        std::vector<CourseStruct> courses(1);
        CapturedOutput output;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(si.isAlive(server.sessionKey(), kTag));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(si.getServerVersion(version, server.sessionKey(), kTag), 1);
        EXPECT_EQ(si.getAvailableCourseFiles(courses, server.sessionKey(), kTag), 0);
        output.finish();
        EXPECT_EQ(version, "");
        EXPECT_TRUE(courses.empty());
        EXPECT_NE(output.out().find("Error calling XML-RPC:isAlive\n"), std::string::npos) << output.out();
        EXPECT_NE(output.out().find("Error calling XML-RPC:getServerVersion\n"), std::string::npos);
        EXPECT_NE(output.err().find(c.message), std::string::npos) << output.err().substr(0, 500);
        EXPECT_LT(seconds, static_cast<double>(config.callTimeoutSeconds) + 2.0);
        if (!c.reachesService) {
            EXPECT_EQ(server.requestLog().size(), requestsBefore);
        }
        // The service and this process go on.
        ASSERT_TRUE(server.setModes(""));
        EXPECT_TRUE(ServerInterface(nettest::configFor(server)).isAlive(server.sessionKey(), kTag));
    }
}

// A certificate of the test CA issued for another host name is refused like an unknown CA.
TEST(NetFailures, ACertificateForAnotherHostIsRefused)
{
    qbtest::ReferenceServer::Options options;
    options.certificate = "wrong_host";
    qbtest::ReferenceServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    ServerInterface si(nettest::configFor(server));
    CapturedOutput output;
    EXPECT_FALSE(si.isAlive(server.sessionKey(), kTag));
    EXPECT_NE(output.err().find("HTTP Post failed: "), std::string::npos) << output.err();
    EXPECT_EQ(server.requestLogText().find("Server.isAlive"), std::string::npos);
}

// More than 1000 course records is a protocol error; 1000 are read.
TEST(NetFailures, CourseListsAreBoundedAtAThousandRecords)
{
    qbtest::ReferenceServer server;
    ASSERT_TRUE(server.start()) << server.error();
    ServerInterface si(nettest::configFor(server));
    std::vector<CourseStruct> courses;
    ASSERT_TRUE(server.setModes(R"({"Server.getAvailableCourseFiles": {"mode": "many_courses", "count": 1000}})"));
    EXPECT_EQ(si.getAvailableCourseFiles(courses, server.sessionKey(), kTag), 1);
    EXPECT_EQ(courses.size(), 1000u);
    ASSERT_TRUE(server.setModes(R"({"Server.getAvailableCourseFiles": {"mode": "many_courses", "count": 1001}})"));
    CapturedOutput output;
    EXPECT_EQ(si.getAvailableCourseFiles(courses, server.sessionKey(), kTag), 0);
    EXPECT_TRUE(courses.empty());
    EXPECT_NE(output.err().find("protocol error: the answer has too many elements"), std::string::npos);
}

// A course list the client cannot read fails as a call, never as an empty list: the caller gets
// the reason to tell the player, and the log names the call and the reason.
TEST(NetFailures, AnUnreadableCourseListGivesItsReason)
{
    qbtest::ReferenceServer server;
    ASSERT_TRUE(server.start()) << server.error();
    const struct {
        const char* mode; // the course list's hostile mode, with its parameters
        const char* reason;
    } cases[] = {
        {R"("no_method_response")", "the answer has no methodResponse"},
        {R"("non_array")", "the answer is not an array"},
        {R"("deep_nesting")", "the answer's value is nested too deeply"},
        {R"({"mode": "big_body", "size": 67108864})", "the answer is larger than 16777216 bytes"},
        {R"({"mode": "many_courses", "count": 100000})", "the answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(server.setModes(std::string(R"({"Server.getAvailableCourseFiles": )") + c.mode + "}"));
        OnlineConfig config = nettest::configFor(server);
        // The service takes a while to make 100 000 records; the answer, not the wait, is tested.
        config.callTimeoutSeconds = 60;
        ServerInterface si(config);
        std::vector<CourseStruct> courses(1);
        std::string failure = "stale";
        qbtest::LogCapture log;
        {
            CapturedOutput quiet;
            EXPECT_EQ(si.getAvailableCourseFiles(courses, server.sessionKey(), kTag, &failure), 0);
        }
        EXPECT_TRUE(courses.empty());
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
        EXPECT_NE(log.text().find("Server.getAvailableCourseFiles: the service's answer could not be read: " + failure),
                  std::string::npos)
            << log.text();
    }
    // A readable list clears the reason.
    ASSERT_TRUE(server.setModes(""));
    std::vector<CourseStruct> courses;
    std::string failure = "stale";
    CapturedOutput quiet;
    EXPECT_EQ(ServerInterface(nettest::configFor(server))
                  .getAvailableCourseFiles(courses, server.sessionKey(), kTag, &failure),
              1);
    EXPECT_TRUE(failure.empty());
}
