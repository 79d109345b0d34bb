/*
 * Checks how ModelConfig fills its 32 slots and writes them back. For a given name, init takes the
 * player's cache file first, then the media's, then numbers built in for that name; saveCache
 * writes to the player's folder alone. The fixture points both folders and the log into a
 * temporary directory, and tests place files there before calling init. File contents are built by
 * hand with cacheBytes rather than by saveCache, so reading is checked against the format itself
 * and not against the class's own writer.
 */
#include "services/ModelConfig.h"

#include "utils/Assert.h"
#include "utils/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lowest byte first. The value is made unsigned before shifting so negative numbers give their
// two's complement bytes: -4 becomes FC FF FF FF.
std::string int32le(int32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// A cache file as the format describes it.
std::string cacheBytes(const std::string& name, const std::vector<int32_t>& values)
{
    // The stored length counts the closing zero byte, so "stored" (6 letters) is written with
    // length 7. The whole file takes 4 + length + 4 + 4 * count bytes.
    std::string s = int32le(static_cast<int32_t>(name.size() + 1)) + name + std::string(1, '\0');
    s += int32le(static_cast<int32_t>(values.size()));
    for (int32_t v : values)
        s += int32le(v);
    return s;
}

// Copies the slots into a vector so that one comparison covers the unset ones as well.
std::vector<int> slots(const ModelConfig& c)
{
    std::vector<int> v;
    for (int i = 0; i < ModelConfig::kSlots; ++i)
        v.push_back(c.getValue(i));
    return v;
}

// Slots 0..11 as given, 12..31 unset.
std::vector<int> firstTwelve(std::vector<int> v)
{
    // A list shorter than twelve also works: each slot after the given numbers becomes kUnset, so
    // {0, 1} means slots 2..31 are unset.
    v.resize(ModelConfig::kSlots, ModelConfig::kUnset);
    return v;
}

struct ModelConfigFixture : ::testing::Test {
    qbtest::TempDir dir;
    ModelConfig config;
    void SetUp() override
    {
        // The log is redirected before anything else runs, so tests can compare its whole text,
        // even with an empty string.
        ASSERT_TRUE(Logger::instance().reopen(dir.file("model.log")));
        config.setMediaDir(dir.path());
        config.setUserDir(dir.file("user"));
        // Only the media's cache folder is made here. The player's is left out, so a test that
        // saves also shows that saveCache creates it.
        fs::create_directories(dir.file("cache"));
    }
    // Where saves go: the player's folder.
    std::string saved(const std::string& name) { return dir.file("user/cache/" + name + ".smc"); }
    // ASSERT_TRUE leaves only this helper: after a failed write the calling test is marked failed
    // but still runs on.
    void writeCache(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(qbtest::writeFile(dir.file("cache/" + name + ".smc"), bytes));
    }
    // For inits expected to complain: the copy of the message on stderr is swallowed, and tests
    // read it from the log file instead.
    void initQuietly(const std::string& name)
    {
        ::testing::internal::CaptureStderr();
        config.init(name);
        ::testing::internal::GetCapturedStderr();
    }
    std::string logText() { return qbtest::readFile(dir.file("model.log")); }
};

} // namespace

TEST_F(ModelConfigFixture, BuiltInNumbersApplyWithoutACacheFile)
{
    const int U = ModelConfig::kUnset;
    // All names go through the same object, so each init must also clear what the one before it
    // set: "board" follows "alien" and expects every slot unset. "Alien" differs from "alien" by
    // one capital and gets just slot 0 = 0.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"jorselect", firstTwelve({0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99})},
        {"alien", firstTwelve({0, 10, 18, 20, 30, 40, 45, 60, 74, 111, 91, 99})},
        {"board", firstTwelve({})},
        {"heli", firstTwelve({0, 1})},
        {"helirotor", firstTwelve({0})},
        {"pilot", firstTwelve({0})},
        {"Alien", firstTwelve({0})}, // names compare exactly
    };
    for (const auto& [name, expected] : cases) {
        config.init(name);
        EXPECT_EQ(slots(config), expected) << name;
        EXPECT_EQ(config.getName(), name);
    }
    EXPECT_EQ(config.getValue(31), U);
    EXPECT_EQ(config.getCachedName(), "");
    // A missing cache file is a normal case and must not be logged.
    EXPECT_EQ(logText(), "");
}

