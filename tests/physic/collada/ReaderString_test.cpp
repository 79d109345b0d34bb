/*
 * Fixes the behaviour of the reader's string type: number conversion, the none state as distinct
 * from empty text, appending, formatting, hashing, comparison and the character-skipping helpers.
 * A none string is made here by assigning a null char pointer, since constructing from one gives
 * an empty string instead. The tests are independent of one another.
 */
#include "physic/collada/String.h"

#include <gtest/gtest.h>

#include <string>

using nxml::String;

TEST(ReaderString, ConversionsToNumbers)
{
    EXPECT_EQ(String("12abc").asInt(), 12);
    EXPECT_EQ(String("abc").asInt(), 0);
    EXPECT_EQ(String("  -7").asInt(), -7);
    // Values too large for an int are clamped to the largest int, not wrapped.
    EXPECT_EQ(String("99999999999").asInt(), 2147483647);
    String none;
    none = static_cast<const char*>(nullptr);
    EXPECT_TRUE(none.isNone());
    EXPECT_EQ(none.asInt(), 0);
    EXPECT_FLOAT_EQ(String("2.5e1x").asFloat(), 25.0f);
    EXPECT_FLOAT_EQ(String("x").asFloat(), 0.0f);
    EXPECT_EQ(String(-42), "-42");
}

TEST(ReaderString, NoneAndEmptyAreDifferentStates)
{
    EXPECT_FALSE(String().isNone());
    EXPECT_FALSE(String(static_cast<const char*>(nullptr)).isNone());
    String none;
    none = static_cast<const char*>(nullptr);
    // Both copy construction and assignment have to carry the none state over, not turn it into
    // empty text.
    String copy(none);
    EXPECT_TRUE(copy.isNone());
    String assigned("x");
    assigned = none;
    EXPECT_TRUE(assigned.isNone());
}

TEST(ReaderString, AppendingWithNone)
{
    String none;
    none = static_cast<const char*>(nullptr);
    String ab("ab");
    ab += none;
    EXPECT_EQ(ab, "ab");
    String target;
    target = static_cast<const char*>(nullptr);
    // Appending to a none string makes it an ordinary one: the result is just the appended text.
    target += String("cd");
    EXPECT_EQ(target, "cd");
    EXPECT_EQ(String("ab") + String("cd"), "abcd");
}

TEST(ReaderString, FormatGrowsUntilTheWholeTextFits)
{
    std::string long300(300, 'q');
    String s;
    s.format("%s", long300.c_str());
    EXPECT_EQ(s.length(), 300);
    EXPECT_EQ(s, long300.c_str());
    // Formatting replaces the former content, so nothing of the 300 characters remains behind the
    // short result.
    s.format("%d-%s", 5, "x");
    EXPECT_EQ(s, "5-x");
}

TEST(ReaderString, HashIsTheByteSumModuloSlots)
{
    // 98 + 111 + 120 = 329, and 329 % 31 = 19.
    EXPECT_EQ(String("box").hash(31), 19);
    EXPECT_EQ(String("\xff").hash(1000), 255); // bytes count as unsigned
}

TEST(ReaderString, ComparisonIndexLowerAndSkip)
{
    EXPECT_EQ(String("abc").compare("abd"), -1);
    EXPECT_EQ(String("abd").compare(String("abc")), 1);
    EXPECT_EQ(String("ab").compare("abc"), -1);
    // Bytes compare as unsigned: 0xe9 is 233 and sorts after 'a' (97), while as a signed char it
    // would be negative and sort before it.
    EXPECT_EQ(String("\xe9").compare("a"), 1);
    EXPECT_EQ(String("abc").compare("abc"), 0);
    // The index equal to the length is allowed and reads the terminating zero; one further is the
    // error checked by the death test below.
    EXPECT_EQ(String("abc")[3], 0);
    EXPECT_EQ(String("MiXeD").toLower(), "mixed");
    String ref("##id");
    ref.skipLeading("#");
    EXPECT_EQ(ref, "id");
    EXPECT_TRUE(nxml::isOneOf(',', " ,;"));
    // The terminator does not count as a member of the set, although strchr would find it there.
    EXPECT_FALSE(nxml::isOneOf(0, " ,;"));
    const char* text = "  ab, c";
    EXPECT_EQ(nxml::skipChars(text, " "), text + 2);
    EXPECT_EQ(nxml::skipToChars(text + 2, ","), text + 4);
    // Without a match the scan stops at the terminator, so the result can be dereferenced and is
    // not null.
    EXPECT_EQ(*nxml::skipToChars(text, "#"), 0);
}

TEST(ReaderStringDeathTest, IndexOutsideTheTextIsAProgrammingError)
{
    EXPECT_EXIT((void)String("ab")[3], ::testing::ExitedWithCode(3), "String");
}
