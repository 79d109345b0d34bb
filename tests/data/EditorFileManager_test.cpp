/*
 * Runs EditorFileManager against real files in a temporary directory, covering size queries,
 * listing by extension, and deleting, copying and renaming. Failures are expected as return
 * values, not exceptions, and each test builds its own files.
 */
#include "data/EditorFileManager.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>

TEST(EditorFileManager, ExistsFileSizes)
{
    qbtest::TempDir dir;
    EditorFileManager fm;
    // Constructing a manager makes it the one that instance() returns.
    EXPECT_EQ(&EditorFileManager::instance(), &fm);
    ASSERT_TRUE(qbtest::writeFile(dir.file("empty.cfg"), ""));
    ASSERT_TRUE(qbtest::writeFile(dir.file("five.cfg"), "12345"));
    std::filesystem::create_directory(dir.file("folder.cfg"));
    // The result is a size, so an existing empty file gives 0; only -1 means that there is no such
    // file, and a directory counts as none.
    EXPECT_EQ(fm.existsFile(dir.file("empty.cfg")), 0);
    EXPECT_EQ(fm.existsFile(dir.file("five.cfg")), 5);
    EXPECT_EQ(fm.existsFile(dir.file("missing")), -1);
    EXPECT_EQ(fm.existsFile(dir.file("folder.cfg")), -1);
}

TEST(EditorFileManager, ListFilesByExactExtension)
{
    qbtest::TempDir dir;
    EditorFileManager fm;
    // Only the final extension counts, and its case must match, so "b.CFG" and "d.cfg.bak" stay
    // out.
    for (const char* f : {"a.cfg", "b.CFG", "c.txt", "d.cfg.bak", "e.cfg"})
        ASSERT_TRUE(qbtest::writeFile(dir.file(f), "x"));
    std::filesystem::create_directory(dir.file("sub.cfg"));
    std::vector<std::string> names;
    EXPECT_TRUE(fm.listFiles(dir.path(), ".cfg", names));
    // Directory order is unspecified, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.cfg", "e.cfg"}));
    names.clear();
    // The extension must include its dot; without it the call succeeds but matches nothing.
    EXPECT_TRUE(fm.listFiles(dir.path(), "cfg", names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(fm.listFiles(dir.file("nowhere"), ".cfg", names));
    // A path that is a file still returns true with no names, unlike a missing path.
    EXPECT_TRUE(fm.listFiles(dir.file("a.cfg"), ".cfg", names));
    EXPECT_TRUE(names.empty());
}

TEST(EditorFileManager, DeleteCopyRename)
{
    qbtest::TempDir dir;
    EditorFileManager fm;
    ASSERT_TRUE(qbtest::writeFile(dir.file("a.qbc"), "abc"));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(fm.deleteFile(dir.file("missing.qbc")));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "deleteFile: " + dir.file("missing.qbc") + "\n");
    EXPECT_TRUE(fm.copyFile(dir.file("a.qbc"), dir.file("b.qbc")));
    EXPECT_EQ(qbtest::readFile(dir.file("b.qbc")), "abc");
    EXPECT_FALSE(fm.copyFile("", dir.file("c.qbc")));
    EXPECT_FALSE(fm.copyFile(dir.file("none"), dir.file("c.qbc")));
    fm.renameFile(dir.file("b.qbc"), dir.file("c.qbc"));
    EXPECT_EQ(fm.existsFile(dir.file("c.qbc")), 3);
    EXPECT_EQ(fm.existsFile(dir.file("b.qbc")), -1);
    fm.renameFile(dir.file("none"), dir.file("d.qbc")); // no throw
    EXPECT_TRUE(fm.deleteFile(dir.file("c.qbc")));
    EXPECT_EQ(fm.existsFile(dir.file("c.qbc")), -1);
}
