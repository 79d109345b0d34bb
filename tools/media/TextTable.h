#pragma once
// The English texts of the localized text table, one table per subsystem. A subsystem adds a
// file texts_<subsystem>.cpp with
//     namespace {
//     const mediagen::TextEntry kTexts[] = {
//         {1412, u"Ok", u"Ok"},
//         {1413, u"Cancel", u"Abbrechen"},
//     };
//     const mediagen::TextTable registration("screens", kTexts);
//     }
// and gen_texts writes every table into english.txt and german.txt. Every entry gives its German
// text after the English one ({2100, u"Done", u"Fertig"}); the generator refuses an entry
// without one. Ids are 0..2999 and unique across all tables; texts may not contain '<', '#' or
// '_' (the file format reads them as a tag, a comment and a space); a '\n' in a text becomes a
// line break.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace mediagen {

struct TextEntry {
    TextEntry(int number, std::u16string englishText, std::u16string germanText = {})
        : id(number), english(std::move(englishText)), german(std::move(germanText))
    {
    }
    int id;
    std::u16string english;
    std::u16string german; // required: the generator refuses an empty one
};

class TextTable {
  public:
    template <size_t N>
    TextTable(const char* subsystem, const TextEntry (&entries)[N]) : TextTable(subsystem, entries, N)
    {
    }
    TextTable(const char* subsystem, const TextEntry* entries, size_t count);
};

struct RegisteredTextTable {
    std::string subsystem;
    std::vector<TextEntry> entries;
};
// Every table registered so far (filled at static initialisation).
std::vector<RegisteredTextTable>& textTables();

} // namespace mediagen
