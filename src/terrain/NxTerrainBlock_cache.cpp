// The collision cache file of the block store: writing it (cooked blocks through a file stream
// into a temporary file, renamed when complete), checking it and mapping it.
#include "terrain/NxTerrainBlock.h"

#include "physic/runtime/NxCookedVersion.h"
#include "physic/runtime/NxMemoryStream.h"
#include "platform/Platform.h"
#include "services/DataDirectory.h"
#include "services/StatusCallback.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace nx;

namespace {

constexpr int kFullProgress = 100;

// Writes what the cooking library stores straight into an open file; reads give nothing. Keeps
// whether every write went through.
class BlockStoreStream : public NxStream {
  public:
    explicit BlockStoreStream(std::FILE* file) : file_(file) {}
    NxU8 readByte() const override { return 0; }
    NxU16 readWord() const override { return 0; }
    NxU32 readDword() const override { return 0; }
    NxF32 readFloat() const override { return 0; }
    NxF64 readDouble() const override { return 0; }
    void readBuffer(void*, NxU32) const override {}
    // The typed stores write the value's bytes as they lie in memory, and all go through
    // storeBuffer, so one flag covers them.
    NxStream& storeByte(NxU8 b) override { return storeBuffer(&b, sizeof b); }
    NxStream& storeWord(NxU16 w) override { return storeBuffer(&w, sizeof w); }
    NxStream& storeDword(NxU32 d) override { return storeBuffer(&d, sizeof d); }
    NxStream& storeFloat(NxF32 f) override { return storeBuffer(&f, sizeof f); }
    NxStream& storeDouble(NxF64 f) override { return storeBuffer(&f, sizeof f); }
    NxStream& storeBuffer(const void* buffer, NxU32 size) override
    {
        // A failed write only clears the flag, which is never set again, so one test of ok() after
        // the last block is enough.
        if (size && std::fwrite(buffer, 1, size, file_) != size)
            ok_ = false;
        return *this;
    }
    bool ok() const { return ok_; }

