// The editor data set and its file: the exact bytes written, a round trip of every parameter
// type, damaged files refused whole (without a large allocation), and a failed write that
// leaves the old file whole.
#include "editor/EditorFileIO.h"

#include "support/CountedAllocations.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

// Builds the expected bytes by hand, lowest byte first, so the test does not depend on the
// writer's own code or the machine's byte order. For example, 5 gives 05 00 00 00 and -1 gives
// four ff bytes. The cast to unsigned keeps the shift of a negative value well defined.
std::string le32(std::int32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xffu));
    return s;
}

// A text in the file is its length followed by its bytes, with no closing zero: "s" takes five
// bytes.
std::string text(const std::string& t)
{
    return le32(static_cast<std::int32_t>(t.size())) + t;
}

// Runs in a scratch folder with its own userdata/; the progress lines are swallowed.
class EditorFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        oldCwd_ = std::filesystem::current_path().string();
        std::filesystem::create_directories(dir_.file("userdata"));
        // The editor builds its paths from the current folder, so the test must move into the
        // scratch folder before anything is read or written.
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        ::testing::internal::GetCapturedStdout();
        // The way back comes before the scratch folder is destroyed: members are destroyed after
        // TearDown, and the process should not be left in a deleted folder.
        ASSERT_EQ(::chdir(oldCwd_.c_str()), 0);
    }
    std::string bytesOf(const std::string& name) { return qbtest::readFile(dir_.file("userdata/" + name)); }
    void put(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(qbtest::writeFile(dir_.file("userdata/" + name), bytes));
    }

    qbtest::TempDir dir_;
    std::string oldCwd_;
};

} // namespace

TEST_F(EditorFileTest, AnEmptyStandardSetIsTwentyBytes)
{
    EditorFileIO io;
    EXPECT_EQ(io.buildPath("set"), "./userdata/set");
    ASSERT_EQ(io.write("set"), 1);
    // The sum is 4 bytes for the leading 1, 4 + 8 for the name and 4 for the section count, 20 in
    // all.
    EXPECT_EQ(bytesOf("set"), le32(1) + text("Standard") + le32(0));
    EXPECT_EQ(bytesOf("set").size(), 20u);
    // The data goes through a temporary file beside the target. After a successful write, none of
    // it may be left over.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("userdata/set.tmp")));
}

TEST_F(EditorFileTest, ParametersAreWrittenByTypeAndATypelessOneIsReadBackAsAbsent)
{
    EditorFileIO io("Tools");
    EditorDataSet& set = io.dataSet();
    set.registerSection("s");
    EditorSectionObject* s = set.findSection("s");
    ASSERT_NE(s, nullptr);
    s->addParameter("a");
    s->setInteger("a", 5);
    s->addParameter("none");
    ASSERT_EQ(io.write("ints"), 1);
    // Each parameter is its type, its name and then its value. "a" has type 1 and the value 5;
    // "none" has type 0 and ends after its name, though it is included in the count of 2.
    EXPECT_EQ(bytesOf("ints"), le32(1) + text("Tools") + le32(1) + text("s") + le32(2) + le32(1) + text("a") + le32(5) +
                                   le32(0) + text("none"));

    // Giving a file name to the constructor reads the file at once. The set keeps the name
    // "Other"; the "Tools" stored in the file does not replace it.
    EditorFileIO back("Other", "ints");
    EditorSectionObject* r = back.dataSet().findSection("s");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(back.dataSet().getName(), "Other");
    EXPECT_EQ(r->getParameterCount(), 1);
    EXPECT_EQ(r->getInteger("a"), 5);
    EXPECT_EQ(r->findParameter("none"), nullptr);
}

TEST_F(EditorFileTest, EveryTypeSurvivesARoundTripAndReadingAppendsSections)
{
    EditorFileIO io;
    io.dataSet().registerSection("terrain");
    EditorSectionObject* s = io.dataSet().findSection("terrain");
    s->addParameter("i");
    s->setInteger("i", -7);
    s->addParameter("f");
    s->setFloat("f", 2.5f);
    s->addParameter("d");
    // The values are compared exactly, so a double that passed through a float on its way would
    // not match.
    s->setDouble("d", 1.0e-12);
    s->addParameter("t");
    // The length is given because the text holds a zero byte in its middle: four letters, the zero
    // and three more make 8. Without it the string would end after "snow".
    s->setString("t", std::string("snow\0ice", 8));
    io.dataSet().registerSection("empty");
    ASSERT_EQ(io.write("all"), 1);

    EditorFileIO back;
    // The set already has a section of this name before reading, which is what makes the file's
    // one a repeated id.
    back.dataSet().registerSection("terrain");
    ASSERT_EQ(back.read("all"), 1);
    // The file's sections come after the set's own; a repeated id gets a second section, while
    // its parameters fill the first.
    EXPECT_EQ(back.dataSet().getSectionIds(), (std::vector<std::string>{"terrain", "terrain", "empty"}));
    EditorSectionObject* r = back.dataSet().findSection("terrain");
    EXPECT_EQ(r->getInteger("i"), -7);
    EXPECT_EQ(r->getFloat("f"), 2.5f);
    EXPECT_EQ(r->getDouble("d"), 1.0e-12);
    EXPECT_EQ(r->getString("t"), std::string("snow\0ice", 8));
    EXPECT_EQ(r->findParameter("t")->getType(), EditorSectionParameter::kString);

    back.reset();
    EXPECT_EQ(back.dataSet().getSectionCount(), 0);
    EXPECT_EQ(back.dataSet().getName(), "Standard");
}

