// The end-to-end driver's own ground: the private displays that let cases run side by side, and
// the wait for a line of what the game says.
#include "support/GameProcess.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Whether a child process of this one named Xvfb listens on the display's socket: one of its
// open sockets is the display's (/proc/net/unix names the socket of each inode).
bool servedByAChildXvfb(const std::string& display)
{
    std::set<std::string> inodes;
    for (const int id : qbtest::processIds()) {
        const std::string pid = std::to_string(id);
        std::string command;
        int parent = 0;
        if (!qbtest::processStat(id, parent, &command) || parent != getpid() || command != "Xvfb")
            continue;
        // Stepped with an error code: the process may end while its descriptors are listed.
        std::error_code ec;
        for (std::filesystem::directory_iterator fd("/proc/" + pid + "/fd", ec), end; !ec && fd != end;
             fd.increment(ec)) {
            std::error_code linkError;
            const std::string target = std::filesystem::read_symlink(fd->path(), linkError).string();
            if (target.rfind("socket:[", 0) == 0)
                inodes.insert(target.substr(8, target.size() - 9));
        }
    }
    std::istringstream unixSockets(qbtest::readFile("/proc/net/unix"));
    const std::string socketName = "/tmp/.X11-unix/X" + display.substr(1);
    for (std::string line; std::getline(unixSockets, line);) {
        std::istringstream fields(line);
        std::string field[8];
        for (auto& f : field)
            fields >> f;
        const bool named = field[7] == socketName || field[7] == "@" + socketName;
        if (named && inodes.count(field[6]))
            return true;
    }
    return false;
}

} // namespace

// Under CTest each case has an Xvfb of its own, started by this very process.
TEST(PrivateDisplay, TheCaseDrawsOnAnXvfbOfItsOwn)
{
    const char* own = std::getenv("QB_TEST_OWN_DISPLAY");
    if (!own || std::string(own) != "1")
        GTEST_SKIP() << "run by hand on a display of the caller's";
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && display[0] == ':');
    EXPECT_TRUE(servedByAChildXvfb(display)) << display;
}

// Two servers side by side get two displays, each with the test screen and GLX; a stopped one
// leaves no socket behind.
TEST(PrivateDisplay, TwoServersGetTwoDisplaysWithTheTestScreen)
{
    qbtest::PrivateDisplay a, b;
    ASSERT_TRUE(a.start()) << a.error();
    ASSERT_TRUE(b.start()) << b.error();
    EXPECT_NE(a.name(), b.name());
    for (const qbtest::PrivateDisplay* d : {&a, &b}) {
        const std::string info = qbtest::runCommand("xdpyinfo -display " + d->name() + " 2>&1");
        EXPECT_NE(info.find("dimensions:    1280x1024 pixels"), std::string::npos) << info;
        EXPECT_NE(info.find("depth of root window:    24 planes"), std::string::npos) << info;
        EXPECT_NE(info.find("GLX"), std::string::npos) << info;
        EXPECT_NE(info.find("RENDER"), std::string::npos) << info;
    }
    const std::string socket = "/tmp/.X11-unix/X" + a.name().substr(1);
    a.stop();
    EXPECT_TRUE(a.name().empty());
    EXPECT_NE(access(socket.c_str(), F_OK), 0) << socket;
}

// The wait finds a line by pattern, hands it over, looks only past the offset it is given, and a
// wait that fails names the pattern and shows the last lines; it gives up as soon as the game has
// ended rather than at its time-out.
TEST(GameProcessLines, TheWaitFindsTheLineOrNamesThePatternAndTheLastLines)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Testbed"}));
    std::string line;
    ASSERT_TRUE(game.waitForLine("entering state: Test[a-z]+", 120.0, qbtest::GameProcess::Lines::Log, 0, &line));
    EXPECT_NE(line.find("entering state: Testbed"), std::string::npos) << line;
    const std::size_t past = game.log().find(line) + line.size();
    const auto again = game.waitForLine("entering state: Testbed", 1.0, qbtest::GameProcess::Lines::Log, past);
    ASSERT_FALSE(again);
    EXPECT_NE(std::string(again.message()).find("/entering state: Testbed/ within 1 s"), std::string::npos)
        << again.message();
    game.kill();

    qbtest::GameProcess usage;
    ASSERT_TRUE(usage.start({}, {"--level", "3"}));
    EXPECT_TRUE(usage.waitForLine("^usage: quelbyrider \\[--state", 30.0, qbtest::GameProcess::Lines::Output));
    const auto began = std::chrono::steady_clock::now();
    const auto never = usage.waitForLine("a line nobody writes", 60.0, qbtest::GameProcess::Lines::Output);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), 30.0);
    ASSERT_FALSE(never);
    const std::string message = never.message();
    EXPECT_NE(message.find("/a line nobody writes/ before the game ended (status 2)"), std::string::npos) << message;
    EXPECT_NE(message.find("usage: quelbyrider"), std::string::npos) << message;
    const auto bad = usage.waitForLine("(", 1.0);
    ASSERT_FALSE(bad) << "a bad pattern fails, it does not throw";
    EXPECT_NE(std::string(bad.message()).find("not a regular expression: /(/"), std::string::npos) << bad.message();
}
