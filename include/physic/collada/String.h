#pragma once
// The text type of the physics asset reader and its XML parser: names, tags, attribute values,
// ids and element texts. One owned, zero-terminated buffer; texts are never shared.
//
// A string is either a text (possibly empty) or "none". The default constructor and a null
// character pointer give the empty text; copying a string that has none gives none again, and
// assigning a null character pointer gives none. For comparisons and hashing, none reads as the
// empty text.

#include <cstddef>

namespace nxml {

class String {
  public:
    String();
    String(const char* text);
    // Exactly length characters of text followed by a zero. text must not be null and length
    // must not be negative (programming errors).
    String(const char* text, int length);
    explicit String(int value);
    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);

    // Appends other's text. A source with none changes nothing; a target with none becomes a
    // copy of the source.
    String& operator+=(const String& other);
    String operator+(const String& other) const;

    // The character at i for 0 <= i <= length (the terminating zero may be read). Indexing a
    // string with none, or outside that range, is a programming error.
    char operator[](int i) const;

    bool operator==(const String& other) const;
    bool operator==(const char* other) const;
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator!=(const char* other) const { return !(*this == other); }
    // -1, 0 or 1 by the first differing byte taken as unsigned; the shorter text comes first.
    int compare(const String& other) const;
    int compare(const char* other) const;
    bool operator<(const String& other) const { return compare(other) < 0; }

    bool isNone() const { return buf == nullptr; }
    bool isEmpty() const { return buf == nullptr || buf[0] == 0; }
    int length() const;
    // The text; "" for a string that has none, so it can always be printed.
    const char* c_str() const { return buf ? buf : ""; }

    // The leading decimal integer ("12abc" gives 12); 0 for none or a text that does not start
    // with a number. Values outside the int range are clamped.
    int asInt() const;
    // The leading decimal number, 0 when there is none.
    float asFloat() const;
    // Replaces the text with the printf-style formatted text. The format must be a literal of
    // the program; text from files is passed as an argument.
    String& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A lower-cased copy; the string must have a text (programming error otherwise).
    String toLower() const;
    // Drops the leading characters that belong to set (no effect on a string with none).
    void skipLeading(const char* set);
    // Sum of the text's bytes (unsigned) modulo n: the home slot of a hash key. n must be > 0.
    int hash(int n) const;
    bool startsWith(const char* prefix) const;
    bool equalsIgnoreCase(const char* other) const;

  private:
    char* buf;
};

// Character routines on zero-terminated texts.
bool isOneOf(char c, const char* set);
// The first position from p whose character is not in set (the terminating zero if none).
const char* skipChars(const char* p, const char* set);
// The first position from p whose character is in set (the terminating zero if none).
const char* skipToChars(const char* p, const char* set);

} // namespace nxml
