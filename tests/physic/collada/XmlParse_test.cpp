/*
 * Exercises the XML path of the reader from bottom to top: text or file into an element tree,
 * value text into packed binary records, and element children into the fields of an object through
 * its class description. Failures show up as null results, error strings or log messages, and the
 * tests check that a failed value leaves its target as it was. Tests that cause or examine
 * messages use a fixture that sends the log to its own temporary folder. Trees come back as raw
 * pointers that the caller has to own.
 */
#include "physic/collada/PhysicsLibrary.h"
#include "physic/collada/XmlParse.h"

#include "support/TestSupport.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using nxml::String;
using nxml::XmlElement;

namespace {

// Takes ownership of the parsed tree. The pointer is empty when the text is malformed, so callers
// test it before use.
std::unique_ptr<XmlElement> parse(const char* text)
{
    return std::unique_ptr<XmlElement>(nxml::parseXmlBuffer(text, "test"));
}

// googletest builds a new fixture for each test, so the log file lies in a folder of its own and
// checks on its content concern the current test.
struct QuietLog : ::testing::Test {
    qbtest::TempDir dir;
    void SetUp() override { Logger::instance().reopen(dir.file("log")); }
    std::string log() { return qbtest::readFile(dir.file("log")); }
};

} // namespace

TEST(XmlParse, EmptyElementWithQuotedAttributeKeepsItsSpace)
{
    auto e = parse("<box name=\"ice block\"/>");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tag, "box");
    EXPECT_EQ(e->attribute("name"), "ice block");
    EXPECT_EQ(e->children.count(), 0);
    EXPECT_TRUE(e->text.isEmpty());
}

TEST(XmlParse, UnquotedValueIsOneWordAndLaterAttributeWins)
{
    // An unquoted value ends at white space or at the closing ">", so the last one is float3 and
    // not "float3>1".
    auto e = parse("<a type=float count=3 type=float3>1 2 3</a>");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->attribute("type"), "float3");
    EXPECT_EQ(e->attribute("count"), "3");
    EXPECT_EQ(e->text, "1 2 3");
}

TEST(XmlParse, DeclarationAndCommentBeforeTheRootLeaveNoTrace)
{
    auto e = parse("<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<Root id=\"r\"><Child/></Root>\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tag, "Root"); // case kept
    EXPECT_EQ(e->attribute("id"), "r");
    ASSERT_EQ(e->children.count(), 1);
    EXPECT_EQ(e->children[0]->tag, "Child");
    EXPECT_TRUE(e->text.isEmpty());
}

TEST(XmlParse, TextRunsAroundAChildAreJoined)
{
    auto e = parse("<a>1 <x/> 2</a>");
    ASSERT_TRUE(e);
    // Each run loses its leading white space but keeps its trailing white space: "1 " and " 2"
    // join as "1 " + "2". In the second text "first  " keeps its two blanks, while the tab before
    // "second" is dropped.
    EXPECT_EQ(e->text, "1 2");
    ASSERT_EQ(e->children.count(), 1);
    auto f = parse("<a>\n  first  <x>inner</x>\tsecond line \n</a>");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->text, "first  second line \n");
    // Text inside a child stays with the child and does not enter the parent's joined text.
    EXPECT_EQ(f->children[0]->text, "inner");
}

TEST_F(QuietLog, MalformedInputGivesNoTree)
{
    const char* cases[] = {
        "",                        // no element start
        "just text",               // no element start
        "<a b></a>",               // attribute name without "="
        "<a/x>",                   // "/" not followed by ">"
        "<a></A>",                 // closing tag differs only in case
        "<a></a",                  // closing tag not ended
        "<a><b></b>",              // truncated inside an element
        "<a>text",                 // truncated inside text
        "<a x=\"unterminated",     // truncated inside a quoted value
        "<a",                      // truncated start tag
        "<a><!-- comment --></a>", // a comment inside content starts a child that never comes
    };
    // An error discards the whole tree, even parts already complete: in "<a><b></b>" the child b
    // is well formed, yet the result is null.
    for (const char* text : cases)
        EXPECT_FALSE(parse(text)) << text;
    EXPECT_NE(log().find("ERROR: malformed XML in test"), std::string::npos);
}

TEST_F(QuietLog, NestingAndElementCountAreBounded)
{
    std::string deep;
    for (int i = 0; i < nxml::kMaxXmlDepth + 5; ++i)
        deep += "<a>";
    EXPECT_FALSE(parse(deep.c_str()));
    std::string ok;
    for (int i = 0; i < 50; ++i)
        ok += "<a>";
    // With the 50 elements closed again the text is well formed, so the depth limit must leave
    // room for at least this much nesting.
    for (int i = 0; i < 50; ++i)
        ok += "</a>";
    EXPECT_TRUE(parse(ok.c_str()));
}

TEST_F(QuietLog, FilesAreReadWholeOrWithXmlAppended)
{
    // The plain name asset.pml does not exist, so the parse below succeeds by falling back to the
    // name with .xml added.
    ASSERT_TRUE(qbtest::writeFile(dir.file("asset.pml.xml"), "<lib><x/></lib>"));
    std::unique_ptr<XmlElement> e(nxml::parseXmlFile(dir.file("asset.pml").c_str()));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tag, "lib");
    EXPECT_EQ(nxml::parseXmlFile(dir.file("missing").c_str()), nullptr);
    EXPECT_EQ(nxml::parseXmlFile(""), nullptr);
    // This check has to come before the folder is parsed, because that call does write a message.
    EXPECT_TRUE(log().empty()); // missing files give no message
    EXPECT_EQ(nxml::parseXmlFile(dir.path().c_str()), nullptr);
    EXPECT_NE(log().find("is not a regular file"), std::string::npos) << log(); // a folder is damage
}

