#pragma once
// The localized text table: up to 3000 numbered texts in up to 30 languages, read once from
// 16-bit big-endian text files in the media folder (the index "language.txt" and one file per
// language). Texts are handed out as byte-pair strings: an ordinary std::string holding each
// 16-bit character as two bytes, high byte first (the form every GUI text travels in). The
// static conversions between byte-pair, 8-bit and 16-bit strings live here too.
//
// Language numbers start at 1; slot 0 is never filled from a file. Text 0 of a language is
// "true" when that language uses metric units.

#include <string>
#include <vector>

class GlobalMessageDatabase {
  public:
    static constexpr int MAXIMAL_DATABASE_ENTRIES = 3000;
    static constexpr int MAXIMAL_LANGUAGES_SUPPORTED = 30;

    struct LanguageSlot {
        std::u16string displayName; // underscores read as spaces
        std::string fileName;       // 8-bit: the low byte of each character
    };

    // The table, built on first use from the media folder "../Media/" (relative to the
    // working directory).
    static GlobalMessageDatabase* instance();

    // Builds a table from directory (ending in '/'): reads "language.txt", then the text file
    // of languages 1, 2, ... up to the first number without an index line. A missing index or
    // language file leaves the texts empty. A language number of 30 or more, or a text number
    // of 3000 or more, prints the limit messages to standard output and stops the program.
    // Other damage (a broken tag or number, a file name that is not a plain file name) is
    // logged and skipped.
    explicit GlobalMessageDatabase(const std::string& directory);
    virtual ~GlobalMessageDatabase();
    GlobalMessageDatabase(const GlobalMessageDatabase&) = delete;
    GlobalMessageDatabase& operator=(const GlobalMessageDatabase&) = delete;

    // Text id (0..2999) in the current language, as a byte-pair string; empty when no file
    // defined it. An id or current language out of range is logged and gives an empty text.
    std::string getMessage(int id) const;

    // True when text 0 of the current language is exactly "true"; prints "LANGUAGE IS SI!" or
    // "LANGUAGE IS NOT SI!" on standard output.
    bool checkMetricUnits() const;

    // languageCount_ + 1 byte-pair strings: element 0 empty, element i the display name of
    // language i (up to its first NUL character; empty when the index had no line i).
    std::vector<std::string> getLanguageNames() const;

    const LanguageSlot& language(int number) const { return languages_.at(static_cast<size_t>(number)); }
    int languageCount() const { return languageCount_; }

    // 8-bit -> byte pairs: each byte b becomes 0x00, b.
    static std::string toUnicode(const std::string& text);
    // Byte pairs -> 8-bit: the low byte of each pair; a trailing odd byte is dropped.
    static std::string toAscii(const std::string& text);
    static void unicodeToAscii(const std::string& text, std::string& out);
    // 16-bit -> byte pairs, high byte first.
    static std::string wideToUnicode(const std::u16string& text);
    // Byte pairs -> 16-bit; U+005F becomes a space; a trailing odd byte b becomes b * 256.
    static void unicodeToWide(const std::string& text, std::u16string& out);

    // The language that lookups read (set by the launcher's language screen).
    int currentLanguage_ = 1;

  private:
    void readIndex(const std::string& path);
    void readLanguageFile(const std::string& path, const std::string& fileName, int column);
    std::string& entry(int id, int column)
    {
        return entries_[static_cast<size_t>(id) * MAXIMAL_LANGUAGES_SUPPORTED + static_cast<size_t>(column)];
    }

    std::vector<std::string> entries_; // [id * 30 + language], byte-pair texts
    int languageCount_ = 1;
    std::vector<LanguageSlot> languages_;
};

// Text id in the table's current language (byte pairs); the English text given where the
// table has none (a table that did not load, a media folder older than the text), so that a
// window never shows an empty caption.
std::string localizedText(int id, const char* english);

// The decimal text of value, as a standard stream writes it ("-12", "0", "305").
std::string toString(int value);
