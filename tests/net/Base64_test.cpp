#include "net/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Base64Case {
    std::string bytes;
    std::string text;
};

} // namespace

// Encoding and decoding of the RFC 4648 alphabet with "=" padding, both ways over one table.
TEST(Base64, EncodesAndDecodesTheStandardAlphabet)
{
    const Base64Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\0\0", 3), "AAAA"},
        {std::string("a\0b\xff", 4), "YQBi/w=="},
        {"\xfb\xff", "+/8="},
    };
    for (const Base64Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
}

// Decoding stops at the first "=" or character outside the alphabet; a final group of two or
// three characters gives one or two bytes, a single left-over character none.
TEST(Base64, DecodingStopsAtPaddingOrForeignCharacters)
{
    const Base64Case cases[] = {
        {"foo", "Zm9v Zm9v"}, {"foo", "Zm9v\nZm9v"}, {"f", "Zg==Zm9v"}, {"f", "Zg"},
        {"fo", "Zm8"},        {"foo", "Zm9vZ"},      {"", "*Zm9v"},
    };
    for (const Base64Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Decode(c.text), c.bytes);
    }
}

TEST(Base64, RoundTripsEveryByteValue)
{
    std::string bytes;
    for (int i = 0; i < 256 * 3 + 1; ++i)
        bytes += static_cast<char>(i * 7 & 0xff);
    EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
}