TEST(TypedData, RecordsFromMixedSeparators)
{
    float v[6] = {};
    // Two records of three floats need exactly six values; comma, semicolon and blank all separate
    // them. When a target is passed, the same pointer comes back.
    ASSERT_EQ(nxml::parseTypedData("1,2;3 4 5 6", 2, "fff", v), v);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(v[i], static_cast<float>(i + 1));
    int d[2] = {7, 7};
    // The words true and false are accepted for integers, in either case and also as a single
    // letter.
    ASSERT_TRUE(nxml::parseTypedData("true F", 2, "d", d));
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[1], 0);
    // The sizes add up to 20 bytes without padding, and the blank in the type string adds nothing.
    EXPECT_EQ(nxml::CalcSize("bchdfpz "), 1 + 1 + 2 + 4 + 4 + 4 + 4);
    unsigned char packed[8] = {};
    // The record takes 1 + 1 + 2 + 4 = 8 bytes. The z field uses up the value 9, but its four
    // bytes end as zero.
    ASSERT_TRUE(nxml::parseTypedData(" 258 x -2 9", 1, "bchz", packed));
    EXPECT_EQ(packed[0], 2); // low byte of 258
    EXPECT_EQ(packed[1], 'x');
    int16_t h;
    // The short lies inside a byte array, so it is copied out instead of being read through a cast
    // pointer, which would break the aliasing rules.
    std::memcpy(&h, packed + 2, 2);
    EXPECT_EQ(h, -2);
    EXPECT_EQ(packed[4] | packed[5] | packed[6] | packed[7], 0);
}

TEST(TypedData, MalformedValuesLeaveTheTargetAlone)
{
    // One bad input: the value text, the number of records asked for and the layout of one record.
    struct Case {
        const char* text;
        int count;
        const char* type;
    } cases[] = {
        {"1 2", 1, "fff"},     // too few
        {"1 2 3 4", 1, "fff"}, // left over
        {"1 x 3", 1, "fff"},   // not a number
        {"1 inf 3", 1, "fff"}, // not finite
        {"maybe", 1, "d"},     // neither number nor true/false
        {"1 2", -1, "f"},      // negative count
        {"5", 2, "p"},         // reference outside the block
    };
    for (const Case& c : cases) {
        // The 9s show whether anything was written. In "1 x 3" the first value is good, yet it
        // must not reach the target, because the text fails as a whole.
        float target[3] = {9, 9, 9};
        const char* error = nullptr;
        EXPECT_EQ(nxml::parseTypedData(c.text, c.count, c.type, target, &error), nullptr) << c.text;
        EXPECT_NE(error, nullptr) << c.text;
        EXPECT_FLOAT_EQ(target[0], 9.0f) << c.text;
    }
    EXPECT_EQ(nxml::parseTypedData("1", 0, "f", nullptr), nullptr);
}

TEST(TypedData, HugeCountIsRefusedBeforeAllocating)
{
    const char* error = nullptr;
    // 2,000,000,000 records of 12 bytes would be 24,000,000,000 bytes, more than a 32-bit size can
    // hold, and the text has three values.
    EXPECT_EQ(nxml::parseTypedData("1 2 3", 2000000000, "fff", nullptr, &error), nullptr);
    EXPECT_NE(error, nullptr);
    // With a null target the function allocates the block itself, here 24 bytes, and the caller
    // has to release it with operator delete.
    void* block = nxml::parseTypedData("1 2 3 4 5 6", 2, "fff", nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float*>(block)[5], 6.0f);
    ::operator delete(block);
}

TEST_F(QuietLog, MembersAreReadIntoFields)
{
    // Class descriptions must be registered first, since the results of findClass are dereferenced
    // below without a check.
    nxml::registerMembers();
    auto e = parse("<box><SIZE>2 4 6</SIZE><colour>red</colour></box>");
    ASSERT_TRUE(e);
    nxml::Box box;
    // The description passed has to be the one for the object's type, as it tells which fields the
    // children fill. Tags match fields regardless of case, so <SIZE> sets size, and an unknown
    // child is reported without stopping the rest.
    nxml::readMembers(e.get(), &box, *nxml::findClass(String("box")));
    EXPECT_FLOAT_EQ(box.size.x, 2);
    EXPECT_FLOAT_EQ(box.size.z, 6);
    EXPECT_NE(log().find("WARNING: Unexpected child node <colour> found in <box>"), std::string::npos);

    auto c = parse("<convex><vertices count=\"2\">0 0 0 1 1 1</vertices><faces>1 2 3</faces></convex>");
    ASSERT_TRUE(c);
    nxml::Convex convex;
    nxml::readMembers(c.get(), &convex, *nxml::findClass(String("Convex")));
    // The count attribute gives the number of elements, not of single numbers: two vertices use up
    // six values.
    ASSERT_EQ(convex.vertices.count(), 2);
    EXPECT_FLOAT_EQ(convex.vertices[1].y, 1);
    EXPECT_EQ(convex.faces.count(), 0); // no count: empty
    EXPECT_EQ(convex.faces.items(), nullptr);

    auto bad = parse("<box><size count=\"9\">1 2</size></box>");
    nxml::Box kept;
    // A known value set beforehand makes it visible that the failed read leaves the field alone;
    // the text has two numbers where the count asks for nine.
    kept.size = nxml::vec3(1, 1, 1);
    nxml::readMembers(bad.get(), &kept, *nxml::findClass(String("box")));
    EXPECT_FLOAT_EQ(kept.size.x, 1); // malformed value: field unchanged
    EXPECT_NE(log().find("ERROR: malformed value in <size>"), std::string::npos);
}
