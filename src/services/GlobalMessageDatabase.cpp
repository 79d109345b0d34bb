/*
 * Loads the game's texts from 16-bit big-endian files into one table and hands them out in the
 * current language. The constructor reads the index, which gives each language a number, a display
 * name and a file, and then reads each named file into that language's column. Texts are kept as
 * byte strings with two bytes per character, high byte first, and the static helpers convert
 * between that form, char16_t strings and single-byte strings. Missing files or malformed entries
 * leave texts empty, while a number beyond the table's size stops the program.
 */
#include "services/GlobalMessageDatabase.h"

#include "services/DataDirectory.h"
#include "utils/Assert.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
// Text files are a few hundred kilobytes; anything far beyond is not a text file of ours.
constexpr std::streamoff kMaxTextFileBytes = 16 * 1024 * 1024;

// The whole file as 16-bit big-endian characters; false when it cannot be read.
bool readChars(const std::string& path, std::u16string& out)
{
    std::ifstream in;
    if (!openRegularFile(in, path, std::ios::binary, "Text file"))
        return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // A failed tellg gives -1, so the negative case is refused before the size is used to allocate
    // the buffer.
    if (size < 0 || size > kMaxTextFileBytes) {
        logMessage(&LOG_WARNING, "Text file %s is too large (%lld bytes), ignored", path.c_str(),
                   static_cast<long long>(size));
        return false;
    }
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(&bytes[0], size))
        return false;
    out.clear();
    out.reserve(bytes.size() / 2);
    // Bytes are joined in pairs, high byte first, so 00 41 becomes 0x0041. The bound i + 1 drops a
    // last unpaired byte: five bytes give two characters.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                            static_cast<unsigned char>(bytes[i + 1])));
    return true;
}

// A decimal number made of digits only (saturating); nothing for anything else.
std::optional<int> parseNumber(const std::u16string& c, size_t begin, size_t end)
{
    if (begin >= end)
        return std::nullopt;
    // The value is capped after each digit, so the next step computes at most INT_MAX * 10 + 9,
    // which long long holds. "0012" gives 12, while "-5" and an empty range give nothing.
    long long v = 0;
    for (size_t i = begin; i < end; ++i) {
        if (c[i] < u'0' || c[i] > u'9')
            return std::nullopt;
        v = v * 10 + (c[i] - u'0');
        if (v > INT_MAX)
            v = INT_MAX;
    }
    return static_cast<int>(v);
}

std::u16string underscoresAsSpaces(std::u16string s)
{
    for (char16_t& ch : s)
        if (ch == u'_')
            ch = u' ';
    return s;
}

// '#' starts a comment that runs up to and including the next LF; a '#' without a LF after it
// is removed alone.
std::u16string removeComments(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'#') {
            out.push_back(text[i]);
            continue;
        }
        size_t lf = text.find(kLF, i + 1);
        // The loop's ++i then steps past the LF, so "ab#note" CR LF "cd" becomes "abcd": the line
        // break goes with the comment.
        if (lf != std::u16string::npos)
            i = lf;
    }
    return out;
}

// A number beyond the table's size: the table cannot hold the file, so the program stops
// with instructions for whoever edits the text files.
[[noreturn]] void stopAtLimit(bool languages, const std::string& fileName, int number)
{
    logOutput(LOG_ERROR, "ERROR! TOO MUCH ENTRIES IN DATABASE FILE FOR CURRENT SIZE LIMITATION!\n");
    if (languages)
        logOutput(LOG_PROGRESS, "Set MAXIMAL_LANGUAGES_SUPPORTED in GlobalMessageDatabase.h to a bigger value -\n");
    else
        logOutput(LOG_PROGRESS, "Set MAXIMAL_DATABASE_ENTRIES in GlobalMessageDatabase.h to a bigger value -\n");
    logOutput(LOG_PROGRESS, "or fix the problem in the file listed below!\n");
    logOutput(LOG_PROGRESS, "Currently the maximum number of a key is %d\n",
              languages ? GlobalMessageDatabase::MAXIMAL_LANGUAGES_SUPPORTED
                        : GlobalMessageDatabase::MAXIMAL_DATABASE_ENTRIES);
    logOutput(LOG_PROGRESS, "--- File '%s' corrupt at key: %d ---\n", fileName.c_str(), number);
    // Flushed first, so the instructions above are already written out when the program ends.
    std::fflush(stdout);
    QB_FATAL("text table size limit exceeded");
}

} // namespace

