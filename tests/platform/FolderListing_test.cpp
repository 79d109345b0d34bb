/*
 * Lists files by extension in a temporary folder and checks that matching is case-sensitive, not
 * recursive and limited to files.
 */
#include "platform/FolderListing.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

TEST(FolderListing, OnlyFilesWithTheExactExtensionDirectlyInTheFolder)
{
    qbtest::TempDir dir;
    for (const char* name : {"a.qbc", "b.qbc", "c.txt", "d.QBC", "noext"})
        ASSERT_TRUE(qbtest::writeFile(dir.file(name), "x"));
    std::filesystem::create_directories(dir.file("folder.qbc"));
    ASSERT_TRUE(qbtest::writeFile(dir.file("folder.qbc/e.qbc"), "x"));

    // The entry already present shows that results are appended. Sorting starts after it because
    // directory order is unspecified.
    std::vector<std::string> names{"kept"};
    listFilesWithExtension(dir.path(), ".qbc", names);
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "a.qbc", "b.qbc"}));
}

TEST(FolderListing, MissingFolderOrAFileAddsNothing)
{
    qbtest::TempDir dir;
    ASSERT_TRUE(qbtest::writeFile(dir.file("a.qbc"), "x"));
    std::vector<std::string> names;
    listFilesWithExtension(dir.file("missing"), ".qbc", names);
    // A path to a file, even one with the right extension, is not a folder to list.
    listFilesWithExtension(dir.file("a.qbc"), ".qbc", names);
    EXPECT_TRUE(names.empty());
}
