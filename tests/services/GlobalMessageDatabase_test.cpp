/*
 * Writes small 16-bit index and text files into a temporary folder, builds the table from them and
 * checks its lookups, what it prints on standard output and what it logs. The constructor does the
 * loading, so the files must be written before build() runs. After that the tests pick a language
 * by setting currentLanguage_, which starts at 1, and read texts as big-endian byte pairs. Builds
 * that break a size limit end the process, so they run in a child whose standard output goes to a
 * file. The last tests cover the text conversions and the generated media.
 */
#include "services/GlobalMessageDatabase.h"

#include "utils/Assert.h"
#include "utils/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <sys/stat.h>

namespace {

using DB = GlobalMessageDatabase;

// 16-bit text as the big-endian bytes of a text file.
std::string be(const std::u16string& text)
{
    return DB::wideToUnicode(text);
}

// The logger is one shared instance, so SetUp points it at a file in this test's own folder and
// logText() sees nothing from other tests. dir is declared first because logPath is built from it.
struct TableFixture : ::testing::Test {
    qbtest::TempDir dir;
    std::string logPath = dir.file("texts.log");
    void SetUp() override { ASSERT_TRUE(Logger::instance().reopen(logPath)); }
    void write(const std::string& name, const std::u16string& text)
    {
        ASSERT_TRUE(qbtest::writeFile(dir.file(name), be(text)));
    }
    std::string folder() const { return dir.path() + "/"; }
    // Builds a table, keeping what it prints on standard output.
    std::unique_ptr<DB> build(std::string* out = nullptr)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Loading happens inside this constructor, hence the captures around it. What goes to
        // standard error is thrown away; logged lines are read back through logText().
        auto table = std::make_unique<DB>(folder());
        std::string printed = ::testing::internal::GetCapturedStdout();
        ::testing::internal::GetCapturedStderr();
        if (out)
            *out = printed;
        return table;
    }
    std::string logText() { return qbtest::readFile(logPath); }
};

} // namespace

