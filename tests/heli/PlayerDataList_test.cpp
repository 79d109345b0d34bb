// The player data list: records by rider name, picks per asset type, the five values, errors.
#include "heli/PlayerDataList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The two numbers given to create() become the third and the fifth value; the others start at 0.
TEST(PlayerDataList, AFreshRecordHasNoPicksAndCreationIsLogged)
{
    PlayerDataList list;
    testing::internal::CaptureStderr();
    list.create("rider0", 5, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("PLAYERDATA created for Rider: rider0"), std::string::npos) << err;
    for (int t = 0; t < PlayerDataRecord::kAssetTypes; ++t)
        EXPECT_EQ(list.getPickCount("rider0", t), 0);
    // With no picks even index 0 is out of range, and for a known rider that throws instead of
    // returning kNoAsset.
    EXPECT_THROW(list.getPickedAsset("rider0", 0, 0), std::out_of_range);
    EXPECT_EQ(list.getValue1("rider0"), 0);
    EXPECT_EQ(list.getValue2("rider0"), 0);
    EXPECT_EQ(list.getValue3("rider0"), 5);
    EXPECT_EQ(list.getValue4("rider0"), 0);
    EXPECT_EQ(list.getValue5("rider0"), 2);
}

TEST(PlayerDataList, PicksKeepTheirOrderAndAreDumpedOneLineEach)
{
    PlayerDataList list;
    list.create("rider0", 5, 2);
    list.pickAsset("rider0", 3, 17);
    // A second pick of the same type is appended and does not replace the first.
    list.pickAsset("rider0", 3, 4);
    EXPECT_EQ(list.getPickCount("rider0", 3), 2);
    EXPECT_EQ(list.getPickedAsset("rider0", 3, 0), 17);
    EXPECT_EQ(list.getPickedAsset("rider0", 3, 1), 4);
    EXPECT_THROW(list.getPickedAsset("rider0", 3, 2), std::out_of_range);
    testing::internal::CaptureStderr();
    list.dump("rider0");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("PLAYERDATA rider# 0 (aka rider0) found asssettype 3 picked assetID 17 at pos 0"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("PLAYERDATA rider# 0 (aka rider0) found asssettype 3 picked assetID 4 at pos 1"),
              std::string::npos);
    // Just the two picks produce lines; the asset types without picks print nothing.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2);
}

TEST(PlayerDataList, AnAssetTypeOutsideTheTwelveThrowsAndChangesNothing)
{
    PlayerDataList list;
    list.create("rider0", 5, 2);
    // These are the nearest invalid values on either side of the valid range 0 to 11.
    for (int type : {-1, 12}) {
        EXPECT_THROW(list.pickAsset("rider0", type, 1), std::out_of_range);
        EXPECT_THROW(list.getPickCount("rider0", type), std::out_of_range);
        EXPECT_THROW(list.getPickedAsset("rider0", type, 0), std::out_of_range);
    }
    for (int t = 0; t < PlayerDataRecord::kAssetTypes; ++t)
        EXPECT_EQ(list.getPickCount("rider0", t), 0);
}

TEST(PlayerDataList, AnUnknownNameAnswersDefaultsAndChangesNothing)
{
    PlayerDataList list;
    list.create("rider0", 5, 2);
    list.pickAsset("rider0", 1, 9);
    EXPECT_EQ(list.getPickCount("nobody", 1), 0);
    // An index that would throw for a known rider without picks gives kNoAsset here, because the
    // unknown name is answered before the index matters.
    EXPECT_EQ(list.getPickedAsset("nobody", 1, 0), PlayerDataList::kNoAsset);
    EXPECT_EQ(list.getValue3("nobody"), 0);
    list.pickAsset("nobody", 1, 3);
    list.setValue1("nobody", 7);
    list.remove("nobody");
    testing::internal::CaptureStderr();
    list.dump("nobody");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Neither the pick nor the setter may create a record for the unknown name.
    ASSERT_EQ(list.records().size(), 1u);
    EXPECT_EQ(list.getPickCount("rider0", 1), 1);
    EXPECT_EQ(list.getValue1("rider0"), 0);
}

TEST(PlayerDataList, SharedNamesAreAllChangedAndTheLastAnswers)
{
    // Names need not be unique. Reads take the last match, so value 3 is 3 and not 1, while
    // writes, picks and removal go to every match.
    PlayerDataList list;
    list.create("twin", 1, 1);
    list.create("other", 0, 0);
    list.create("twin", 3, 3);
    EXPECT_EQ(list.getValue3("twin"), 3);
    list.setValue4("twin", 8);
    list.pickAsset("twin", 0, 42);
    // Records are kept in creation order, so the twins sit at 0 and 2 with the other rider between
    // them.
    EXPECT_EQ(list.records()[0].value4, 8);
    EXPECT_EQ(list.records()[2].value4, 8);
    EXPECT_EQ(list.records()[0].picks[0].size(), 1u);
    // Removal must cope with matches that are not neighbours; afterwards the other rider has moved
    // from index 1 to 0.
    list.remove("twin");
    ASSERT_EQ(list.records().size(), 1u);
    EXPECT_EQ(list.records()[0].riderName, "other");
}

} // namespace
