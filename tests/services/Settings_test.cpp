/*
 * Checks how Settings turns a text file of key=value lines into typed values and hands them back.
 * load decides each value's type from its spelling, and the getters return false and leave the
 * caller's variable alone when there is no fitting value. Most tests write a small file through
 * loadText, then ask the getters and read the log, which the fixture sends to a file in its
 * temporary directory.
 */
#include "services/Settings.h"

#include "utils/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <variant>

namespace {

// The order of the members matters: logPath is built from dir, so dir must be declared before it.
struct SettingsFixture : ::testing::Test {
    qbtest::TempDir dir;
    std::string logPath = dir.file("settings.log");
    Settings settings;
    void SetUp() override { ASSERT_TRUE(Logger::instance().reopen(logPath)); }
    bool loadText(const std::string& text)
    {
        std::string path = dir.file("quelbyrider.cfg");
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(qbtest::writeFile(path, text));
        ::testing::internal::CaptureStderr();
        bool ok = settings.load(path);
        ::testing::internal::GetCapturedStderr();
        return ok;
    }
    std::string logText() { return qbtest::readFile(logPath); }
};

// One line of a settings file, the key to look it up by, and the value it should leave behind.
struct LineCase {
    const char* line;
    const char* key;
    // Expected stored value; monostate: the line stores nothing.
    std::variant<std::monostate, bool, int, float, std::string> value;
};

} // namespace

TEST_F(SettingsFixture, EachLineIsTypedByTheFirstMatchingRule)
{
    // Quotes are tested before the dot, so "1.5" in quotes stays text. An unquoted dot makes a
    // float even without digits: ab.cd gives 0, and 1.5.3 stops at 1.5. An integer needs digits
    // only, so -5 and 1e5 store nothing, while -2.9 passes through its dot. Equals signs before
    // the key are skipped, and a number too large for int ends at 2147483647.
    const LineCase cases[] = {
        {"quoted=\"hello world\"", "quoted", std::string("hello world")},
        {"quotednumber=\"12\"", "quotednumber", std::string("12")},
        {"quoteddot=\"1.5\"", "quoteddot", std::string("1.5")},
        {"emptyquotes=\"\"", "emptyquotes", {}},
        {"onequote=\"", "onequote", {}},
        {"float=0.5", "float", 0.5f},
        {"negfloat=-2.9", "negfloat", -2.9f},
        {"letterdot=ab.cd", "letterdot", 0.0f},
        {"dotted=1.5.3", "dotted", 1.5f},
        {"t=true", "t", true},
        {"f=FaLsE", "f", false},
        {"  CAPS  =  TRUE  ", "CAPS", true},
        {"int=42", "int", 42},
        {"negint=-5", "negint", {}},
        {"exp=1e5", "exp", {}},
        {"word=hello", "word", {}},
        {"blank=   ", "blank", {}},
        {"twoeq=a.5=b", "twoeq", 0.0f},
        {"==lead=7", "lead", 7},
        {"onlykey=", "onlykey", {}},
        {"no equals sign at all", "no equals sign at all", {}},
        {"huge=99999999999", "huge", 2147483647},
    };
    // All cases share one file, which also shows that a line storing nothing does not disturb its
    // neighbours.
    std::string text;
    for (const LineCase& c : cases)
        text += std::string(c.line) + "\n";
    ASSERT_TRUE(loadText(text));

    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Each getter is called for every key, since a value must be readable as its own type and
        // refused as the others. The starting text "untouched" reveals a getter that writes
        // although it fails.
        bool b = false;
        int i = -1;
        float f = -1;
        std::string s = "untouched";
        bool hasB = settings.getBool(c.key, b), hasI = settings.getInt(c.key, i);
        bool hasF = settings.getFloat(c.key, f), hasS = settings.getString(c.key, s);
        if (std::holds_alternative<std::monostate>(c.value)) {
            EXPECT_FALSE(hasB || hasI || hasF || hasS);
            EXPECT_EQ(s, "untouched");
        } else if (auto* vb = std::get_if<bool>(&c.value)) {
            EXPECT_TRUE(hasB && !hasI && !hasF && !hasS);
            EXPECT_EQ(b, *vb);
        } else if (auto* vi = std::get_if<int>(&c.value)) {
            // Numbers are the exception: an int can also be read as a float, and a float as an
            // int.
            EXPECT_TRUE(hasI && hasF && !hasB && !hasS);
            EXPECT_EQ(i, *vi);
        } else if (auto* vf = std::get_if<float>(&c.value)) {
            EXPECT_TRUE(hasF && hasI && !hasB && !hasS);
            EXPECT_FLOAT_EQ(f, *vf);
        } else {
            EXPECT_TRUE(hasS && !hasB && !hasI && !hasF);
            EXPECT_EQ(s, std::get<std::string>(c.value));
        }
    }
}

