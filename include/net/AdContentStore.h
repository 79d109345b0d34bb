#pragma once
// The advertising content cache: one SQLite file under the player's folder holding the content of
// each (zone, media code) and the impressions reported. On first use (no content yet) it is filled
// from the seed the media generator writes (Media/ads/seed.txt and its pictures). Every statement
// binds its values; no text from a file or a caller becomes part of SQL.
//
// The content is read into memory when the store opens, so look-ups never touch the disk. After
// open, the file itself is used by one thread only (the advertising worker).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

// The content of one zone and media code, with its named properties as the service delivers them.
struct AdContent {
    int64_t id = 0;
    std::string picture;                           // the picture file's bytes (PNG or JPEG)
    std::map<std::string, std::string> properties; // "MinSize", "MaxSize", "Deflection", "MinTime"

    // The property, or def when the content has none of that name.
    std::string property(const std::string& name, const std::string& def) const;
};

// One reported impression.
struct AdImpression {
    int zone = 0;
    int cellId = 0;
    int64_t contentId = 0;
    int duration = 0;      // seconds
    int64_t timeStamp = 0; // seconds since 1970
    std::string text;      // "Size=..&Deflection=.."
};

class AdContentStore {
  public:
    // Most impressions kept waiting for the service; past it the oldest are dropped.
    static constexpr int kMaxQueuedImpressions = 10000;

    AdContentStore() = default;
    ~AdContentStore();
    AdContentStore(const AdContentStore&) = delete;
    AdContentStore& operator=(const AdContentStore&) = delete;

    // Opens (or creates) the cache file; when it holds no content, imports seedDir + "seed.txt"
    // (lines "zone mediaCode id picture MinSize MaxSize Deflection MinTime", '#' comments;
    // pictures relative to seedDir). Loads all content into memory. False (logged) when the file
    // cannot be opened or is damaged: the store then serves no content and stores nothing.
    bool open(const std::string& path, const std::string& seedDir);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // The content of that zone and media code, or null. Memory only.
    const AdContent* find(int zone, int mediaCode) const;
    size_t contentCount() const { return content_.size(); }
    // The (zone, media code) pairs held. Memory only.
    std::vector<std::pair<int, int>> contentKeys() const;

    // Appends the impression; false when the store is closed or the write fails (logged). A
    // queue past kMaxQueuedImpressions loses its oldest rows (one log line while it stays full).
    bool storeImpression(const AdImpression& impression);
    // Every stored impression in the order stored.
    std::vector<AdImpression> impressions() const;
    // The oldest impressions, at most limit, with the sequence number of the last one (0: none).
    std::vector<AdImpression> oldestImpressions(int limit, int64_t& lastSeq) const;
    // Deletes the impressions up to and including lastSeq (the service accepted them).
    bool deleteImpressionsUpTo(int64_t lastSeq);

    // Content the service delivered, into the file (worker thread). The memory the look-ups read
    // is changed apart from it, on the main thread, by setContent.
    bool storeContent(int zone, int mediaCode, const AdContent& content)
    {
        return insertContent(zone, mediaCode, content);
    }
    void setContent(int zone, int mediaCode, AdContent content);

  private:
    bool createTables();
    int countContent() const;
    bool importSeed(const std::string& seedDir);
    bool insertContent(int zone, int mediaCode, const AdContent& content);
    bool loadContent();

    bool dropOldestImpressions();

    sqlite3* db_ = nullptr;
    std::map<std::pair<int, int>, AdContent> content_;
    bool queueFull_ = false;
};