GlobalMessageDatabase* GlobalMessageDatabase::instance()
{
    // Built on the first call, so that call reads all the text files. The path is relative to the
    // working directory.
    static GlobalMessageDatabase table("../Media/");
    return &table;
}

// The table is one flat array with a row for each text number and a column for each language. It
// gets its full size here, before the files are read.
GlobalMessageDatabase::GlobalMessageDatabase(const std::string& directory)
    : entries_(static_cast<size_t>(MAXIMAL_DATABASE_ENTRIES) * MAXIMAL_LANGUAGES_SUPPORTED),
      languages_(MAXIMAL_LANGUAGES_SUPPORTED)
{
    readIndex(directory + "language.txt");
    // Number 0 is refused by readIndex, so languages start at 1. The loop ends at the first slot
    // without a file name, so numbers must have no gaps: with 1, 2 and 4 in the index, only 1 and
    // 2 are read. An unsafe name skips just its own language.
    for (int i = 1; i < MAXIMAL_LANGUAGES_SUPPORTED && !languages_[static_cast<size_t>(i)].fileName.empty(); ++i) {
        const std::string& name = languages_[static_cast<size_t>(i)].fileName;
        // The name comes from a file: it may only name a file beside the index.
        if (!isSafeDataName(name)) {
            logMessage(&LOG_WARNING,
                       "language.txt: language %d names the text file \"%s\", which is not a plain file name; skipped",
                       i, name.c_str());
            continue;
        }
        readLanguageFile(directory + name, name, i);
    }
}

GlobalMessageDatabase::~GlobalMessageDatabase() = default;

// Scans for '<' and takes each line from there to its CR. The line "<1>English_US;en.txt" fills
// slot 1 with the display name "English US" and the file name "en.txt". Characters in front of a
// '<', such as the LF of the line before, are passed over.
void GlobalMessageDatabase::readIndex(const std::string& path)
{
    std::u16string c;
    if (!readChars(path, c))
        return; // no index: every text stays empty
    const size_t n = c.size();
    size_t i = 0;
    while (i < n) {
        if (c[i] != u'<') {
            ++i;
            continue;
        }
        // "<number>name;file" CR LF; the line is bounded by its CR (or the end of the file).
        size_t cr = c.find(kCR, i);
        if (cr == std::u16string::npos)
            cr = n;
        // Without a CR this is n + 1, which ends the loop just as well.
        const size_t next = cr + 1;
        // The search can run into later lines, so a '>' found behind this line's CR counts as
        // missing. The ';' below is checked the same way.
        size_t gt = c.find(u'>', i + 1);
        if (gt == std::u16string::npos || gt > cr) {
            logMessage(&LOG_WARNING, "language.txt: line at byte %zu has no '>' after its number; skipped", 2 * i);
            i = next;
            continue;
        }
        std::optional<int> number = parseNumber(c, i + 1, gt);
        if (!number || *number == 0) {
            logMessage(&LOG_WARNING, "language.txt: line at byte %zu has no valid language number; skipped", 2 * i);
            i = next;
            continue;
        }
        // Must come before the slot is indexed. Since parseNumber saturates, a number too long for
        // an int ends up here too.
        if (*number >= MAXIMAL_LANGUAGES_SUPPORTED)
            stopAtLimit(true, "language.txt", *number);
        size_t semi = c.find(u';', gt + 1);
        if (semi == std::u16string::npos || semi > cr) {
            logMessage(&LOG_WARNING, "language.txt: line of language %d has no ';' before its file name; skipped",
                       *number);
            i = next;
            continue;
        }
        // The last accepted line sets the count, so it is the highest number when the lines are in
        // ascending order. A repeated number overwrites the slot's earlier names.
        languageCount_ = *number;
        LanguageSlot& slot = languages_[static_cast<size_t>(*number)];
        slot.displayName = underscoresAsSpaces(c.substr(gt + 1, semi - gt - 1));
        slot.fileName.clear();
        // The CR itself is logged but not added to the name. Only the low byte of each character
        // is kept, so file names are limited to single-byte characters.
        for (size_t k = semi + 1; k <= cr && k < n; ++k) {
            const int low = static_cast<signed char>(c[k] & 0xFF);
            logOutput(LOG_DEBUG, "Char at position %d is %d in ascii\n", static_cast<int>(2 * k + 1), low);
            if (k < cr)
                slot.fileName.push_back(static_cast<char>(c[k] & 0xFF));
        }
        i = next;
    }
}

