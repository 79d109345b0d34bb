#pragma once
// The material-set numbers of a skinned model's 32 mesh slots, stored per configuration name
// in a small cache file "cache/<name>.smc" of raw little-endian integers:
//   int32 n (stored name length + 1), n bytes (the name and a zero byte),
//   int32 count (32 when written), count int32 values (slot 0 first).
// The player's copy ("<user dir>cache/<name>.smc", written by the outfit screen) is read first,
// the media's ("<media>/cache/<name>.smc", the defaults the media generator makes) otherwise;
// the media folder is never written. The engine hub owns the one current configuration; model loaders init() a name and
// read the slots, the character configuration tool sets them and saves. Main thread only.

#include <string>

class ModelConfig {
  public:
    static constexpr int kSlots = 32;
    // A slot that nothing has set.
    static constexpr int kUnset = 1000;

    // Names empty, every slot unset; becomes the current configuration.
    ModelConfig();
    ~ModelConfig();
    ModelConfig(const ModelConfig&) = delete;
    ModelConfig& operator=(const ModelConfig&) = delete;

    // The current configuration (null when none exists).
    static ModelConfig* instance();

    // The media folder holding "cache/" (ending in '/'); "../Media/" until the hub sets it.
    void setMediaDir(const std::string& dir);
    // The player's folder holding "cache/" (ending in '/'); "userdata/" until the hub sets it.
    void setUserDir(const std::string& dir);
    const std::string& getUserDir() const { return userDir_; }

    // Sets the name, unsets every slot, then loadCache().
    void init(const std::string& name);
    // Reads the cache file of the name into the slots and remembers the name stored in it: the
    // player's copy, else the media's. Without a file the built-in numbers of a few models
    // apply. A short or damaged file (or a name that is not a plain file name) is logged and
    // treated as absent.
    void loadCache();
    void setName(const std::string& name) { name_ = name; }

    // Slot 0..31; any other slot is a fatal error.
    void setValue(int slot, int value);
    int getValue(int slot) const;

    // Writes the player's cache file of name (creating the cache folder), which must be the
    // current name (anything else is a programming error and fatal; nothing is written). The
    // file carries the name last read from a cache file. Written to a temporary file, then
    // renamed; false (and a log line) when it cannot be written.
    bool saveCache(const std::string& name);

    const std::string& getName() const { return name_; }
    const std::string& getCachedName() const { return cachedName_; }
    // The media's cache file of the current name, and the player's.
    std::string cachePath() const;
    std::string userCachePath() const;

  private:
    void applyBuiltInNumbers();
    bool readCacheBytes(const std::string& bytes);
    // Reads one cache file; false (logged unless it is missing) when it gives nothing.
    bool readCacheFile(const std::string& path, const char* fallback);

    std::string name_;
    std::string cachedName_;
    int values_[kSlots];
    std::string mediaDir_ = "../Media/";
    std::string userDir_ = "userdata/";
};
