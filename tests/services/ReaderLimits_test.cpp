// Every reader of a file the player can put in place checks the file's kind and caps its size
// before it reads: a FIFO (which would block the open), a folder, a file one byte over the
// reader's limit and a 2 GB sparse file are refused at once with a log line naming the file (and
// the limit), and a file of exactly the limit is read.
#include "gfx/ShaderPrograms.h"
#include "lua/LuaObject.h"
#include "physic/NxUtils.h"
#include "platform/MediaManifest.h"
#include "services/ModelConfig.h"
#include "services/Settings.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

namespace readerlimits_test {

namespace fs = std::filesystem;

// A file of exactly `size` bytes: the reader's valid start, then a comment line filling the rest.
std::string padded(const std::string& start, const std::string& comment, std::size_t size)
{
    std::string s = start + comment;
    s.append(size - s.size() - 1, 'x');
    return s + "\n";
}

struct Reader {
    const char* name;
    std::size_t limit;
    // The reader's valid file of the given size.
    std::function<std::string(std::size_t)> content;
    // Reads the file at path; whether it was taken.
    std::function<bool(const std::string&)> read;
};

std::vector<Reader> readers(const qbtest::TempDir& dir)
{
    return {
        {"any capped read", 4096, [](std::size_t n) { return std::string(n, 'a'); },
         [](const std::string& p) {
             std::string bytes;
             return readRegularFile(p, 4096, bytes, "Test file") && bytes.size() == 4096;
         }},
        {"settings", Settings::kMaxFileBytes, [](std::size_t n) { return padded("a=1\n", "#", n); },
         [](const std::string& p) {
             Settings s;
             int v = 0;
             return s.load(p) && s.getInt("a", v) && v == 1;
         }},
        {"shader", 1u << 20, [](std::size_t n) { return padded("void main() {}\n", "//", n); },
         [&dir](const std::string& p) {
             const std::string folder = shaderFolder();
             setShaderFolder(dir.path() + "/");
             std::string source;
             const bool ok = loadGLSLProgramFile(fs::path(p).filename().string(), source);
             setShaderFolder(folder);
             return ok && source.find("void main") == 0;
         }},
        {"OBJ mesh", NxUtils::kMaxObjFileBytes,
         [](std::size_t n) { return padded("g part\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "#", n); },
         [](const std::string& p) {
             NxUtils::ObjMesh mesh;
             return NxUtils::ReadObjMesh(p, "part", 1.0f, mesh) && mesh.indices.size() == 3;
         }},
        {"Lua script", LuaObject::kMaxScriptBytes, [](std::size_t n) { return padded("x = 1\n", "--", n); },
         [](const std::string& p) {
             LuaObject lua("limits");
             return lua.runFile(p);
         }},
        {"media file", media::kMaxMediaFileBytes, [](std::size_t n) { return std::string(n, 'm'); },
         [&dir](const std::string& p) {
             std::string bytes, why;
             // As the model loader does with the reason.
             const bool ok = media::readCheckedFile(dir.path() + "/", p, bytes, why) == media::FileCheck::Matches;
             if (!ok)
                 logMessage(LOG_WARNING, "Media file %s %s", p.c_str(), why.c_str());
             return ok;
         }},
    };
}

TEST(ReaderLimits, FifosFoldersAndOversizedFilesAreRefusedAtOnceAFileAtItsLimitIsRead)
{
    qbtest::TempDir dir;
    for (const Reader& r : readers(dir)) {
        SCOPED_TRACE(r.name);
        const std::string path = dir.file("file.glsl");
        const std::string limit = std::to_string(r.limit);
        fs::remove_all(path);
        {
            qbtest::LogCapture log;
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            EXPECT_FALSE(r.read(path)); // a blocked open never returns: the test would hang
            EXPECT_NE(log.text().find(path), std::string::npos) << log.text();
            EXPECT_NE(log.text().find("not a regular file"), std::string::npos) << log.text();
            fs::remove(path);
        }
        {
            qbtest::LogCapture log;
            fs::create_directory(path);
            EXPECT_FALSE(r.read(path));
            EXPECT_NE(log.text().find("not a regular file"), std::string::npos) << log.text();
            fs::remove(path);
        }
        {
            qbtest::LogCapture log;
            ASSERT_TRUE(qbtest::writeFile(path, r.content(r.limit) + "x"));
            EXPECT_FALSE(r.read(path));
            EXPECT_NE(log.text().find(path), std::string::npos) << log.text();
            EXPECT_NE(log.text().find("larger than " + limit + " bytes"), std::string::npos) << log.text();
        }
        {
            // Sparse: no disk space taken; a reader that read it whole would take seconds and GBs.
            qbtest::LogCapture log;
            fs::resize_file(path, 2ull << 30);
            EXPECT_FALSE(r.read(path));
            EXPECT_NE(log.text().find("larger than " + limit + " bytes"), std::string::npos) << log.text();
            fs::remove(path);
        }
        ASSERT_TRUE(qbtest::writeFile(path, r.content(r.limit)));
        EXPECT_EQ(fs::file_size(path), r.limit);
        EXPECT_TRUE(r.read(path));
        fs::remove(path);
    }
}

// The outfit cache is read when "Start Game" makes the helicopter: a FIFO in its place (which froze
// the game) or a huge file is named and the built-in numbers are used at once.
TEST(ReaderLimits, AFifoOrAHugeFileAsAnOutfitCacheGivesTheBuiltInNumbers)
{
    qbtest::TempDir dir;
    const std::string cache = dir.file("cache/board.smc");
    fs::create_directories(dir.file("cache"));
    ModelConfig reference;
    reference.setMediaDir(dir.path() + "/");
    reference.setUserDir(dir.file("user"));
    reference.init("board"); // no cache: the built-in numbers
    for (int kind = 0; kind < 2; ++kind) {
        fs::remove(cache);
        if (kind == 0) {
            ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);
        } else {
            ASSERT_TRUE(qbtest::writeFile(cache, ""));
            fs::resize_file(cache, 2ull << 30);
        }
        qbtest::LogCapture log;
        ModelConfig config;
        config.setMediaDir(dir.path() + "/");
        config.setUserDir(dir.file("user"));
        config.init("board");
        for (int slot = 0; slot < ModelConfig::kSlots; ++slot)
            EXPECT_EQ(config.getValue(slot), reference.getValue(slot)) << slot;
        EXPECT_NE(
            log.text().find("cache/board.smc is " + std::string(kind == 0 ? "not a regular file" : "larger than")),
            std::string::npos)
            << log.text();
    }
    fs::remove(cache);
}

} // namespace readerlimits_test
