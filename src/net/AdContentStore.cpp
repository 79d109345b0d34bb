/*
 * Keeps advert pictures with their display properties, and a queue of impressions, in an SQLite
 * file. open() creates the tables, fills an empty content table from the seed folder and then
 * loads the content into content_, which find() and contentKeys() read without touching the
 * database. Impressions stay in the file: storeImpression() appends and trims, oldestImpressions()
 * returns a batch with its last sequence number, and deleteImpressionsUpTo() removes that batch.
 * While the store is closed, these calls return false or an empty list.
 */
#include "net/AdContentStore.h"

#include "utils/FileKind.h"
#include "utils/Log.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace {

// Seed pictures above this size are refused: the content buffer of the service is 4 MiB.
constexpr std::streamoff kMaxPictureBytes = 4 * 1024 * 1024;
constexpr const char* kSeedFile = "seed.txt";
// The order is shared by the fields of a seed line, the parameters from 5 on in insertContent and
// the columns from 4 on in loadContent. Moving a name here would attach values to the wrong
// property.
const char* const kPropertyNames[] = {"MinSize", "MaxSize", "Deflection", "MinTime"};

// A prepared statement released on every path.
class Statement {
  public:
    // A statement that cannot be prepared leaves stmt_ null, which the bool conversion reports;
    // finalizing null does nothing.
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The text is fetched before its length, because the fetch may convert the value and the byte
// count must describe the converted form. A NULL column becomes an empty string.
std::string columnText(sqlite3_stmt* s, int column)
{
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

bool readPicture(const std::string& path, std::string& out)
{
    std::ifstream in;
    if (!openRegularFile(in, path, std::ios::binary, "Advert picture"))
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg() gives -1 on failure, so this also catches a stream that cannot be measured, besides
    // empty and oversized files.
    if (size <= 0 || size > kMaxPictureBytes)
        return false;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    // A read that ends short of the measured size counts as a failure.
    return static_cast<bool>(in.read(&out[0], size));
}

// A picture name of the seed: a plain file name inside the seed folder.
bool isPlainFileName(const std::string& name)
{
    // Accepts "a.png" and refuses ".a.png", "../a.png" and also "a..png", since two dots in a row
    // are refused anywhere in the name.
    if (name.empty() || name[0] == '.' || name.find("..") != std::string::npos)
        return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

} // namespace

// def is also the answer for a property stored as NULL, because loadContent leaves such properties
// out of the map.
std::string AdContent::property(const std::string& name, const std::string& def) const
{
    auto it = properties.find(name);
    return it == properties.end() ? def : it->second;
}

AdContentStore::~AdContentStore()
{
    close();
}

// Can be called repeatedly. It empties content_, so pointers obtained from find() end here.
void AdContentStore::close()
{
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
    content_.clear();
}

// Closes what was open before, and each failure path closes again, so false leaves the store
// closed and empty.
bool AdContentStore::open(const std::string& path, const std::string& seedDir)
{
    close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite normally supplies a handle even when opening fails, and the error text belongs to
        // it. The message is therefore read before close() releases the handle.
        logMessage(&LOG_ERROR, "AdContentStore: cannot open the content cache %s: %s", path.c_str(),
                   db_ ? sqlite3_errmsg(db_) : "out of memory");
        close();
        return false;
    }
    // Waits up to a second for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 1000);
    // An impression lost with a power cut costs nothing; a sync per impression costs the worker
    // tens of milliseconds each.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (!createTables()) {
        logMessage(&LOG_ERROR, "AdContentStore: the content cache %s is damaged: %s", path.c_str(),
                   sqlite3_errmsg(db_));
        close();
        return false;
    }
    // countContent() gives -1 on an error, which does not start an import. The import runs before
    // loadContent() so that its rows are loaded as well, and its failure does not fail open(): an
    // empty store is valid.
    if (countContent() == 0 && !seedDir.empty())
        importSeed(seedDir);
    if (!loadContent()) {
        logMessage(&LOG_ERROR, "AdContentStore: the content cache %s cannot be read: %s", path.c_str(),
                   sqlite3_errmsg(db_));
        close();
        return false;
    }
    logMessage(&LOG_PROGRESS, "AdContentStore: %d contents in the cache", static_cast<int>(content_.size()));
    return true;
}

