/*
 * Keeps an owned, zero-terminated text in buf and gives it copying, comparison, number reading and
 * formatting. buf may also be null, after a move or the assignment of a null pointer, and then
 * counts as length 0 and as the number 0. The length is not stored but measured at each use.
 * Changed text is built in a new buffer before the old one is released, so a source that points
 * into the same string stays readable. The character-set functions at the end also serve the XML
 * tokenizer.
 */
#include "physic/collada/String.h"

#include "utils/Assert.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace nxml {

namespace {

// The result has length + 1 bytes and belongs to the caller, who frees it with delete[]; text
// itself needs no closing zero.
char* copyText(const char* text, size_t length)
{
    char* b = new char[length + 1];
    std::memcpy(b, text, length);
    b[length] = 0;
    return b;
}

const char* skipSpace(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    return p;
}

int compareTexts(const char* a, const char* b)
{
    int r = std::strcmp(a, b); // strcmp compares as unsigned char
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace

String::String() : buf(copyText("", 0)) {}

String::String(const char* text) : buf(copyText(text ? text : "", text ? std::strlen(text) : 0)) {}

String::String(const char* text, int length) : buf(nullptr)
{
    QB_ASSERT(text != nullptr);
    QB_ASSERT(length >= 0);
    buf = copyText(text, static_cast<size_t>(length));
}

String::String(int value) : buf(nullptr)
{
    // format() deletes the current buffer before it stores the new one, so buf has to start as
    // null here.
    format("%d", value);
}

String::String(const String& other) : buf(other.buf ? copyText(other.buf, std::strlen(other.buf)) : nullptr) {}

String::String(String&& other) noexcept : buf(other.buf)
{
    other.buf = nullptr;
}

String::~String()
{
    delete[] buf;
}

String& String::operator=(const String& other)
{
    if (this == &other)
        return *this;
    char* b = other.buf ? copyText(other.buf, std::strlen(other.buf)) : nullptr;
    delete[] buf;
    buf = b;
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    // The former text moves into other and is freed when other is destroyed or assigned again.
    std::swap(buf, other.buf);
    return *this;
}

String& String::operator=(const char* text)
{
    // A null pointer makes buf null here, whereas the constructor turns it into an empty text.
    char* b = text ? copyText(text, std::strlen(text)) : nullptr;
    delete[] buf;
    buf = b;
    return *this;
}

String& String::operator+=(const String& other)
{
    if (!other.buf)
        return *this;
    if (!buf)
        return *this = other;
    // Both lengths are taken and both texts copied before the delete, so appending a string to
    // itself works; b + 1 brings the closing zero along.
    size_t a = std::strlen(buf);
    size_t b = std::strlen(other.buf);
    char* joined = new char[a + b + 1];
    std::memcpy(joined, buf, a);
    std::memcpy(joined + a, other.buf, b + 1);
    delete[] buf;
    buf = joined;
    return *this;
}

String String::operator+(const String& other) const
{
    String result(*this);
    result += other;
    return result;
}

char String::operator[](int i) const
{
    QB_ASSERT(buf != nullptr);
    // The index length() is allowed and yields the closing zero.
    QB_ASSERT(i >= 0 && i <= length());
    return buf[i];
}

bool String::operator==(const String& other) const
{
    return compareTexts(c_str(), other.c_str()) == 0;
}

bool String::operator==(const char* other) const
{
    return compareTexts(c_str(), other ? other : "") == 0;
}

int String::compare(const String& other) const
{
    return compareTexts(c_str(), other.c_str());
}

int String::compare(const char* other) const
{
    return compareTexts(c_str(), other ? other : "");
}

int String::length() const
{
    return buf ? static_cast<int>(std::strlen(buf)) : 0;
}

int String::asInt() const
{
    if (!buf)
        return 0;
    const char* p = skipSpace(buf);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    const char* end = p + std::strlen(p);
    // Reading stops at the first character that is no digit, so "12abc" gives 12. Numbers beyond
    // long long are reported as out of range and clamped by their sign; smaller ones are clamped
    // below, so "3000000000" gives INT_MAX.
    auto [next, ec] = std::from_chars(p, end, value);
    if (next == p)
        return 0;
    if (ec == std::errc::result_out_of_range)
        return negative ? INT_MIN : INT_MAX;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float String::asFloat() const
{
    if (!buf)
        return 0.0f;
    const char* p = skipSpace(buf);
    // from_chars accepts a minus sign but no plus, so the plus is stepped over first.
    if (*p == '+')
        ++p;
    float value = 0.0f;
    auto [next, ec] = std::from_chars(p, p + std::strlen(p), value);
    // A number outside the float range, such as "1e99", gives 0 like text that is no number.
    if (next == p || ec != std::errc())
        return 0.0f;
    return value;
}

String& String::format(const char* fmt, ...)
{
    // Tried in 128 bytes first, doubling until the whole text and its zero fit; the string then
    // keeps an exact-size copy.
    size_t size = 128;
    for (;;) {
        char* scratch = new char[size];
        va_list args;
        // vsnprintf uses up the argument list, so each round has to start it afresh.
        va_start(args, fmt);
        int n = std::vsnprintf(scratch, size, fmt, args);
        va_end(args);
        if (n < 0) {
            delete[] scratch;
            *this = "";
            return *this;
        }
        // n leaves out the closing zero: a text of 128 characters does not fit in 128 bytes and is
        // formatted again with 256.
        if (static_cast<size_t>(n) < size) {
            char* b = copyText(scratch, static_cast<size_t>(n));
            delete[] scratch;
            delete[] buf;
            buf = b;
            return *this;
        }
        delete[] scratch;
        size *= 2;
    }
}

String String::toLower() const
{
    QB_ASSERT(buf != nullptr);
    String result(*this);
    // tolower is undefined for negative values, hence the cast through unsigned char.
    for (char* p = result.buf; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return result;
}

void String::skipLeading(const char* set)
{
    if (!buf)
        return;
    // p points into buf; the temporary copies the rest before the old buffer is given up.
    const char* p = skipChars(buf, set);
    if (p == buf)
        return;
    *this = String(p);
}

// Adds up the byte values and takes the remainder, so the result lies in 0 to n - 1. "ab" with n =
// 64 gives (97 + 98) % 64 = 3, and so does "ba".
int String::hash(int n) const
{
    QB_ASSERT(n > 0);
    unsigned long sum = 0;
    for (const char* p = c_str(); *p; ++p)
        sum += static_cast<unsigned char>(*p);
    return static_cast<int>(sum % static_cast<unsigned long>(n));
}

bool String::startsWith(const char* prefix) const
{
    return std::strncmp(c_str(), prefix, std::strlen(prefix)) == 0;
}

bool String::equalsIgnoreCase(const char* other) const
{
    const char* a = c_str();
    const char* b = other ? other : "";
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // The loop ends when either text does; they are equal only if both ended, so "ab" differs from
    // "abc".
    return *a == *b;
}

bool isOneOf(char c, const char* set)
{
    // strchr also finds the closing zero of set, so without the first test the skipping loops
    // would run past the end of the text.
    return c != 0 && std::strchr(set, c) != nullptr;
}

const char* skipChars(const char* p, const char* set)
{
    while (isOneOf(*p, set))
        ++p;
    return p;
}

const char* skipToChars(const char* p, const char* set)
{
    while (*p && !isOneOf(*p, set))
        ++p;
    return p;
}

} // namespace nxml