TEST_F(ModelConfigFixture, CacheFileSetsTheSlotsItHolds)
{
    // The stored name differs from the file name on purpose: init accepts the file anyway and only
    // reports the name through getCachedName.
    writeCache("rider", cacheBytes("oldrider", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    config.init("rider");
    EXPECT_EQ(slots(config), firstTwelve({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(config.getCachedName(), "oldrider");

    // The stored name stays with the object through later inits without a file.
    config.init("alien");
    EXPECT_EQ(config.getValue(1), 10);
    EXPECT_EQ(config.getCachedName(), "oldrider");
}

TEST_F(ModelConfigFixture, SaveWritesTheFormatAndLoadsBack)
{
    // saveCache ends the process when its argument differs from the object's name, so the name is
    // set first.
    config.setName("board");
    // Gives -4 in slot 0 up to 89 in slot 31. Every value is different, so swapped slots would
    // show, and the first two are negative, which covers the sign.
    for (int i = 0; i < ModelConfig::kSlots; ++i)
        config.setValue(i, i * 3 - 4);
    ASSERT_TRUE(config.saveCache("board"));
    const std::string bytes = qbtest::readFile(saved("board"));
    // Never read a cache: the stored name is empty, so 4 + 1 + 4 + 32 * 4 bytes.
    ASSERT_EQ(bytes.size(), 137u);
    // Layout with an empty name: bytes 0..4 are the length 1 and the zero byte, 5..8 the count,
    // and the values start at byte 9.
    EXPECT_EQ(bytes.substr(0, 5), int32le(1) + std::string(1, '\0'));
    EXPECT_EQ(bytes.substr(5, 4), int32le(32));
    EXPECT_EQ(bytes.substr(9, 4), int32le(-4));
    EXPECT_FALSE(fs::exists(saved("board") + ".tmp"));
    EXPECT_FALSE(fs::exists(dir.file("cache/board.smc"))) << "the media folder is never written";

    ModelConfig other;
    // Here the folders end in a slash, while the fixture sets them without one; both forms must
    // lead to the same files.
    other.setMediaDir(dir.path() + "/");
    other.setUserDir(dir.file("user") + "/");
    other.init("board");
    for (int i = 0; i < ModelConfig::kSlots; ++i)
        EXPECT_EQ(other.getValue(i), i * 3 - 4);
    // The object made later is the published one, although config is still alive.
    EXPECT_EQ(ModelConfig::instance(), &other);
}

TEST_F(ModelConfigFixture, SaveCreatesTheCacheFolderAndCarriesTheNameLastRead)
{
    fs::remove_all(dir.file("cache"));
    fs::remove_all(dir.file("user"));
    config.init("heli"); // no folder, no file: built-in numbers
    ASSERT_TRUE(config.saveCache("heli"));
    EXPECT_TRUE(fs::exists(saved("heli")));
    EXPECT_FALSE(fs::exists(dir.file("cache")));
    // The save above has already created user/cache, so this file can be put there directly.
    ASSERT_TRUE(qbtest::writeFile(saved("src"), cacheBytes("stored", {1})));
    config.init("src");
    // Renaming changes only the object's own name; the name read from the file stays and is what
    // the next save writes.
    config.setName("copy");
    ASSERT_TRUE(config.saveCache("copy"));
    EXPECT_EQ(qbtest::readFile(saved("copy")).substr(0, 11), int32le(7) + "stored" + std::string(1, '\0'));
}

TEST_F(ModelConfigFixture, DamagedFilesAreRejectedAndTheBuiltInNumbersApply)
{
    // 22 bytes: 4 for the length, 2 for "n" and its zero, 4 for the count, 12 for three values.
    // Cutting off 2 leaves 10 bytes where the count promises 12.
    const std::string good = cacheBytes("n", {0, 10, 18});
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"short length", "\x02\x00"},
        {"name length 0", int32le(0) + int32le(0)},
        {"name length huge", int32le(100000) + "x"},
        {"name length negative", int32le(-5) + good.substr(4)},
        {"name without zero byte", int32le(2) + "ab" + int32le(0)},
        {"count missing", int32le(2) + "a" + std::string(1, '\0')},
        {"count 33", cacheBytes("n", std::vector<int32_t>(33, 7))},
        {"count negative", int32le(2) + "n" + std::string(1, '\0') + int32le(-1)},
        {"values cut short", good.substr(0, good.size() - 2)},
        {"oversized", cacheBytes("n", std::vector<int32_t>(32, 7)) + std::string(5000, 'x')},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        writeCache("alien", bytes);
        initQuietly("alien");
        EXPECT_EQ(slots(config), firstTwelve({0, 10, 18, 20, 30, 40, 45, 60, 74, 111, 91, 99}));
        // Several cases, such as count 33, hold a readable name "n" before the damaged part. It
        // must not be kept when the file is rejected.
        EXPECT_EQ(config.getCachedName(), "");
    }
    EXPECT_NE(logText().find("alien.smc is damaged"), std::string::npos);

    writeCache("alien", good); // count 3: slots 3.. keep their unset value
    config.init("alien");
    EXPECT_EQ(slots(config), firstTwelve({0, 10, 18}));
}

TEST_F(ModelConfigFixture, NamesThatAreNotPlainFileNamesReadAndWriteNothing)
{
    // Placed one level above the cache folder, where "../secret" would lead if it were joined to
    // the path. Reading it would put 42 into slot 0 instead of 0.
    ASSERT_TRUE(qbtest::writeFile(dir.file("secret.smc"), cacheBytes("x", {42})));
    for (const char* name : {"../secret", "a/b", "", ".hidden"}) {
        SCOPED_TRACE(name);
        initQuietly(name);
        EXPECT_EQ(config.getValue(0), 0);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(config.saveCache(name));
        ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(qbtest::readFile(dir.file("secret.smc")), cacheBytes("x", {42}));
    EXPECT_FALSE(fs::exists(dir.file("cache/a")));
    EXPECT_FALSE(fs::exists(dir.file("user/cache/a")));
}

TEST_F(ModelConfigFixture, SaveUnderAnotherNameIsFatalAndWritesNothing)
{
    config.init("board");
    // The call runs in a child process, so config here is unchanged, but a file written by the
    // child would still be found by the checks below.
    EXPECT_EXIT(config.saveCache("alien"), ::testing::ExitedWithCode(qb::kFatalExitCode), "WRONG CFG FILENAME");
    EXPECT_FALSE(fs::exists(saved("alien")));
    EXPECT_FALSE(fs::exists(saved("board")));
}

// The player's outfit is read before the media's default; a damaged one gives way to the default
// (named in the log), and a save replaces only the player's copy.
TEST_F(ModelConfigFixture, ThePlayersCopyComesFirstAndTheMediaIsOnlyRead)
{
    const std::string shipped = cacheBytes("shipped", {1, 2, 3});
    writeCache("jorry", shipped);
    config.init("jorry");
    EXPECT_EQ(slots(config), firstTwelve({1, 2, 3}));

    fs::create_directories(dir.file("user/cache"));
    ASSERT_TRUE(qbtest::writeFile(saved("jorry"), cacheBytes("mine", {7, 8})));
    config.init("jorry");
    // The two files are not merged: slot 2 is unset, not the 3 from the media's file.
    EXPECT_EQ(slots(config), firstTwelve({7, 8}));
    EXPECT_EQ(config.getCachedName(), "mine");

    ASSERT_TRUE(qbtest::writeFile(saved("jorry"), "\x02\x00"));
    initQuietly("jorry");
    EXPECT_EQ(slots(config), firstTwelve({1, 2, 3}));
    EXPECT_NE(logText().find("ModelConfig: cache file " + saved("jorry") + " is damaged; the media's default is used"),
              std::string::npos)
        << logText();

    config.setValue(0, 40);
    ASSERT_TRUE(config.saveCache("jorry"));
    // Compared byte for byte, to show that the save left the media's file as it was.
    EXPECT_EQ(qbtest::readFile(dir.file("cache/jorry.smc")), shipped);
    config.init("jorry");
    EXPECT_EQ(config.getValue(0), 40);
}
