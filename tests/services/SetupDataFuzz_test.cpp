// Damaged setup records (binary and text): truncated, flipped and huge-count copies go through
// the loader. Nothing may crash or hang; a refused file leaves the current settings as they
// were, and a loaded one holds only values in their ranges.

#include "services/SetupData.h"
#include "utils/Log.h"

#include "support/FileDamage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

TEST(SetupDataFuzz, DamagedRecordsNeitherCrashNorLeaveValuesOutOfRange)
{
    qbtest::TempDir dir;
    const std::string oldCwd = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    qb::Random random(1213);
    const int mask = Logger::instance().mask();
    Logger::instance().setMask(0);
    ::testing::internal::CaptureStdout();
    for (const bool binary : {true, false}) {
        setupdata s;
        s.meshConfigName = "Rider One";
        s.playlistFile = "list.m3u";
        s.screenWidth = 1024;
        s.screenHeight = 768;
        ASSERT_TRUE(saveSetupData(s, "setupdatab", binary));
        const std::string good = qbtest::readFile("userdata/setupdatab");
        int loaded = 0;
        std::string failures; // reported once standard output is back
        for (int i = 0; i < 600; ++i) {
            ASSERT_TRUE(qbtest::writeFile("userdata/setupdatab", qbtest::damage(good, random)));
            setupdata r;
            r.musicVolume = 77;
            if (!loadSetupData(r, "setupdatab", binary)) {
                if (r.musicVolume != 77) // refused: untouched
                    failures += " refused case " + std::to_string(i) + " changed the record;";
                continue;
            }
            ++loaded;
            if (r.sanitize() != 0) // the loader already reset what was out of range
                failures += " loaded case " + std::to_string(i) + " kept a value out of range;";
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(failures, "") << (binary ? "binary" : "text");
        EXPECT_GT(loaded, 10) << binary; // many damaged records still load
        ::testing::internal::CaptureStdout();
    }
    ::testing::internal::GetCapturedStdout();
    Logger::instance().setMask(mask);
    ASSERT_EQ(::chdir(oldCwd.c_str()), 0);
}
