/*
 * Runs the stream opener and the C file opener over the same five paths and expects both to agree:
 * a regular file and a link to it open, while a FIFO, a directory and a missing path are refused.
 */
#include "utils/FileKind.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A FIFO opened for reading would wait for a writer forever: every case returns at once, so a
// fault shows as a test that never ends.
struct OpenRegularFile : ::testing::Test {
    // Has to stay the first member: members are initialised in order of declaration, and the three
    // paths below are built from it.
    qbtest::TempDir dir;
    std::string regular = dir.file("settings.txt");
    std::string fifo = dir.file("fifo");
    std::string link = dir.file("link.txt");

    void SetUp() override
    {
        qbtest::writeFile(regular, "key value\n");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::filesystem::create_symlink(regular, link);
    }
};

TEST_F(OpenRegularFile, OpensRegularFilesAndRefusesEverythingElse)
{
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {regular, true}, {link, true}, {fifo, false}, {dir.path(), false}, {dir.file("missing"), false},
    };
    for (const auto& c : cases) {
        std::ifstream in;
        EXPECT_EQ(openRegularFile(in, c.path, std::ios::binary, "Test file"), c.opens) << c.path;
        EXPECT_EQ(in.is_open(), c.opens) << c.path;
        if (c.opens) {
            std::string line;
            EXPECT_TRUE(std::getline(in, line));
            EXPECT_EQ(line, "key value");
        }
        // A null result stands for refusal; an opened file belongs to the caller, who closes it.
        std::FILE* f = openRegularCFile(c.path, "Test file");
        EXPECT_EQ(f != nullptr, c.opens) << c.path;
        if (f) {
            char bytes[3] = {};
            EXPECT_EQ(std::fread(bytes, 1, 3, f), 3u);
            // The three bytes have no terminating zero, so the length is passed explicitly.
            EXPECT_EQ(std::string(bytes, 3), "key");
            std::fclose(f);
        }
    }
}

} // namespace