// The primary key allows one content for each pair of zone and media code. AUTOINCREMENT keeps a
// sequence number from being used again after its row is deleted, so deleting up to an old number
// cannot reach newer impressions. Existing tables are left as they are.
bool AdContentStore::createTables()
{
    const char* sql = "CREATE TABLE IF NOT EXISTS content ("
                      " zone INTEGER NOT NULL, media_code INTEGER NOT NULL, id INTEGER NOT NULL,"
                      " picture BLOB NOT NULL, min_size TEXT, max_size TEXT, deflection TEXT, min_time TEXT,"
                      " PRIMARY KEY (zone, media_code));"
                      "CREATE TABLE IF NOT EXISTS impression ("
                      " seq INTEGER PRIMARY KEY AUTOINCREMENT, zone INTEGER, cell_id INTEGER, content_id INTEGER,"
                      " duration INTEGER, time_stamp INTEGER, text TEXT);";
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int AdContentStore::countContent() const
{
    Statement s(db_, "SELECT COUNT(*) FROM content");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int(s.get(), 0);
}

// A line holds eight fields separated by blanks: "1 20 300 ad.png 64 256 10 5" is zone 1, media
// code 20, id 300, the picture and then MinSize 64, MaxSize 256, Deflection 10 and MinTime 5. A
// broken line is skipped and the rest still count; the result is false when nothing was imported.
bool AdContentStore::importSeed(const std::string& seedDir)
{
    // The generator's seed list is a few lines; a larger file is refused unread.
    constexpr std::size_t kMaxSeedListBytes = 1u << 20;
    std::string bytes;
    // The names are joined without a separator, so seedDir has to end with one.
    if (!readRegularFile(seedDir + kSeedFile, kMaxSeedListBytes, bytes, "Advert seed list")) {
        logMessage(&LOG_ERROR, "AdContentStore: no seed %s%s; the cache stays empty", seedDir.c_str(), kSeedFile);
        return false;
    }
    std::istringstream in(std::move(bytes));
    int imported = 0, lineNo = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and comments are counted too, so the number in the error message matches the
        // line in the file.
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int zone = 0, mediaCode = 0;
        AdContent c;
        std::string picture, values[4];
        // The tests run from left to right: the name is checked only after all fields were read,
        // and the picture is opened only after its name was accepted.
        if (!(fields >> zone >> mediaCode >> c.id >> picture >> values[0] >> values[1] >> values[2] >> values[3]) ||
            !isPlainFileName(picture) || !readPicture(seedDir + picture, c.picture)) {
            logMessage(&LOG_ERROR, "AdContentStore: seed line %d is broken; skipped", lineNo);
            continue;
        }
        for (int i = 0; i < 4; ++i)
            c.properties[kPropertyNames[i]] = values[i];
        if (insertContent(zone, mediaCode, c))
            ++imported;
    }
    logMessage(&LOG_PROGRESS, "AdContentStore: %d contents taken from the seed", imported);
    return imported > 0;
}

// A row with the same zone and media code is replaced, so the last of two such seed lines wins.
bool AdContentStore::insertContent(int zone, int mediaCode, const AdContent& c)
{
    Statement s(db_, "INSERT OR REPLACE INTO content (zone, media_code, id, picture, min_size, max_size, deflection,"
                     " min_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!s)
        return false;
    sqlite3_bind_int(s.get(), 1, zone);
    sqlite3_bind_int(s.get(), 2, mediaCode);
    sqlite3_bind_int64(s.get(), 3, c.id);
    sqlite3_bind_blob(s.get(), 4, c.picture.data(), static_cast<int>(c.picture.size()), SQLITE_TRANSIENT);
    for (int i = 0; i < 4; ++i) {
        auto v = c.properties.find(kPropertyNames[i]);
        // NULL keeps a missing property distinct from one that is set to an empty text.
        if (v == c.properties.end())
            sqlite3_bind_null(s.get(), 5 + i);
        else
            sqlite3_bind_text(s.get(), 5 + i, v->second.data(), static_cast<int>(v->second.size()), SQLITE_TRANSIENT);
    }
    return sqlite3_step(s.get()) == SQLITE_DONE;
}

// Rebuilds content_ from nothing, so entries added through setContent() are lost here.
bool AdContentStore::loadContent()
{
    content_.clear();
    Statement s(db_, "SELECT zone, media_code, id, picture, min_size, max_size, deflection, min_time FROM content");
    if (!s)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        AdContent c;
        c.id = sqlite3_column_int64(s.get(), 2);
        const void* blob = sqlite3_column_blob(s.get(), 3);
        // SQLite returns a null pointer for a blob of length zero; the picture then stays empty.
        if (blob)
            c.picture.assign(static_cast<const char*>(blob), static_cast<size_t>(sqlite3_column_bytes(s.get(), 3)));
        for (int i = 0; i < 4; ++i)
            if (sqlite3_column_type(s.get(), 4 + i) != SQLITE_NULL)
                c.properties[kPropertyNames[i]] = columnText(s.get(), 4 + i);
        content_[{sqlite3_column_int(s.get(), 0), sqlite3_column_int(s.get(), 1)}] = std::move(c);
    }
    // The loop also ends on an error, and only SQLITE_DONE shows that all rows were read.
    return rc == SQLITE_DONE;
}