// Each damaged file gives -1, leaves the set as it was and asks for no more memory than the file
// could describe.
TEST_F(EditorFileTest, DamagedFilesAreRefusedWhole)
{
    // One section with one text parameter, type 4. It is the sound example from which the cut
    // files below are made.
    const std::string good =
        le32(1) + text("Standard") + le32(1) + text("s") + le32(1) + le32(4) + text("t") + text("ok");
    struct Row {
        const char* what;
        std::string bytes;
    };
    std::vector<Row> rows = {
        {"empty file", ""},
        {"negative name length", le32(1) + le32(-1)},
        {"name length 2^31", le32(1) + le32(INT32_MIN) + "x"},
        {"name length past the end", le32(1) + le32(0x7fffffff) + "Standard"},
        {"negative section count", le32(1) + text("S") + le32(-5)},
        {"huge section count", le32(1) + text("S") + le32(0x7fffffff)},
        {"huge parameter count", le32(1) + text("S") + le32(1) + text("s") + le32(100000000)},
        {"huge text value", le32(1) + text("S") + le32(1) + text("s") + le32(1) + le32(4) + text("t") + le32(1 << 30)},
        {"double cut short", le32(1) + text("S") + le32(1) + text("s") + le32(1) + le32(3) + text("d") + "1234"},
    };
    // Takes every shorter beginning of the sound file, from no bytes to all but the last.
    // Whichever field the cut falls in, the reader has to notice the end.
    for (size_t n = 0; n < good.size(); ++n)
        rows.push_back({"cut short", good.substr(0, n)});

    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + " (" + std::to_string(row.bytes.size()) + " bytes)");
        put("bad", row.bytes);
        EditorFileIO io;
        // A section of the set's own makes partial loading visible: after a refusal it must still
        // be the only one.
        io.dataSet().registerSection("mine");
        qbtest::allocations::startMeasuring();
        EXPECT_EQ(io.read("bad"), -1);
        // The limit is on the largest single request. A reader that reserved memory for a claimed
        // length of 1 << 30 before comparing it with the file's size would go far beyond 64 KiB.
        EXPECT_LT(qbtest::allocations::largestRequest.load(), 64u * 1024u);
        EXPECT_EQ(io.dataSet().getSectionIds(), std::vector<std::string>{"mine"});
    }
    put("good", good);
    EditorFileIO io;
    // The uncut file is accepted, so the cut ones were refused for their missing bytes and not for
    // something in the format.
    EXPECT_EQ(io.read("good"), 1);
    EXPECT_EQ(io.dataSet().findSection("s")->getString("t"), "ok");
}

TEST_F(EditorFileTest, AFailedWriteReportsFailureAndKeepsTheOldFile)
{
    EditorFileIO io;
    ASSERT_EQ(io.write("kept"), 1);
    const std::string before = bytesOf("kept");
    // The set now differs from the file, so a write that went through in part would change the
    // bytes compared below.
    io.dataSet().registerSection("new");

    // The temporary file cannot be made (a folder stands in its place): nothing is replaced.
    std::filesystem::create_directory(dir_.file("userdata/kept.tmp"));
    EXPECT_EQ(io.write("kept"), -1);
    EXPECT_EQ(bytesOf("kept"), before);

    // No folder at all, and names that are not file names.
    io.setDirectory("missing");
    EXPECT_EQ(io.write("kept"), -1);
    io.setDirectory("userdata");
    // A name must be a plain file name: empty ones, those with a slash and those starting with a
    // dot are refused, for reading as well as for writing.
    for (const char* name : {"", "../escape", "a/b", ".hidden"}) {
        EXPECT_EQ(io.write(name), -1) << name;
        EXPECT_EQ(io.read(name), -1) << name;
    }
    EXPECT_EQ(io.read("absent"), -1);
    // The one section is "new", registered above. None of the refused reads added to the set or
    // emptied it.
    EXPECT_EQ(io.dataSet().getSectionCount(), 1);
}

TEST(EditorDataSet, LookupsFindTheFirstEntryAndUnregisterRemovesIt)
{
    ::testing::internal::CaptureStdout();
    EditorDataSet set;
    set.registerSection("a");
    // A repeated id is accepted as a second section. A lookup finds the first, so the parameter
    // added next goes there and tells the two apart.
    set.registerSection("a");
    set.findSection("a")->addParameter("p");
    EXPECT_TRUE(set.isSectionRegistered("a"));
    EXPECT_FALSE(set.isSectionRegistered("b"));
    // Removing an id that was not registered leaves both sections in place.
    set.unRegisterSection("b");
    EXPECT_EQ(set.getSectionCount(), 2);
    set.unRegisterSection("a");
    EXPECT_EQ(set.getSectionCount(), 1);
    EXPECT_EQ(set.findSection("a")->getParameterCount(), 0) << "the first section went";
    // A setter on a parameter never added changes nothing.
    set.findSection("a")->setInteger("nope", 3);
    EXPECT_EQ(set.findSection("a")->getParameterCount(), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("sorry ... section is registered\n"), std::string::npos);
    EXPECT_NE(out.find("section unregistered\n"), std::string::npos);
}