// Walks the file once with three flags: tagOpen between '<' and '>', closing for a tag that starts
// with "</", and entryOpen from a valid opening tag until its text is stored or dropped. In "<5>"
// CR LF "Hello" CR LF "</5>" the text starts at index 5 and the closing '<' is at 12, so five
// characters are stored under key 5.
void GlobalMessageDatabase::readLanguageFile(const std::string& path, const std::string& fileName, int column)
{
    std::u16string c;
    if (!readChars(path, c))
        return; // a missing language leaves its texts empty
    const size_t n = c.size();
    bool tagOpen = false, closing = false, entryOpen = false;
    size_t tagStart = 0, textStart = 0;
    int key = 0;

    // Captures by reference, so it works with the key and textStart of the entry open at the time
    // of the call. The length tests come first and keep the four index accesses in range. An empty
    // text still needs both line ends, one after the opening tag and one before the closing tag.
    auto storeEntry = [&](size_t closeLt) {
        // The text lies between the CR LF that ends the opening tag's line and the CR LF in
        // front of the closing tag.
        bool wellFormed = closeLt >= 2 && textStart + 2 <= closeLt && c[textStart - 2] == kCR &&
                          c[textStart - 1] == kLF && c[closeLt - 2] == kCR && c[closeLt - 1] == kLF;
        if (!wellFormed) {
            logMessage(&LOG_WARNING, "%s: text %d is not written on lines of its own; it is left empty",
                       fileName.c_str(), key);
            // Also wipes a text that an earlier entry with the same number had stored.
            entry(key, column).clear();
            return;
        }
        // Comments are cut only once the entry's bounds are known, so a '<' inside a comment still
        // counts as the start of a tag.
        std::u16string text = underscoresAsSpaces(removeComments(c.substr(textStart, closeLt - 2 - textStart)));
        entry(key, column) = wideToUnicode(text);
    };

    for (size_t i = 0; i < n; ++i) {
        const char16_t ch = c[i];
        if (!tagOpen) {
            if (ch != u'<')
                continue; // text, or anything outside the entries
            tagOpen = true;
            closing = i + 1 < n && c[i + 1] == u'/';
            if (closing) {
                // The text is stored as soon as "</" is seen, before the closing tag is complete.
                if (entryOpen)
                    storeEntry(i);
                entryOpen = false;
                // Skips the '/', so that tagStart below points at the number in both kinds of tag.
                ++i;
            }
            tagStart = i + 1;
            continue;
        }
        if (ch == kCR) {
            // A tag broken by a line end leaves the file without a trustworthy structure.
            logMessage(&LOG_WARNING, "%s: a tag at byte %zu is broken by a line end; the rest of the file is ignored",
                       fileName.c_str(), 2 * tagStart);
            return;
        }
        if (ch != u'>')
            continue;
        tagOpen = false;
        if (closing)
            continue; // the closing number is not compared with the opening one
        std::optional<int> number = parseNumber(c, tagStart, i);
        if (!number) {
            logMessage(&LOG_WARNING, "%s: a tag at byte %zu has no valid text number; skipped", fileName.c_str(),
                       2 * tagStart);
            // A '<' within a text also lands here when no number follows it, and the entry it
            // stands in is then dropped.
            entryOpen = false;
            continue;
        }
        if (*number >= MAXIMAL_DATABASE_ENTRIES)
            stopAtLimit(false, fileName, *number);
        // An entry still open here never got its closing tag: it is dropped.
        key = *number;
        entryOpen = true;
        // Skips '>', CR and LF. This may point past the end of the file; storeEntry checks it
        // before using it as an index.
        textStart = i + 3;
    }
    if (entryOpen)
        logMessage(&LOG_WARNING, "%s: text %d has no closing tag; dropped", fileName.c_str(), key);
}