TEST_F(SettingsFixture, NumbersConvertBetweenIntAndFloatOnly)
{
    ASSERT_TRUE(loadText("a=2.9\nb=-2.9\nc=7\nd=0.5\n"));
    int i = 0;
    float f = 0;
    ASSERT_TRUE(settings.getInt("a", i));
    EXPECT_EQ(i, 2);
    ASSERT_TRUE(settings.getInt("b", i));
    // The fraction is cut off towards zero; rounding down would give -3.
    EXPECT_EQ(i, -2);
    ASSERT_TRUE(settings.getFloat("c", f));
    EXPECT_EQ(f, 7.0f);
    ASSERT_TRUE(settings.getFloat("d", f));
    EXPECT_EQ(f, 0.5f);
}

TEST_F(SettingsFixture, KeysAreCaseSensitive)
{
    // The line ends in CR LF. The CR must be trimmed from the value, or it would not read as TRUE.
    ASSERT_TRUE(loadText("ENABLE_FS_NOISE = TRUE\r\n"));
    bool b = false;
    EXPECT_TRUE(settings.getBool("ENABLE_FS_NOISE", b));
    EXPECT_TRUE(b);
    // Reset to false, so the check after the failed lookup shows that b was not written.
    b = false;
    EXPECT_FALSE(settings.getBool("enable_fs_noise", b));
    EXPECT_FALSE(b);
}

TEST_F(SettingsFixture, FirstValueWinsAndTheRepetitionIsLogged)
{
    ASSERT_TRUE(loadText("terrain_detail=0.25\nterrain_detail=0.75\n"));
    float f = 0;
    ASSERT_TRUE(settings.getFloat("terrain_detail", f));
    EXPECT_EQ(f, 0.25f);
    EXPECT_NE(logText().find("terrain_detail"), std::string::npos);
}

TEST_F(SettingsFixture, LastLineWithLineBreakIsReadOnce)
{
    ASSERT_TRUE(loadText("forest_lod_threshold=0.01\n"));
    EXPECT_EQ(settings.size(), 1u);
    // This is the check that counts: a last line read twice would still leave one key, but the
    // second reading would be logged as a repetition.
    EXPECT_EQ(logText(), ""); // no repetition reported
}

TEST_F(SettingsFixture, LongLineIsOneLineNotSeveralFragments)
{
    // 300 characters of text between quotes; read in pieces, neither piece would be a string,
    // and the piece after the cut would be taken as a line of its own ("cut=1").
    std::string text(250, 'a');
    // The first line is 259 characters long. In the last one, 260 characters come before cut=1, so
    // a reader working in shorter pieces could split either line.
    ASSERT_TRUE(loadText("long=\"" + text + " b\"\nnext=1\n" + "padding=\"" + std::string(250, 'p') + "\"cut=1\n"));
    std::string s;
    ASSERT_TRUE(settings.getString("long", s));
    EXPECT_EQ(s, text + " b");
    int i = 0;
    EXPECT_TRUE(settings.getInt("next", i));
    // The padding line's value runs on past its closing quote, so it is no string; nothing
    // else may have been stored.
    EXPECT_EQ(settings.size(), 2u);
}

TEST_F(SettingsFixture, MissingFileIsLoggedOnceAndKeepsDefaults)
{
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.load(dir.file("quelbyrider.cfg")));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.size(), 0u);
    std::string expected = "Cannot open " + dir.file("quelbyrider.cfg") + "!!!\n";
    // Comparing the whole log, not searching in it, shows that the message came exactly once.
    EXPECT_EQ(logText(), expected);
    EXPECT_EQ(err, "(log) " + expected);
    // The way defaults work: the caller sets the variable first, and a failed lookup leaves it as
    // it was.
    float cull = 260000.0f;
    EXPECT_FALSE(settings.getFloat("forest_cull_distance", cull));
    EXPECT_EQ(cull, 260000.0f);
}

TEST_F(SettingsFixture, AFifoInPlaceOfTheFileIsTreatedAsMissing)
{
    const std::string path = dir.file("quelbyrider.cfg");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.load(path)); // the open would wait for a writer forever
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.size(), 0u);
    // The log line adds the reason, which sets this case apart from a file that does not exist.
    EXPECT_EQ(logText(), "Cannot open " + path + "!!! (not a regular file)\n");
}

// Does not use the fixture, because its Settings member would already be published and the first
// check expects none.
TEST(Settings, ChangedFlagAndPublishedInstance)
{
    EXPECT_EQ(Settings::instance(), nullptr);
    {
        Settings s;
        EXPECT_EQ(Settings::instance(), &s);
        // A new object counts as changed until clearChanged is called.
        EXPECT_TRUE(s.isChanged());
        s.clearChanged();
        EXPECT_FALSE(s.isChanged());
        s.set("name", "text");
        EXPECT_TRUE(s.isChanged());
        std::string v;
        // Between bool and std::string, C++ converts a literal to bool first, so reading the text
        // back shows that set stored a string.
        EXPECT_TRUE(s.getString("name", v));
        EXPECT_EQ(v, "text");
    }
    EXPECT_EQ(Settings::instance(), nullptr);
}
