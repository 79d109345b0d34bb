/*
 * Builds the text of a failed check, with its source path and line, and throws it as a
 * StandardException.
 */
#include "frostgui/core/Exception.h"

#include <cstring>

namespace Frost {
namespace Core {

std::string sourcePath(const char* file)
{
    // The cut keeps the message independent of where the source tree lies on the building machine;
    // a path without the marker is shown whole.
    const char* marker = std::strstr(file, "libs/frostgui/");
    return marker ? std::string(marker) : std::string(file);
}

std::string assertionText(const char* condition, const char* file, int line)
{
    return std::string("Assertion <") + condition + "> failed" + "filename: " + sourcePath(file) +
           "   line: " + std::to_string(line);
}

void throwAssertion(const char* condition, const char* file, int line)
{
    throw StandardException(assertionText(condition, file, line));
}

void throwSentence(const char* sentence, const char* file, int line)
{
    throw StandardException(std::string(sentence) + "filename: " + sourcePath(file) +
                            "   line: " + std::to_string(line));
}

} // namespace Core
} // namespace Frost
