/*
 * Drives a ReferenceServer from outside: each test starts a server of its own, posts XML-RPC calls
 * to it with the curl program and looks for marks in the text that comes back. Session key, CA
 * file and URL are taken from the server object after its start to build the requests. curl's exit
 * status is not handed on, so a failed call shows only as text without the expected mark.
 */
#include "support/ReferenceServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs curl (the program, over the same library the game uses) and returns what it printed.
std::string curl(const std::vector<std::string>& args)
{
    qbtest::TempDir tmp;
    const std::string out = tmp.file("out.txt");
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both streams go to the one file, so what curl says of a failure (-sS hides the progress
        // but keeps errors) is part of the result.
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
        std::vector<const char*> argv = {"/usr/bin/curl", "-sS", "--max-time", "20"};
        for (const auto& a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(argv[0], const_cast<char* const*>(argv.data()));
        // Reached only when execv fails; _exit skips the exit handlers and the stdio buffers
        // copied from the test process.
        _exit(127);
    }
    int status = 0;
    // The output is whole only once curl has ended, and must be read before tmp goes.
    waitpid(pid, &status, 0);
    return qbtest::readFile(out);
}

std::string isAliveRequest(const std::string& key)
{
    return "<?xml version=\"1.0\"?>\r\n<methodCall><methodName>Server.isAlive</methodName>\r\n<params><param><value>" +
           key + "</value></param><param><value><i4>1</i4></value></param></params></methodCall>\r\n";
}

std::string postIsAlive(const qbtest::ReferenceServer& server, const std::string& caFile)
{
    return curl({"--cacert", caFile, "-H", "Content-Type: text/xml", "--data-binary",
                 isAliveRequest(server.sessionKey()), server.servletUrl()});
}

} // namespace

// The fixture other network tests use: it starts, answers over TLS verified against its test CA,
// switches modes between calls and stops without leaving its process behind.
TEST(ReferenceServer, StartsAnswersSwitchesModesAndStops)
{
    qbtest::ReferenceServer server;
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_GT(server.httpsPort(), 0);
    EXPECT_GT(server.ftpPort(), 0);

    EXPECT_NE(postIsAlive(server, server.caFile()).find("<string>1</string>"), std::string::npos);
    // The same request checked against another CA must get no answer, which shows that the success
    // above rests on verifying the certificate.
    EXPECT_EQ(postIsAlive(server, server.otherCaFile()).find("<string>1</string>"), std::string::npos);

    ASSERT_TRUE(server.setModes(R"({"Server.isAlive": "fault"})"));
    EXPECT_NE(postIsAlive(server, server.caFile()).find("<fault>"), std::string::npos);
    ASSERT_TRUE(server.setModes(""));
    EXPECT_NE(postIsAlive(server, server.caFile()).find("<string>1</string>"), std::string::npos);

    // The calls above carried the session key in their bodies, so a log that wrote requests out
    // unmasked would fail here.
    const std::string log = server.requestLogText();
    EXPECT_NE(log.find("Server.isAlive"), std::string::npos);
    EXPECT_NE(log.find("\"***\""), std::string::npos);
    EXPECT_EQ(log.find(server.sessionKey()), std::string::npos);
    EXPECT_NE(server.settingsLines().find("online_https_port=" + std::to_string(server.httpsPort())),
              std::string::npos);

    // Kept for the check after stop(): signal 0 sends nothing and only asks whether the process
    // exists. ESRCH also rules out a zombie, as an ended child nobody has waited for still holds
    // its pid.
    const int pid = server.pid();
    EXPECT_EQ(server.stop(), 0) << server.errorOutput();
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(ReferenceServer, OffersTheVersionItIsGiven)
{
    qbtest::TempDir tmp;
    // The length is given because a plain C string would end at the first zero byte. Lowest byte
    // first, 0c 00 00 00 is 12, the version the first answer must hold.
    ASSERT_TRUE(qbtest::writeFile(tmp.file("qbvf"), std::string("\x0c\x00\x00\x00", 4)));
    qbtest::ReferenceServer::Options options;
    options.versionFile = tmp.file("qbvf");
    qbtest::ReferenceServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    const std::string request =
        "<?xml version=\"1.0\"?>\r\n<methodCall><methodName>Server.getClientVersion</methodName>"
        "<params><param><value>" +
        server.sessionKey() +
        "</value></param><param><value><i4>1</i4></value></param>"
        "</params></methodCall>\r\n";
    const std::vector<std::string> args = {"--cacert", server.caFile(), "--data-binary", request, server.servletUrl()};
    EXPECT_NE(curl(args).find("<string>12</string>"), std::string::npos);
    ASSERT_TRUE(server.setClientVersion(13));
    EXPECT_NE(curl(args).find("<string>13</string>"), std::string::npos);
}

// The seeded store (as scripts/serve has it) lists its three courses, largest height first.
TEST(ReferenceServer, SeededStoreListsItsCourses)
{
    qbtest::ReferenceServer::Options options;
    options.seedCourses = true;
    qbtest::ReferenceServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    const std::string request =
        "<?xml version=\"1.0\"?>\r\n<methodCall><methodName>Server.getAvailableCourseFiles</methodName><params>"
        "<param><value>" +
        server.sessionKey() +
        "</value></param><param><value><i4>1</i4></value></param><param><value>0</value></param>"
        "<param><value>heightdiff</value></param><param><value><i4>-1</i4></value></param></params></methodCall>\r\n";
    const std::string answer = curl({"--cacert", server.caFile(), "--data-binary", request, server.servletUrl()});
    size_t last = 0;
    for (const std::string& name : qbtest::ReferenceServer::seededCourseNames()) {
        const size_t at = answer.find("<string>" + name + "</string>");
        // Has to come before the order check: npos is the largest size_t and would pass as greater
        // than last.
        ASSERT_NE(at, std::string::npos) << name << "\n" << answer;
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_NE(answer.find("<string>test7</string>"), std::string::npos);
}
