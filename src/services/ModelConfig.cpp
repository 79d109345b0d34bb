#include "services/ModelConfig.h"

#include "services/DataDirectory.h"
#include "utils/Assert.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

ModelConfig* g_currentModelConfig = nullptr;

constexpr size_t kMaxNameLength = kMaxDataNameLength;
// The largest well-formed file: a name of kMaxNameLength bytes and 32 values.
constexpr size_t kMaxFileSize = 4 + kMaxNameLength + 1 + 4 + 4 * ModelConfig::kSlots;

int32_t readInt32(const std::vector<unsigned char>& b, size_t at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                                static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

void appendInt32(std::string& out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

struct BuiltIn {
    const char* name;
    int values[12]; // slots 0..11; slots 12..31 stay unset
};

// Material sets of the models that ship without a cache file.
const BuiltIn kBuiltIns[] = {
    {"jorselect", {0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99}},
    {"board", {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
    {"alien", {0, 10, 18, 20, 30, 40, 45, 60, 74, 111, 91, 99}},
    {"ufo", {0, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
    {"heli", {0, 1, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
};

} // namespace

ModelConfig::ModelConfig()
{
    for (int& v : values_)
        v = kUnset;
    g_currentModelConfig = this;
}

ModelConfig::~ModelConfig()
{
    if (g_currentModelConfig == this)
        g_currentModelConfig = nullptr;
}

ModelConfig* ModelConfig::instance()
{
    return g_currentModelConfig;
}

void ModelConfig::setMediaDir(const std::string& dir)
{
    mediaDir_ = dir;
    if (!mediaDir_.empty() && mediaDir_.back() != '/')
        mediaDir_ += '/';
}

void ModelConfig::setUserDir(const std::string& dir)
{
    userDir_ = dir;
    if (!userDir_.empty() && userDir_.back() != '/')
        userDir_ += '/';
}

std::string ModelConfig::cachePath() const
{
    return mediaDir_ + "cache/" + name_ + ".smc";
}

std::string ModelConfig::userCachePath() const
{
    return userDir_ + "cache/" + name_ + ".smc";
}

void ModelConfig::init(const std::string& name)
{
    name_ = name;
    for (int& v : values_)
        v = kUnset;
    loadCache();
}

void ModelConfig::loadCache()
{
    if (!isSafeDataName(name_)) {
        logMessage(&LOG_WARNING, "ModelConfig: \"%s\" is not a plain file name; no cache file is read", name_.c_str());
        applyBuiltInNumbers();
        return;
    }
    // The player's outfit first; a damaged one gives way to the media's default.
    if (readCacheFile(userCachePath(), "the media's default is used") ||
        readCacheFile(cachePath(), "using the built-in numbers"))
        return;
    applyBuiltInNumbers(); // no cache yet: the usual case for the shipped models
}

bool ModelConfig::readCacheFile(const std::string& path, const char* fallback)
{
    // Read through the capped reader: a FIFO in the cache's place would block the open until a
    // writer came, and a huge file is refused before a byte of it is read.
    std::string bytes;
    std::string why;
    if (!readRegularFile(path, kMaxFileSize, bytes, "ModelConfig: cache file", &why)) {
        if (!why.empty())
            logMessage(&LOG_WARNING, "ModelConfig: cache file %s is %s; %s", path.c_str(), why.c_str(), fallback);
        return false;
    }
    if (!readCacheBytes(bytes)) {
        logMessage(&LOG_WARNING, "ModelConfig: cache file %s is damaged; %s", path.c_str(), fallback);
        return false;
    }
    return true;
}

bool ModelConfig::readCacheBytes(const std::string& bytes)
{
    const std::vector<unsigned char> b(bytes.begin(), bytes.end());
    const size_t size = b.size();
    if (size > kMaxFileSize || size < 4)
        return false;

    // Check every length against the bytes that are really there before using it.
    const int32_t n = readInt32(b, 0);
    if (n < 1 || static_cast<size_t>(n) > kMaxNameLength + 1 || size < 4 + static_cast<size_t>(n) + 4)
        return false;
    const size_t nameEnd = 4 + static_cast<size_t>(n);
    size_t zero = 4;
    while (zero < nameEnd && b[zero] != 0)
        ++zero;
    if (zero == nameEnd)
        return false; // the name lacks its zero byte
    const int32_t count = readInt32(b, nameEnd);
    if (count < 0 || count > kSlots || size < nameEnd + 4 + 4 * static_cast<size_t>(count))
        return false;

    cachedName_.assign(reinterpret_cast<const char*>(&b[4]), zero - 4);
    for (int i = 0; i < count; ++i)
        values_[i] = readInt32(b, nameEnd + 4 + 4 * static_cast<size_t>(i));
    return true;
}

void ModelConfig::applyBuiltInNumbers()
{
    values_[0] = 0;
    for (const BuiltIn& b : kBuiltIns) {
        if (name_ == b.name) {
            for (int i = 0; i < 12; ++i)
                values_[i] = b.values[i];
            return;
        }
    }
}

void ModelConfig::setValue(int slot, int value)
{
    QB_ASSERT(slot >= 0 && slot < kSlots);
    values_[slot] = value;
}

int ModelConfig::getValue(int slot) const
{
    QB_ASSERT(slot >= 0 && slot < kSlots);
    return values_[slot];
}

bool ModelConfig::saveCache(const std::string& name)
{
    QB_ASSERT(name == name_ && ">>>WRONG CFG FILENAME<<<");
    if (!isSafeDataName(name_)) {
        logMessage(&LOG_WARNING, "ModelConfig: \"%s\" is not a plain file name; the cache is not written",
                   name_.c_str());
        return false;
    }
    std::string bytes;
    appendInt32(bytes, static_cast<int32_t>(cachedName_.size() + 1));
    bytes += cachedName_;
    bytes.push_back('\0');
    appendInt32(bytes, kSlots);
    for (int v : values_)
        appendInt32(bytes, v);

    // The player's folder, never the media: one player's outfit is not the shipped default, and
    // an installed game may not write its media.
    std::error_code ec;
    std::filesystem::create_directories(userDir_ + "cache", ec);
    const std::string path = userCachePath();
    const std::string temp = path + ".tmp";
    bool ok = false;
    if (std::FILE* f = std::fopen(temp.c_str(), "wb")) {
        ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        logMessage(&LOG_ERROR, "ModelConfig: cannot write the cache file %s", path.c_str());
    }
    return ok;
}