TEST_F(TableFixture, IndexGivesNamesFileNamesAndStopsLoadingAtTheFirstGap)
{
    // Language 1's file name is written with a high byte in its first character: only the
    // low bytes count. Language 3 has no line, so language 4 is never read.
    write("language.txt", u"\uFEFF<1>English_UK;\u0165n.txt\r\n<2>Deutsch;de.txt\r\n<4>Vier;four.txt\r\n");
    write("en.txt", u"<1>\r\nHello\r\n</1>\r\n");
    write("de.txt", u"<1>\r\nHallo\r\n</1>\r\n");
    write("four.txt", u"<1>\r\nVier\r\n</1>\r\n");
    std::string printed;
    auto db = build(&printed);

    // The count is the highest number in the index, not the number of its lines: 1, 2 and 4 give
    // 4.
    EXPECT_EQ(db->languageCount(), 4);
    EXPECT_EQ(db->language(1).fileName, "en.txt");
    EXPECT_EQ(db->language(1).displayName, u"English UK");
    std::vector<std::string> names = db->getLanguageNames();
    // One slot for each number from 0 to 4; 0 and 3 stay empty because the index names neither.
    // The size is asserted first since the next lines index into the vector.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(names[1], be(u"English UK"));
    EXPECT_EQ(names[2], be(u"Deutsch"));
    EXPECT_EQ(names[3], "");
    EXPECT_EQ(names[4], be(u"Vier"));

    EXPECT_EQ(db->getMessage(1), be(u"Hello"));
    db->currentLanguage_ = 2;
    EXPECT_EQ(db->getMessage(1), be(u"Hallo"));
    db->currentLanguage_ = 4;
    // four.txt exists and holds a text 1, so the empty result shows that the file was not read,
    // although its language is listed by name.
    EXPECT_EQ(db->getMessage(1), "");

    // One line per file-name character and its CR, with the low byte's offset in the file:
    // the BOM is bytes 0-1, "<1>English_UK;" ends at byte 29, the file name starts at 30.
    EXPECT_EQ(printed.rfind("Char at position 31 is 101 in ascii\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("Char at position 43 is 13 in ascii\n"), std::string::npos) << printed;
}

TEST_F(TableFixture, EntriesFollowTheLineLayoutCommentsAndUnderscores)
{
    write("language.txt", u"<1>English;en.txt\r\n");
    // A text starts on the line after its opening tag and ends before the line end that precedes
    // the closing tag; line ends in between stay, as in text 2. Text 4 appears twice and the later
    // one wins. Text 10 is closed by </99>, so the number in a closing tag need not match. Text 11
    // is discarded when another opening tag follows, which leaves text 12 readable.
    write("en.txt", u"\uFEFF"
                    u"<0>\r\ntrue\r\n</0>\r\n"
                    u"<1>\r\nHello\r\n</1>\r\n"
                    u"<2>\r\nLine one\r\nLine two\r\n</2>\r\n"
                    u"<3>\r\n\r\n</3>\r\n"
                    u"<4>\r\nold\r\n</4>\r\n<4>\r\nnew\r\n</4>\r\n"
                    u"<5>\r\nA\r\n# a note of its own\r\nB\r\n</5>\r\n"
                    u"<6>\r\nA # rest of the line\r\nB\r\n</6>\r\n"
                    u"<7>\r\nsnow_board\r\n</7>\r\n"
                    u"<8>\r\nA#B\r\n</8>\r\n"
                    u"<9>one line</9>\r\n"
                    u"<10>\r\nCaf\u00E9 \u4100\r\n</99>\r\n"
                    u"<11>\r\nnever closed\r\n<12>\r\ntwelve\r\n</12>\r\n"
                    u"<13>\r\nlast without close\r\n");
    auto db = build();
    // In text 5 the note takes its whole line with it. In text 6 the note removes the line end
    // too, so "A " and "B" join as "A B". In text 8 only the '#' goes. Text 14 is in no file and
    // reads as empty, just like the malformed texts 9, 11 and 13.
    const std::map<int, std::u16string> expected = {
        {0, u"true"},
        {1, u"Hello"},
        {2, u"Line one\r\nLine two"},
        {3, u""},
        {4, u"new"},
        {5, u"A\r\nB"},
        {6, u"A B"},
        {7, u"snow board"},
        {8, u"AB"},
        {9, u""},
        {10, u"Caf\u00E9 \u4100"},
        {11, u""},
        {12, u"twelve"},
        {13, u""},
        {14, u""},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(db->getMessage(id), be(text)) << "text " << id;
    std::string log = logText();
    EXPECT_NE(log.find("en.txt: text 9 is not written on lines of its own"), std::string::npos) << log;
    EXPECT_NE(log.find("en.txt: text 13 has no closing tag"), std::string::npos) << log;
}

TEST_F(TableFixture, TagBrokenByALineEndEndsTheFile)
{
    write("language.txt", u"<1>English;en.txt\r\n");
    // The line end inside the tag of text 2 stops the reading of this file: text 1, already
    // stored, is kept, while the well-formed text 3 after the break is lost.
    write("en.txt", u"<1>\r\nkept\r\n</1>\r\n<2\r\n>\r\nlost\r\n</2>\r\n<3>\r\nlost too\r\n</3>\r\n");
    auto db = build();
    EXPECT_EQ(db->getMessage(1), be(u"kept"));
    EXPECT_EQ(db->getMessage(2), "");
    EXPECT_EQ(db->getMessage(3), "");
    EXPECT_NE(logText().find("broken by a line end"), std::string::npos);
}

TEST_F(TableFixture, BadNumbersAndFileNamesAreLoggedAndSkipped)
{
    // The first line has no number and is dropped. Language 1 keeps its file name, but the path in
    // it means that the file is refused. The last line has no ';' and does not raise the language
    // count, which stays at 2.
    write("language.txt", u"<x>Bad;bad.txt\r\n<1>English;../en.txt\r\n<2>Deutsch;de.txt\r\n<3>NoSemicolon\r\n");
    write("de.txt", u"<-1>\r\nminus\r\n</-1>\r\n<5>\r\nfive\r\n</5>\r\n");
    auto db = build();
    EXPECT_EQ(db->language(1).fileName, "../en.txt");
    // The refused file of language 1 does not count as a gap, so de.txt is still loaded, and its
    // bad <-1> entry is skipped without losing text 5.
    db->currentLanguage_ = 2;
    EXPECT_EQ(db->getMessage(5), be(u"five"));
    EXPECT_EQ(db->languageCount(), 2);
    std::string log = logText();
    EXPECT_NE(log.find("no valid language number"), std::string::npos) << log;
    EXPECT_NE(log.find("not a plain file name"), std::string::npos) << log;
    EXPECT_NE(log.find("no ';'"), std::string::npos) << log;
    EXPECT_NE(log.find("de.txt: a tag at byte"), std::string::npos) << log;
}

TEST_F(TableFixture, MissingIndexLeavesEveryTextEmpty)
{
    // No language.txt was written. The name list still has slots 0 and 1, both empty, and the
    // missing index adds nothing to the log.
    auto db = build();
    EXPECT_EQ(db->getMessage(0), "");
    EXPECT_EQ(db->getLanguageNames(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(logText(), "");
}

// A FIFO in the English text file's place is no text: the table is built without waiting for a
// writer, the texts stay empty and the file is named as ignored.
TEST_F(TableFixture, AFifoInPlaceOfATextFileIsIgnored)
{
    write("language.txt", u"<1>English;en.txt\r\n");
    ASSERT_EQ(::mkfifo(dir.file("en.txt").c_str(), 0600), 0);
    auto db = build();
    EXPECT_EQ(db->getMessage(1), "");
    EXPECT_NE(logText().find("en.txt is not a regular file; it is ignored"), std::string::npos) << logText();
}

TEST_F(TableFixture, OutOfRangeLookupsAreLoggedAndEmpty)
{
    write("language.txt", u"<1>English;en.txt\r\n");
    // 2999 is the highest text number accepted, so 3000 and -1 below lie just outside the two ends
    // of the range.
    write("en.txt", u"<2999>\r\nlast\r\n</2999>\r\n");
    auto db = build();
    EXPECT_EQ(db->getMessage(2999), be(u"last"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db->getMessage(3000), "");
    EXPECT_EQ(db->getMessage(-1), "");
    // 30 is one past the highest language number, so even a text number within range gives an
    // empty string.
    db->currentLanguage_ = 30;
    EXPECT_EQ(db->getMessage(1), "");
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logText().find("text 3000 of language 1 is out of the table"), std::string::npos);
}

TEST_F(TableFixture, MetricUnitsOnlyForExactlyTrue)
{
    // Text 0 decides the units and must match exactly: "True" differs in case and "true " keeps
    // its trailing space, so neither counts as metric.
    write("language.txt", u"<1>A;a.txt\r\n<2>B;b.txt\r\n<3>C;c.txt\r\n<4>D;d.txt\r\n");
    write("a.txt", u"<0>\r\ntrue\r\n</0>\r\n");
    write("b.txt", u"<0>\r\nTrue\r\n</0>\r\n");
    write("c.txt", u"<0>\r\ntrue \r\n</0>\r\n");
    write("d.txt", u"<0>\r\nfalse\r\n</0>\r\n");
    auto db = build();
    const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {3, false}, {4, false}};
    for (auto [language, metric] : cases) {
        db->currentLanguage_ = language;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(db->checkMetricUnits(), metric) << language;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), metric ? "LANGUAGE IS SI!\n" : "LANGUAGE IS NOT SI!\n");
    }
}

namespace {

// Builds a table whose files break a size limit, with standard output going to a file so the
// parent can read what was printed.
void buildAndPrintTo(const std::string& folder, const std::string& stdoutPath)
{
    // Code 99 sets a failed redirection apart from the fatal exit code that the callers expect.
    if (!std::freopen(stdoutPath.c_str(), "w", stdout))
        std::_Exit(99);
    DB db(folder);
    // Reached only if the table accepts the files; code 0 then makes the caller's EXPECT_EXIT
    // fail. _Exit ends the child without running destructors or exit handlers.
    std::_Exit(0);
}

} // namespace

TEST_F(TableFixture, LanguageNumber29IsAcceptedAnd30StopsWithTheLimitMessages)
{
    write("language.txt", u"<29>Last;last.txt\r\n");
    EXPECT_EQ(build()->languageCount(), 29);

    write("language.txt", u"<1>English;en.txt\r\n<30>Too_many;x.txt\r\n");
    // The file name of language 1 starts at character 11, whose low byte is byte 23.
    std::string out = dir.file("stdout.txt");
    // EXPECT_EXIT runs the build in a child process, so its output has to come back through a
    // file.
    EXPECT_EXIT(buildAndPrintTo(folder(), out), ::testing::ExitedWithCode(qb::kFatalExitCode), "size limit");
    // The seven lines cover the six characters of "en.txt" and the CR, two bytes apart: 23 + 2 * 6
    // = 35. No character of x.txt is printed, so key 30 is rejected before its file name is
    // handled.
    EXPECT_EQ(qbtest::readFile(out), "Char at position 23 is 101 in ascii\n"
                                     "Char at position 25 is 110 in ascii\n"
                                     "Char at position 27 is 46 in ascii\n"
                                     "Char at position 29 is 116 in ascii\n"
                                     "Char at position 31 is 120 in ascii\n"
                                     "Char at position 33 is 116 in ascii\n"
                                     "Char at position 35 is 13 in ascii\n"
                                     "ERROR! TOO MUCH ENTRIES IN DATABASE FILE FOR CURRENT SIZE LIMITATION!\n"
                                     "Set MAXIMAL_LANGUAGES_SUPPORTED in GlobalMessageDatabase.h to a bigger value -\n"
                                     "or fix the problem in the file listed below!\n"
                                     "Currently the maximum number of a key is 30\n"
                                     "--- File 'language.txt' corrupt at key: 30 ---\n");
}

TEST_F(TableFixture, TextNumber3000StopsWithTheLimitMessages)
{
    write("language.txt", u"<1>English;en.txt\r\n");
    write("en.txt", u"<1>\r\nfine\r\n</1>\r\n<3000>\r\ntoo far\r\n</3000>\r\n");
    std::string out = dir.file("stdout.txt");
    EXPECT_EXIT(buildAndPrintTo(folder(), out), ::testing::ExitedWithCode(qb::kFatalExitCode), "size limit");
    std::string printed = qbtest::readFile(out);
    // A search rather than an equality check, because the file-name characters from language.txt
    // are printed ahead of this message.
    EXPECT_NE(printed.find("ERROR! TOO MUCH ENTRIES IN DATABASE FILE FOR CURRENT SIZE LIMITATION!\n"
                           "Set MAXIMAL_DATABASE_ENTRIES in GlobalMessageDatabase.h to a bigger value -\n"
                           "or fix the problem in the file listed below!\n"
                           "Currently the maximum number of a key is 3000\n"
                           "--- File 'en.txt' corrupt at key: 3000 ---\n"),
              std::string::npos)
        << printed;
}

TEST(GlobalMessageDatabaseConversions, ByteAndPairForms)
{
    // The explicit length keeps the leading zero byte, at which a string built from the bare
    // literal would end.
    const std::string pairA("\0A", 2);
    EXPECT_EQ(DB::toUnicode("A"), pairA);
    EXPECT_EQ(DB::toAscii(pairA), "A");
    EXPECT_EQ(DB::toUnicode("\xE9"), std::string("\0\xE9", 2));
    EXPECT_EQ(DB::toAscii(std::string("\x01\x41\x00\x42\x07", 5)), "AB"); // high bytes and odd tail dropped

    // The old content shows that the result replaces the output string instead of being appended.
    std::string out = "stale";
    DB::unicodeToAscii(DB::toUnicode("board"), out);
    EXPECT_EQ(out, "board");

    std::u16string wide = u"stale";
    // 0x005F is an underscore and becomes a space. The single byte left over is taken as a high
    // byte, 0x41 giving 0x4100, whereas toAscii drops such a tail.
    DB::unicodeToWide(std::string("\x00\x5F\x41", 3), wide);
    EXPECT_EQ(wide, std::u16string(u" \u4100"));
    EXPECT_EQ(DB::wideToUnicode(u"\u00E9\u4100"), std::string("\x00\xE9\x41\x00", 4));
    DB::unicodeToWide(DB::wideToUnicode(u"Gr\u00FC\u00DFe"), wide);
    EXPECT_EQ(wide, u"Gr\u00FC\u00DFe");
}

TEST(GlobalMessageDatabaseConversions, ToStringWritesDecimal)
{
    // INT_MIN is the edge case: its magnitude, 2147483648, does not fit in an int, so a plain
    // negation would overflow.
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {305, "305"}, {-12, "-12"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(toString(value), text);
}

TEST(GlobalMessageDatabaseMedia, GeneratedTextsLoadAsEnglishWithMetricUnits)
{
    ::testing::internal::CaptureStdout();
    DB db(qbtest::mediaDir());
    ::testing::internal::GetCapturedStdout();
    // Slot 0 is empty, so two languages give three names. The assertion stops the test before the
    // lines below index into a shorter list.
    ASSERT_EQ(db.getLanguageNames().size(), 3u) << "run the media generator (ninja media)";
    EXPECT_EQ(db.getLanguageNames()[1], be(u"English"));
    EXPECT_EQ(db.getLanguageNames()[2], be(u"Deutsch"));
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(db.checkMetricUnits());
    ::testing::internal::GetCapturedStdout();
}
