// The localized texts: "language.txt" (the index of languages), "english.txt" and "german.txt",
// all 16-bit big-endian with CR LF line ends, from the per-subsystem tables of texts_*.cpp.
#include "MediaWriter.h"
#include "TextTable.h"

#include "services/GlobalMessageDatabase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace mediagen {

TextTable::TextTable(const char* subsystem, const TextEntry* entries, size_t count)
{
    textTables().push_back({subsystem, std::vector<TextEntry>(entries, entries + count)});
}

std::vector<RegisteredTextTable>& textTables()
{
    static std::vector<RegisteredTextTable> tables;
    return tables;
}

} // namespace mediagen

namespace {

[[noreturn]] void reject(const std::string& subsystem, int id, const char* why)
{
    std::fprintf(stderr, "gen_texts: text %d of table \"%s\": %s\n", id, subsystem.c_str(), why);
    std::exit(1);
}

// One entry: the tag on its own line, the text's lines, the closing tag on its own line.
std::u16string entryText(int id, const std::u16string& text)
{
    std::u16string number;
    for (char ch : std::to_string(id))
        number.push_back(static_cast<char16_t>(ch));
    std::u16string body;
    for (char16_t ch : text) {
        if (ch == u'\n')
            body += u"\r\n";
        else
            body.push_back(ch);
    }
    return u"<" + number + u">\r\n" + body + u"\r\n</" + number + u">\r\n";
}

} // namespace

QB_MEDIA_GENERATOR(texts)
{
    std::map<int, std::u16string> byId; // the file lists texts in ascending id order
    std::map<int, std::u16string> germanById;
    std::map<int, std::string> owner;
    for (const auto& table : mediagen::textTables()) {
        for (const auto& e : table.entries) {
            if (e.id < 0 || e.id >= GlobalMessageDatabase::MAXIMAL_DATABASE_ENTRIES)
                reject(table.subsystem, e.id, "id out of 0..2999");
            for (const std::u16string* text : {&e.english, &e.german})
                if (text->find_first_of(u"<#_\r") != std::u16string::npos)
                    reject(table.subsystem, e.id, "contains '<', '#', '_' or a CR");
            if (owner.count(e.id))
                reject(table.subsystem, e.id, ("id already used by table \"" + owner[e.id] + "\"").c_str());
            owner[e.id] = table.subsystem;
            // German players read every text the game shows in German (an English fallback
            // would hide a missing translation).
            if (e.german.empty())
                reject(table.subsystem, e.id, "has no German text");
            byId[e.id] = e.english;
            germanById[e.id] = e.german;
        }
    }
    std::u16string english, german;
    for (const auto& [id, text] : byId)
        english += entryText(id, text);
    for (const auto& [id, text] : germanById)
        german += entryText(id, text);
    w.write("language.txt",
            GlobalMessageDatabase::wideToUnicode(u"<1>English;english.txt\r\n<2>Deutsch;german.txt\r\n"));
    w.write("english.txt", GlobalMessageDatabase::wideToUnicode(english));
    w.write("german.txt", GlobalMessageDatabase::wideToUnicode(german));
}
