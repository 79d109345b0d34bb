/*
 * Checks the adapter that lets the rider read and write a configuration record kept elsewhere. The
 * fixture gives the adapter a function that returns the record, not the record itself, so a test
 * can change or drop the record and the next call sees it. Values go in on one side and are
 * checked on the other, which shows that both work on the same data. The last test uses no adapter
 * and looks a configuration up by name through the rider services.
 */
#include "rider/MeshRiderConfiguration.h"
#include "rider/RiderServices.h"

#include "mesh/MeshConfigObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct MeshRiderConfigurationTest : ::testing::Test {
    std::shared_ptr<MeshConfigObject> record = std::make_shared<MeshConfigObject>(12);
    // Captures this, so the function returns whatever record holds at the time of the call,
    // including null after a reset.
    MeshRiderConfiguration config{[this] { return record; }};
};

TEST_F(MeshRiderConfigurationTest, TheBoardTypeIsTheSelectedBoardCountedFromOne)
{
    // Nothing is selected yet: index 0 is reported as board 1.
    EXPECT_EQ(config.getUnlocked(RiderConfiguration::kCategoryBoard), 1);
    record->selected_items_[MeshConfigObject::kBoardCategory] = 3;
    record->selected_items_[4] = 2;
    EXPECT_EQ(config.getUnlocked(RiderConfiguration::kCategoryBoard), 4);
    // Just the board category adds one. Category 4 returns its stored 2 as it is.
    EXPECT_EQ(config.getUnlocked(4), 2);
    // Categories outside the record's range, below or above, read as 0.
    EXPECT_EQ(config.getUnlocked(-1), 0);
    EXPECT_EQ(config.getUnlocked(1000), 0);
}

TEST_F(MeshRiderConfigurationTest, ProgressReadsAndWritesTheRecord)
{
    config.addFreestyleScore(250);
    config.addFreestyleScore(50);
    EXPECT_EQ(record->GetFreestyleScore(), 300);
    record->SetTotalHightmeters(1800);
    record->IncGlobalBonus();
    EXPECT_EQ(config.getTotalHeightMeters(), 1800);
    EXPECT_EQ(config.getGlobalBonus(), 1);
    config.setHelibaseRange(2);
    config.setSongRange(5);
    EXPECT_EQ(record->GetHelibaseRange(), 2);
    EXPECT_EQ(config.getSongRange(), 5);

    // Adds boards 0, 1 and 2, so 2 is the highest range the next calls can set. The refused 3
    // leaves the earlier value in place.
    for (int board = 0; board < 3; ++board)
        record->AddAvailable(MeshConfigObject::kBoardCategory, board);
    config.setBoardRange(2);
    EXPECT_EQ(config.getBoardRange(), 2);
    config.setBoardRange(3); // only three boards exist
    EXPECT_EQ(config.getBoardRange(), 2);
}

TEST_F(MeshRiderConfigurationTest, ARecordRemovedMeanwhileReadsZeroAndTakesNoWrites)
{
    record->SetSongRange(4);
    // From here the function returns null. Reads must give 0, even for the board type, which is
    // otherwise at least 1 here, and the writes below must do nothing.
    record.reset();
    EXPECT_EQ(config.getUnlocked(RiderConfiguration::kCategoryBoard), 0);
    EXPECT_EQ(config.getSongRange(), 0);
    config.addFreestyleScore(100);
    config.setBoardRange(1);
    EXPECT_EQ(config.getBoardRange(), 0);
}

TEST(HubRiderConfiguration, WithoutTheHubNoRecordIsFound)
{
    resetRiderServices();
    EXPECT_EQ(riderServices().findConfiguration("Jorry"), nullptr);
}

} // namespace
