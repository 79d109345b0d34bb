#pragma once
// The toolkit's one exception type. A failed check anywhere in the toolkit throws it with the
// text "Assertion <condition> failed" + "filename: " + source file + "   line: " + line; a few
// checks put a sentence of their own in place of the "Assertion <...> failed" part.

#include <exception>
#include <string>

namespace Frost {
namespace Core {

class StandardException : public std::exception {
  public:
    explicit StandardException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

// The source path as the messages show it: from "libs/frostgui/" on when the path holds it.
std::string sourcePath(const char* file);
// "Assertion <" + condition + "> failed" + "filename: " + path + "   line: " + line
std::string assertionText(const char* condition, const char* file, int line);

[[noreturn]] void throwAssertion(const char* condition, const char* file, int line);
// A check with its own sentence in place of the "Assertion <...> failed" part.
[[noreturn]] void throwSentence(const char* sentence, const char* file, int line);

} // namespace Core
} // namespace Frost

#define FROST_ASSERT(cond)                                                                                             \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::Frost::Core::throwAssertion(#cond, __FILE__, __LINE__);                                                  \
    } while (0)

#define FROST_FAIL(sentence) ::Frost::Core::throwSentence(sentence, __FILE__, __LINE__)
