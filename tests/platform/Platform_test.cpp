/*
 * Exercises the platform layer against the real system: files are mapped from temporary folders,
 * messages are read back from captured output and the log, and addresses go to a fake opener
 * placed on PATH. Log tests reopen the shared Logger on a file of their own before acting. The
 * processor count is compared with the affinity mask the kernel reports.
 */
#include "platform/Platform.h"

#include "utils/Assert.h"
#include "utils/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <thread>

namespace fs = std::filesystem;

// ---- file mapping ----

TEST(MmapUtil, MapsAWholeFileOrAPrefixReadOnly)
{
    qbtest::TempDir dir;
    const std::string path = dir.file("terrain.hf");
    std::string bytes(10000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(qbtest::writeFile(path, bytes));

    // Without a size the whole file is mapped.
    const void* whole = mmap_util::map(path.c_str());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, bytes.data(), bytes.size()), 0);
    const void* prefix = mmap_util::map(path.c_str(), 100);
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(std::memcmp(prefix, bytes.data(), 100), 0);
    // The prefix goes first while the whole mapping still stands: two mappings of one file are
    // independent. Only the pointer is passed, so the length has to be known to mmap_util.
    mmap_util::unmap(prefix);
    mmap_util::unmap(whole);
    // Null is accepted and does nothing.
    mmap_util::unmap(nullptr);
}

TEST(MmapUtil, RefusalsGiveNullAndNeverCreateAFile)
{
    qbtest::TempDir dir;
    ASSERT_TRUE(qbtest::writeFile(dir.file("empty.phf"), ""));
    ASSERT_TRUE(qbtest::writeFile(dir.file("small.phf"), "abc"));
    struct Case {
        std::string path;
        size_t size;
        const char* printed;
    };
    // A missing file and a folder are refused silently, whereas an empty file and a size past the
    // end print a reason. The last case asks for 4 bytes of a 3-byte file.
    const Case cases[] = {
        {dir.file("missing.hf"), 0, ""},
        {dir.path(), 0, ""}, // a folder
        {dir.file("empty.phf"), 0, "mmap_util::map(): creating the file mapping failed.\n"},
        {dir.file("small.phf"), 4,
         "mmap_util::map(): mapping the view failed.  size = 4\nthe size is beyond the end of the file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(mmap_util::map(c.path.c_str(), c.size), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    }
    EXPECT_FALSE(fs::exists(dir.file("missing.hf")));
    EXPECT_EQ(mmap_util::map(nullptr), nullptr);
}

TEST(MmapUtilDeathTest, UnmappingSomethingElseShowsTheErrorAndStops)
{
    static int notAView = 0;
    // The death test runs the call in a child process, so the exit does not end the test run. The
    // pattern allows for line breaks between the error and the assertion text.
    EXPECT_EXIT(mmap_util::unmap(&notAView), ::testing::ExitedWithCode(qb::kFatalExitCode),
                "Error: Error 22: Invalid argument(.|\n)*Assertion <0> failed");
}

// ---- message box ----

TEST(MessageBox, GoesToStandardErrorAndTheLog)
{
    qbtest::TempDir dir;
    ASSERT_TRUE(Logger::instance().reopen(dir.file("box.log")));
    ::testing::internal::CaptureStderr();
    // The percent signs must come out unchanged; used as a format string, this text would read
    // arguments that were never passed.
    showMessageBox("Upload", "100% done, file %s kept");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "(log) Upload: 100% done, file %s kept\n");
    EXPECT_EQ(qbtest::readFile(dir.file("box.log")), "Upload: 100% done, file %s kept\n");
}

// ---- opening addresses ----

namespace {

// Puts a fake xdg-open first on PATH that records its arguments, one per line.
struct FakeOpener {
    // Declared before record, which is built from it, as members are initialised in declaration
    // order.
    qbtest::TempDir dir;
    std::string record = dir.file("opened.txt");
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    FakeOpener()
    {
        const std::string script = dir.file("xdg-open");
        // The arguments go to a temporary name that is then renamed, so the record appears
        // complete or not at all and waitForRecord() cannot read half of it.
        qbtest::writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record +
                                      ".tmp\"\nmv \"" + record + ".tmp\" \"" + record + "\"\n");
        fs::permissions(script, fs::perms::owner_all);
        // The old PATH stays behind the folder because the script itself needs mv.
        setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath.c_str(), 1); }
    std::string waitForRecord()
    {
        // The opener runs in its own time, so this polls for up to 500 x 10 ms = 5 s.
        for (int i = 0; i < 500 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return qbtest::readFile(record);
    }
};

} // namespace

TEST(OpenWithShell, HttpsAddressIsHandedToTheOpenerAsOneArgument)
{
    FakeOpener opener;
    // Spaces, $( ) and backticks would be split or expanded by a shell. A single, unchanged line
    // in the record shows that none took part.
    const char* address = "https://example.invalid/course list?name=a b&x=$(reboot);`id`";
    EXPECT_TRUE(openWithShell(address));
    EXPECT_EQ(opener.waitForRecord(), std::string(address) + "\n");
}

TEST(OpenWithShell, EverythingElseIsRefusedAndLogged)
{
    FakeOpener opener;
    qbtest::TempDir logDir;
    ASSERT_TRUE(Logger::instance().reopen(logDir.file("shell.log")));
    // 24 characters of valid address plus 3000 more, so length is the only reason to refuse it.
    const std::string tooLong = "https://example.invalid/" + std::string(3000, 'a');
    const char* refused[] = {
        nullptr,
        "",
        "http://example.invalid/",
        "file:///etc/passwd",
        "/usr/bin/xterm",
        "HTTPS://example.invalid",
        "--help https://example.invalid",
        "https://example.invalid/\nsecond line",
        tooLong.c_str(),
    };
    ::testing::internal::CaptureStderr();
    for (const char* a : refused)
        EXPECT_FALSE(openWithShell(a)) << (a ? a : "(null)");
    ::testing::internal::GetCapturedStderr();
    // Gives an opener started by mistake time to leave its record; checking at once could miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(opener.record));
    EXPECT_NE(qbtest::readFile(logDir.file("shell.log")).find("refused to open \"file:///etc/passwd\""),
              std::string::npos);
}

// A thread held to one processor (as taskset holds a process) counts one, whatever the machine has.
TEST(AvailableProcessors, FollowTheCpuSetNotTheMachine)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(availableProcessors(), CPU_COUNT(&all));
    int first = 0;
    // Starts from the allowed set, since processor 0 may not be in it.
    while (!CPU_ISSET(first, &all))
        ++first;
    int seen = 0;
    std::thread held([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        // Pid 0 means the calling thread, so the limit ends with this thread and later tests keep
        // the full set. If the call fails, seen stays 0 and the check below fails.
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            seen = availableProcessors();
    });
    held.join();
    EXPECT_EQ(seen, 1);
}