// Returns a copy in the two-byte form. A text that was never filled comes back empty without a log
// line, while a number or language outside the table is logged as an error.
std::string GlobalMessageDatabase::getMessage(int id) const
{
    if (id < 0 || id >= MAXIMAL_DATABASE_ENTRIES || currentLanguage_ < 0 ||
        currentLanguage_ >= MAXIMAL_LANGUAGES_SUPPORTED) {
        logMessage(&LOG_ERROR, "GlobalMessageDatabase::getMessage: text %d of language %d is out of the table", id,
                   currentLanguage_);
        return std::string();
    }
    return entries_[static_cast<size_t>(id) * MAXIMAL_LANGUAGES_SUPPORTED + static_cast<size_t>(currentLanguage_)];
}

bool GlobalMessageDatabase::checkMetricUnits() const
{
    // Text 0 is a switch rather than a text to show: each language file sets it to "true" for
    // metric units. The comparison is exact, so a missing text or "TRUE" means not metric.
    bool metric = getMessage(0) == toUnicode("true");
    logOutput(LOG_PROGRESS, metric ? "LANGUAGE IS SI!\n" : "LANGUAGE IS NOT SI!\n");
    std::fflush(stdout);
    return metric;
}

std::vector<std::string> GlobalMessageDatabase::getLanguageNames() const
{
    // One element more than the count, so that the index equals the language number; element 0
    // stays empty.
    std::vector<std::string> names(static_cast<size_t>(languageCount_) + 1);
    for (int i = 1; i <= languageCount_; ++i) {
        const std::u16string& name = languages_[static_cast<size_t>(i)].displayName;
        // Cuts the name at its first zero character. If there is none, find returns npos and
        // substr keeps the whole name.
        names[static_cast<size_t>(i)] = wideToUnicode(name.substr(0, name.find(u'\0')));
    }
    return names;
}

// Puts a zero byte in front of each byte, so "Hi" becomes 00 48 00 69. Each byte becomes a
// character of its own, so multi-byte encodings such as UTF-8 are not decoded.
std::string GlobalMessageDatabase::toUnicode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        out.push_back('\0');
        out.push_back(ch);
    }
    return out;
}

std::string GlobalMessageDatabase::toAscii(const std::string& text)
{
    std::string out;
    unicodeToAscii(text, out);
    return out;
}

// Keeps the bytes at odd offsets, the low halves, so characters above 0xFF lose their high byte.
// The output is cleared first, so text and out must not be the same string.
void GlobalMessageDatabase::unicodeToAscii(const std::string& text, std::string& out)
{
    out.clear();
    out.reserve(text.size() / 2);
    for (size_t i = 1; i < text.size(); i += 2)
        out.push_back(text[i]);
}

// Inverse of the pairing in readChars: the high byte goes first, so 0x0041 becomes 00 41.
std::string GlobalMessageDatabase::wideToUnicode(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t ch : text) {
        out.push_back(static_cast<char>(ch >> 8));
        out.push_back(static_cast<char>(ch & 0xFF));
    }
    return out;
}

void GlobalMessageDatabase::unicodeToWide(const std::string& text, std::u16string& out)
{
    out.clear();
    out.reserve((text.size() + 1) / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned high = static_cast<unsigned char>(text[i]);
        // With an odd length, the last byte becomes the high half of a character whose low half is
        // zero: 00 41 42 gives 0x0041 and 0x4200. The rounded-up reserve above counts that
        // character.
        unsigned low = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        char16_t ch = static_cast<char16_t>(high << 8 | low);
        out.push_back(ch == u'_' ? u' ' : ch);
    }
}

// Falls back to the English text when the table has none, and converts it so that callers get the
// two-byte form either way. The fallback must not be null, as a std::string is built from it.
std::string localizedText(int id, const char* english)
{
    const std::string text = GlobalMessageDatabase::instance()->getMessage(id);
    return text.empty() ? GlobalMessageDatabase::toUnicode(english) : text;
}

// Gives one byte per character, so the result has to pass through toUnicode before it is joined to
// texts from the table.
std::string toString(int value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}
