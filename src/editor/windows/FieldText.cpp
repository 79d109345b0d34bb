#include "editor/windows/FieldText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace editorui {

std::string floatText(double value)
{
    std::ostringstream out;
    out << static_cast<float>(value);
    return out.str();
}

std::string intText(long value)
{
    return std::to_string(value);
}

double readFloat(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

long readLong(const std::string& text, long lowest, long highest)
{
    // strtol already saturates at the range of long; the field's own range is narrower.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < lowest)
        return lowest;
    if (value > highest)
        return highest;
    return value;
}

} // namespace editorui
