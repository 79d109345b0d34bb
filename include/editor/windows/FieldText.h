#pragma once
// Numbers shown in and read from the editor windows' edit fields, as plain text (the callers
// convert to and from the toolkit's byte pairs). Every editor window uses these, so a number
// reads back the same way everywhere.

#include <limits>
#include <string>

namespace editorui {

// Six significant digits, no trailing zeros (a double is narrowed to float first): 0.25 shows
// "0.25", 2.0 shows "2", 3.141593 shows "3.14159".
std::string floatText(double value);
std::string intText(long value);

// The leading decimal number as the C library's atof reads it, 0 when there is none; a result
// that is not finite ("inf", "nan", "1e999") reads 0 as well, so no such value reaches a record.
double readFloat(const std::string& text);

// The leading integer as atol reads it ("12.9" reads 12, letters read 0), saturated to the
// range of the field's type instead of overflowing.
long readLong(const std::string& text, long lowest, long highest);
template <class Int> Int readInt(const std::string& text)
{
    return static_cast<Int>(readLong(text, static_cast<long>(std::numeric_limits<Int>::lowest()),
                                     static_cast<long>(std::numeric_limits<Int>::max())));
}

} // namespace editorui
