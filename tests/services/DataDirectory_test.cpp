/*
 * Checks how file paths are built from the data directory and how object and file names are formed
 * and vetted. The directory is one setting shared by the whole process, so the tests that change
 * it run in a fixture that puts it back afterwards. The name tests do not touch it and need no
 * fixture.
 */
#include "services/DataDirectory.h"

#include <gtest/gtest.h>

namespace {

// Captured before any test can change the global directory.
const std::string g_initialPath = DataDirectory::makePath("x");

struct DataDirectoryTest : ::testing::Test {
    // Read while the fixture is being built, before the test body can change the directory.
    std::string saved = DataDirectory::getDirectory();
    void TearDown() override { DataDirectory::setDirectory(saved); }
};

} // namespace

TEST_F(DataDirectoryTest, StartsAsCurrentFolder)
{
    EXPECT_EQ(g_initialPath, "./x");
}

TEST_F(DataDirectoryTest, AppendsSlashOnlyWhenMissing)
{
    DataDirectory::setDirectory("userdata");
    EXPECT_EQ(DataDirectory::makeWorldFileName("Alps"), "userdata/Alps.qbw");
    // A directory that already ends in a slash is kept as it is, not given a second one.
    DataDirectory::setDirectory("userdata/");
    EXPECT_EQ(DataDirectory::getDirectory(), "userdata/");
    EXPECT_EQ(DataDirectory::makeTerrainFileName("Alps"), "userdata/Alps.qbt");
    EXPECT_EQ(DataDirectory::makeConfigFileName("Rider"), "userdata/Rider.cfg");
    EXPECT_EQ(DataDirectory::makePath("Alps.qbt"), "userdata/Alps.qbt");
}

TEST_F(DataDirectoryTest, EmptyDirectoryIsRefusedAndKept)
{
    DataDirectory::setDirectory("../Media/worlddata");
    DataDirectory::setDirectory("");
    EXPECT_EQ(DataDirectory::getDirectory(), "../Media/worlddata/");
}

TEST(DataNames, IndexedBuoyAndBonusNames)
{
    EXPECT_EQ(makeIndexedName(3, "Ridge"), "Ridge3");
    EXPECT_EQ(makeBuoyName(makeIndexedName(3, "Ridge")), "buoyRidge3");
    EXPECT_EQ(makeBonusName(makeIndexedName(12, "Ridge")), "bonusRidge12");
    // A negative index is appended with its sign.
    EXPECT_EQ(makeIndexedName(-1, "A"), "A-1");
}

TEST(DataNames, SafeNameRule)
{
    struct Case {
        std::string name;
        bool safe;
    };
    // Dots are accepted inside a name, but not at its start or two in a row. The name with a zero
    // byte is built with an explicit length of 5, since a plain literal would end at "nul" and
    // never test the byte. The last two cases pin the length limit as inclusive.
    const Case cases[] = {
        {"StandardWorld", true},
        {"My Course_2-b@x.qbc", true},
        {"", false},
        {".hidden", false},
        {"a..b", false},
        {"../etc", false},
        {"a/b", false},
        {"a\\b", false},
        {"semi;colon", false},
        {std::string("nul\0x", 5), false},
        {"\xc3\xa9t\xc3\xa9", false},
        {std::string(kMaxDataNameLength, 'a'), true},
        {std::string(kMaxDataNameLength + 1, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeDataName(c.name), c.safe) << '"' << c.name << '"';
}
