// Numbers in the editor windows' edit fields: shown with six significant digits, read like atof
// and atol, with non-finite results reading 0 and integers saturating at their field's range.

#include "editor/windows/FieldText.h"

#include <gtest/gtest.h>

#include <climits>

using namespace editorui;

TEST(FieldText, FloatsShowSixSignificantDigitsWithoutTrailingZeros)
{
    const std::pair<double, const char*> cases[] = {
        {0.25, "0.25"}, {2.0, "2"},     {3.141593, "3.14159"},      {1.0, "1"},
        {5.1, "5.1"},   {-0.5, "-0.5"}, {1234567.0, "1.23457e+06"}, {0.0, "0"},
    };
    // Digits beyond the sixth are rounded away: 3.141593 becomes 3.14159, and 1234567 needs an
    // exponent to fit.
    for (const auto& [value, text] : cases)
        EXPECT_EQ(floatText(value), text) << value;
    EXPECT_EQ(intText(-42), "-42");
}

TEST(FieldText, FloatsReadTheLeadingNumberAndNothingNonFinite)
{
    const std::pair<const char*, double> cases[] = {
        {"3.14159", 3.14159}, {"12.5abc", 12.5}, {"  7", 7.0}, {"abc", 0.0}, {"", 0.0},
        {"1e999", 0.0},       {"-1e999", 0.0},   {"inf", 0.0}, {"nan", 0.0}, {"1e3", 1000.0},
    };
    // Parsing stops at the first character that cannot continue the number, so "12.5abc" gives
    // 12.5. "1e999" overflows to infinity and is then turned into 0.
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(readFloat(text), value) << '"' << text << '"';
}

TEST(FieldText, IntegersStopAtThePointAndSaturateAtTheFieldsRange)
{
    EXPECT_EQ(readInt<int>("12.9"), 12);
    EXPECT_EQ(readInt<int>("-3x"), -3);
    EXPECT_EQ(readInt<int>("letters"), 0);
    // Integer parsing knows no exponent and stops at the e, so the result is 1, where readFloat
    // gives 0 for the same text.
    EXPECT_EQ(readInt<int>("1e999"), 1);
    EXPECT_EQ(readInt<int>("99999999999999999999"), INT_MAX);
    EXPECT_EQ(readInt<int>("-99999999999999999999"), INT_MIN);
    // This value fits a 64-bit long but not an int, so it checks the clamp to the field's own
    // type; the next line expects a long of 64 bits.
    EXPECT_EQ(readInt<int>("3000000000"), INT_MAX);
    EXPECT_EQ(readInt<long>("3000000000"), 3000000000L);
}