// The pointer leads into content_: setContent() on the same pair changes the advert behind it, and
// close() or another open() invalidates it.
const AdContent* AdContentStore::find(int zone, int mediaCode) const
{
    auto it = content_.find({zone, mediaCode});
    return it == content_.end() ? nullptr : &it->second;
}

std::vector<std::pair<int, int>> AdContentStore::contentKeys() const
{
    std::vector<std::pair<int, int>> keys;
    for (const auto& c : content_)
        keys.push_back(c.first);
    return keys;
}

// True needs both the insert and the trimming that follows it.
bool AdContentStore::storeImpression(const AdImpression& m)
{
    if (!db_)
        return false;
    Statement s(db_, "INSERT INTO impression (zone, cell_id, content_id, duration, time_stamp, text)"
                     " VALUES (?, ?, ?, ?, ?, ?)");
    bool ok = static_cast<bool>(s);
    if (ok) {
        sqlite3_bind_int(s.get(), 1, m.zone);
        sqlite3_bind_int(s.get(), 2, m.cellId);
        sqlite3_bind_int64(s.get(), 3, m.contentId);
        sqlite3_bind_int(s.get(), 4, m.duration);
        sqlite3_bind_int64(s.get(), 5, m.timeStamp);
        sqlite3_bind_text(s.get(), 6, m.text.data(), static_cast<int>(m.text.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(s.get()) == SQLITE_DONE;
    }
    if (!ok) {
        logMessage(&LOG_ERROR, "AdContentStore: an impression could not be stored: %s", sqlite3_errmsg(db_));
        return false;
    }
    return dropOldestImpressions();
}

// If the cap were 100 and the newest number 105, rows up to 5 would go and 6 to 105 would stay.
// With no rows MAX is NULL, the comparison matches nothing and nothing is deleted.
bool AdContentStore::dropOldestImpressions()
{
    // Rows only ever leave from the oldest end (sent batches, drops), so the sequence numbers
    // kept are one run and the newest kMaxQueuedImpressions are those above MAX - the cap; that
    // costs a look-up per impression where counting the rows would walk all of them.
    Statement s(db_, "DELETE FROM impression WHERE seq <= (SELECT MAX(seq) FROM impression) - ?");
    if (!s)
        return false;
    sqlite3_bind_int(s.get(), 1, kMaxQueuedImpressions);
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        return false;
    // Read directly after the delete, since the next changing statement on this connection would
    // overwrite the count.
    const int dropped = sqlite3_changes(db_);
    // One line when the queue fills, not one per impression while the service stays away.
    if (dropped > 0 && !queueFull_)
        logMessage(&LOG_ERROR, "AdContentStore: the impression queue is full (%d); the oldest are dropped",
                   kMaxQueuedImpressions);
    // Falls back to false as soon as an insert drops nothing, for instance after a batch was
    // deleted, so the next overflow is logged again.
    queueFull_ = dropped > 0;
    return true;
}

// lastSeq is the number of the last row returned and is meant for deleteImpressionsUpTo(). It is 0
// when there are no rows, and deleting up to 0 removes nothing because the numbers start at 1. An
// error midway returns the rows read so far, with lastSeq matching them.
std::vector<AdImpression> AdContentStore::oldestImpressions(int limit, int64_t& lastSeq) const
{
    std::vector<AdImpression> out;
    lastSeq = 0;
    if (!db_)
        return out;
    Statement s(db_, "SELECT seq, zone, cell_id, content_id, duration, time_stamp, text FROM impression"
                     " ORDER BY seq LIMIT ?");
    if (!s)
        return out;
    sqlite3_bind_int(s.get(), 1, limit);
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        AdImpression m;
        lastSeq = sqlite3_column_int64(s.get(), 0);
        m.zone = sqlite3_column_int(s.get(), 1);
        m.cellId = sqlite3_column_int(s.get(), 2);
        m.contentId = sqlite3_column_int64(s.get(), 3);
        m.duration = sqlite3_column_int(s.get(), 4);
        m.timeStamp = sqlite3_column_int64(s.get(), 5);
        m.text = columnText(s.get(), 6);
        out.push_back(std::move(m));
    }
    return out;
}

// Impressions stored after the batch was read have higher numbers and stay in the queue. True is
// also returned when no row matched.
bool AdContentStore::deleteImpressionsUpTo(int64_t lastSeq)
{
    if (!db_)
        return false;
    Statement s(db_, "DELETE FROM impression WHERE seq <= ?");
    if (!s)
        return false;
    sqlite3_bind_int64(s.get(), 1, lastSeq);
    return sqlite3_step(s.get()) == SQLITE_DONE;
}

// Changes only the copy in memory; the database keeps its old row.
void AdContentStore::setContent(int zone, int mediaCode, AdContent content)
{
    content_[{zone, mediaCode}] = std::move(content);
}

std::vector<AdImpression> AdContentStore::impressions() const
{
    int64_t last = 0;
    return oldestImpressions(-1, last); // a negative LIMIT is none
}
