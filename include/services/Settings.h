#pragma once
// The settings file: "key=value" lines (quelbyrider.cfg in the working directory) with detail
// and distance settings. Each value is typed while it is read (string, float, bool or int);
// readers ask with a typed getter and keep their own default when the key is missing or of
// another kind. Keys are case-sensitive. Main thread only.

#include <cstddef>
#include <map>
#include <string>
#include <variant>

class Settings {
  public:
    using Value = std::variant<bool, int, float, std::string>;
    // A real settings file holds a few hundred short lines; a larger file is refused unread.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Empty, marked changed, and published as the one instance.
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The published instance (null before the hub creates it and after it is destroyed).
    static Settings* instance();

    // Reads the file line by line. Per line: split at every '=', empty pieces dropped; the
    // first two pieces, trimmed, are key and value; fewer than two pieces: ignored. The value
    // is typed by the first rule that matches:
    //   "..." longer than two characters -> string (the text between the quotes);
    //   contains '.' -> float (atof); true/false in any case -> bool;
    //   only decimal digits -> int; anything else -> the line is ignored.
    // False (and a level-2 log line) when the file cannot be opened, is not a regular file or is
    // larger than kMaxFileBytes.
    bool load(const std::string& fileName);

    // Marks the settings changed and stores the pair, unless the key already holds a value:
    // the first value wins (a repetition is logged and dropped).
    void set(const std::string& key, const Value& value);
    // A literal text is a string, not the bool a pointer would convert to.
    void set(const std::string& key, const char* text) { set(key, Value(std::string(text))); }

    // Each returns true and fills out when the key holds a value of a matching kind; otherwise
    // false with out untouched. getInt also takes a float (truncated toward zero), getFloat
    // also takes an int. Bools and strings never convert to or from numbers.
    bool getBool(const std::string& key, bool& out) const;
    bool getInt(const std::string& key, int& out) const;
    bool getFloat(const std::string& key, float& out) const;
    bool getString(const std::string& key, std::string& out) const;

    // Readers that poll re-read their keys while this is set; the hub clears it at the end of
    // every engine update.
    bool isChanged() const { return changed_; }
    void clearChanged() { changed_ = false; }

    size_t size() const { return values_.size(); }

  private:
    std::map<std::string, Value> values_;
    bool changed_ = true;
};