  private:
    std::FILE* file_;
    bool ok_ = true;
};

// Stores the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void putU32(unsigned char* out, uint32_t v)
{
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t getU32(const unsigned char* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

bool writeU32s(std::FILE* file, const std::vector<uint32_t>& values)
{
    std::vector<unsigned char> bytes(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
        putU32(&bytes[4 * i], values[i]);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

} // namespace

// The folder has to end with a separator, as none is put in: "maps/" and "hill" give
// "maps/cache/hill.phf". A name that isSafeDataName refuses gives an empty path, which load and
// writeCache turn down.
std::string NxTerrainBlock::cachePath(const std::string& folder, const std::string& name)
{
    if (!isSafeDataName(name))
        return std::string();
    return folder + "cache/" + name + ".phf";
}

void NxTerrainBlock::statusText(const char* text) const
{
    if (status_)
        status_->setStatusText(text);
}

// Clears the table and the length along with the mapping, since offsets mean nothing without the
// bytes they point into.
void NxTerrainBlock::unmap()
{
    if (mapped_)
        mmap_util::unmap(mapped_);
    mapped_ = nullptr;
    indexTable_.clear();
    fileLength_ = 0;
}

// Writes header, offset table and cooked blocks to a temporary file and renames it, so path_ does
// not get a half-written cache. On failure the temporary is removed and an existing cache stays as
// it was.
bool NxTerrainBlock::writeCache()
{
    if (path_.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path target(path_);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temp = path_ + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        logMessage(LOG_ERROR, "Cannot write the collision cache %s", path_.c_str());
        return false;
    }
    const size_t blocks = size_t(extentX_) * size_t(extentZ_);
    std::vector<uint32_t> offsets(blocks, 0);
    // The length field stays 0 until the file is complete.
    bool ok = writeU32s(file, {0u, uint32_t(extentX_), uint32_t(extentZ_)}) && writeU32s(file, offsets);
    statusText("Preprocessing terrain collision mesh");
    BlockStoreStream stream(file);
    for (int z = 0; ok && z < extentZ_; ++z) {
        // Runs from 0 to 100 over the rows: with 5 rows, row 2 gives 50. A single row gives 100 at
        // once, as the formula would divide by zero.
        if (status_)
            status_->setProgress(extentZ_ > 1 ? z * kFullProgress / (extentZ_ - 1) : kFullProgress);
        for (int x = 0; ok && x < extentX_; ++x) {
            const long position = std::ftell(file);
            if (position < 0 || uint64_t(position) > UINT32_MAX) {
                ok = false;
                break;
            }
            offsets[size_t(x) + size_t(z) * size_t(extentX_)] = uint32_t(position);
            if (!cookBlock(stream, x, z)) {
                logMessage(LOG_ERROR, "Collision block %d,%d cannot be cooked", x, z);
                ok = false;
            }
        }
    }
    ok = ok && stream.ok();
    const long total = ok ? std::ftell(file) : -1;
    ok = ok && total > 0 && uint64_t(total) <= UINT32_MAX;
    // The table is filled in first and the length last. If writing stops before that, the length
    // stays 0 and checkAndMap refuses the file.
    ok = ok && std::fseek(file, long(kHeaderSize), SEEK_SET) == 0 && writeU32s(file, offsets);
    ok = ok && std::fseek(file, 0, SEEK_SET) == 0 && writeU32s(file, {uint32_t(total)});
    // fclose stands first so that it also runs after a failure; it flushes buffered data, so its
    // result counts as a write.
    ok = (std::fclose(file) == 0) && ok;
    if (ok)
        ok = std::rename(temp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        logMessage(LOG_ERROR, "Cannot write the collision cache %s", path_.c_str());
    }
    return ok;
}

// Opens the cache at path, cooking it first if it is absent or a rebuild is forced. An outdated
// cache is cooked once more, but not when this call has already written the file, so it cannot
// loop. status is kept for later progress reports.
bool NxTerrainBlock::load(const std::string& path, StatusCallback* status, bool forceRebuild)
{
    status_ = status;
    path_ = path;
    unmap();
    if (path.empty())
        return false;
    std::error_code ec;
    const bool write = forceRebuild || !std::filesystem::exists(path, ec);
    if (write && !writeCache())
        return false;
    // checkAndMap sets the flag only when it gets as far as the version, so an earlier refusal
    // must not leave an old value.
    outdated_ = false;
    if (checkAndMap())
        return true;
    // A cache of an older cooking is sound but slow to load: it is written anew where it may be,
    // else refused.
    if (write || !outdated_)
        return false;
    return writeCache() && checkAndMap();
}

// Maps the file only after the tests have passed, and fills indexTable_ and fileLength_ last, so a
// refused cache leaves the store unmapped.
bool NxTerrainBlock::checkAndMap()
{
    std::FILE* file = openRegularCFile(path_, "Terrain collision cache"); // a FIFO would block fopen
    if (!file)
        return false;
    const size_t blocks = size_t(extentX_) * size_t(extentZ_);
    unsigned char header[kHeaderSize];
    std::vector<unsigned char> table(blocks * 4);
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header &&
                      std::fread(table.data(), 1, table.size(), file) == table.size();
    // The first block's tag and version tell which cooking wrote the cache.
    unsigned char firstBlock[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const bool readFirst = read && blocks > 0 && std::fseek(file, long(getU32(table.data())), SEEK_SET) == 0 &&
                           std::fread(firstBlock, 1, sizeof firstBlock, file) == sizeof firstBlock;
    std::fclose(file);
    std::error_code ec;
    const std::uintmax_t length = std::filesystem::file_size(path_, ec);
    if (!read || ec) {
        logMessage(LOG_ERROR, "Collision cache %s is damaged (too short)", path_.c_str());
        return false;
    }
    const uint32_t total = getU32(header);
    if (getU32(header + 4) != uint32_t(extentX_) || getU32(header + 8) != uint32_t(extentZ_)) {
        logMessage(LOG_ERROR, "Collision cache %s holds other blocks than the terrain", path_.c_str());
        return false;
    }
    if (total != length) {
        logMessage(LOG_ERROR, "Collision cache %s is %ju bytes, its length field says %u", path_.c_str(), length,
                   total);
        return false;
    }
    // Each block lies after the table, after its predecessor and inside the file, so a block is
    // never read past the next one or the end.
    std::vector<uint32_t> offsets(blocks);
    uint64_t previous = kHeaderSize + table.size();
    for (size_t i = 0; i < blocks; ++i) {
        offsets[i] = getU32(&table[4 * i]);
        // The first offset may equal the end of the table, the later ones must grow: with four
        // blocks a start of 28, 500, 900 passes, 28, 28 does not.
        if (offsets[i] < previous || offsets[i] >= total || (i > 0 && offsets[i] == offsets[i - 1])) {
            logMessage(LOG_ERROR, "Collision cache %s has a damaged offset table", path_.c_str());
            return false;
        }
        previous = offsets[i];
    }
    const NxU32 version =
        readFirst ? NxGetCookedTriangleMeshVersion(MemoryReadBuffer(firstBlock, sizeof firstBlock)) : 0;
    if (version != NX_TRIANGLE_MESH_COOKING_VERSION) {
        // Version 0 means that no version could be read, and a newer one is not called outdated
        // either, so load does not rewrite these by itself.
        outdated_ = version != 0 && version < NX_TRIANGLE_MESH_COOKING_VERSION;
        if (outdated_)
            logMessage(LOG_WARNING, "Collision cache %s was cooked by an older version; it is written anew",
                       path_.c_str());
        else
            logMessage(LOG_ERROR, "Collision cache %s holds no cooked blocks of this version", path_.c_str());
        return false;
    }
    mapped_ = mmap_util::map(path_.c_str());
    if (!mapped_) {
        logMessage(LOG_ERROR, "Collision cache %s cannot be mapped", path_.c_str());
        return false;
    }
    indexTable_ = std::move(offsets);
    fileLength_ = total;
    return true;
}

// Tries the media folder, then the user folder, and stops at the first that yields a mapped cache.
// A refused name ends the search, because the same name is used in both folders.
bool NxTerrainBlock::loadFromFolders(const std::string& mediaDir, const std::string& userDir, const std::string& name,
                                     StatusCallback* status)
{
    for (const std::string& folder : {mediaDir, userDir}) {
        const std::string path = cachePath(folder, name);
        if (path.empty())
            return false;
        if (load(path, status, false))
            return true;
        // A damaged cache in a writable place is written anew before the next folder is tried.
        if (load(path, status, true))
            return true;
    }
    return false;
}
