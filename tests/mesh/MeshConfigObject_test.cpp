// The rider configuration record and its file: defaults, the list and counter operations, a
// round trip of a fresh and of a filled record, and damaged or refused files.

#include "mesh/MeshConfigObject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

// Checks the rider record on its own and through its file. Records are filled by setters or by
// direct writes to their fields, saved, read into a fresh record and compared field by field; the
// refusal cases damage one aspect of a good record or its bytes and expect the target to stay as
// it was. The record keeps N categories followed by N dependency lists in the same vectors, and
// the available items of the second half are not written to the file. Both sides of a round trip
// must be built with the same N, since a file with another category count is refused.
constexpr int N = 12;

// Compares member by member, so a failure names the field that differs. Of run positions and the
// helicopter position only selected coordinates are compared, and a newly stored field is covered
// only once it is added here.
void expectSameRecord(const MeshConfigObject& a, const MeshConfigObject& b)
{
    EXPECT_EQ(a.selected_items_, b.selected_items_);
    EXPECT_EQ(a.selected_mesh_ids_, b.selected_mesh_ids_);
    // Asserted because the loop below ends on a's iterator alone; a shorter history in b would let
    // j run past its end.
    ASSERT_EQ(a.run_history_.size(), b.run_history_.size());
    for (auto i = a.run_history_.begin(), j = b.run_history_.begin(); i != a.run_history_.end(); ++i, ++j) {
        EXPECT_EQ(i->score_, j->score_);
        EXPECT_EQ(i->runTime_, j->runTime_);
        EXPECT_EQ(i->startPosition_.y, j->startPosition_.y);
        EXPECT_EQ(i->lastPosition_.z, j->lastPosition_.z);
    }
    EXPECT_EQ(a.heli_base_, b.heli_base_);
    EXPECT_EQ(a.reserved_1_, b.reserved_1_);
    EXPECT_EQ(a.reserved_2_, b.reserved_2_);
    EXPECT_EQ(a.heli_bases_, b.heli_bases_);
    EXPECT_EQ(a.learned_lessons_, b.learned_lessons_);
    EXPECT_EQ(a.general_params_, b.general_params_);
    // Covers the dependency lists as well, although the file does not carry them, so a caller has
    // to equalise those first.
    EXPECT_EQ(a.available_items_, b.available_items_);
    EXPECT_EQ(a.trail_counter_, b.trail_counter_);
    EXPECT_EQ(a.name_, b.name_);
    EXPECT_EQ(a.actor_name_, b.actor_name_);
    EXPECT_EQ(a.f_heli_max_moving_speed_, b.f_heli_max_moving_speed_);
    EXPECT_EQ(a.f_heli_max_height_meters_, b.f_heli_max_height_meters_);
    EXPECT_EQ(a.f_heli_max_terrain_radius_, b.f_heli_max_terrain_radius_);
    EXPECT_EQ(a.f_heli_min_angle_, b.f_heli_min_angle_);
    EXPECT_EQ(a.f_heli_max_angle_, b.f_heli_max_angle_);
    EXPECT_EQ(a.heli_position_.x, b.heli_position_.x);
    EXPECT_EQ(a.heli_position_.z, b.heli_position_.z);
    const PlayerDataTable &p = a.player_data_, &q = b.player_data_;
    EXPECT_EQ(p.sPlayerName, q.sPlayerName);
    EXPECT_EQ(p.vUnlockedItems, q.vUnlockedItems);
    EXPECT_EQ(p.iTotalHightmeters, q.iTotalHightmeters);
    EXPECT_EQ(p.iTotalTimePlayed, q.iTotalTimePlayed);
    EXPECT_EQ(p.iMaxPossibleBonusAssets, q.iMaxPossibleBonusAssets);
    EXPECT_EQ(p.iRacesWon, q.iRacesWon);
    EXPECT_EQ(p.iRacesAvailable, q.iRacesAvailable);
    EXPECT_EQ(p.vRemovedEntities, q.vRemovedEntities);
}

// Builds a record that sets nearly every stored field to something other than its default and that
// the loader still accepts. The refusal cases start from it and spoil a single aspect.
MeshConfigObject filledRecord()
{
    MeshConfigObject c(N);
    c.SetName("Kestrel_2");
    c.SetActorName("jorselect");
    // A position in category 5's list, which receives five items further down, so 0 to 4 are
    // valid.
    c.selected_items_[5] = 3;
    c.selected_mesh_ids_[5] = 52;
    c.selected_mesh_ids_[6] = 1000; // the catalogue's "no set"
    c.selected_items_[N] = 2;       // a dependency list's position; that list is not stored
    // Index 23, the last slot, so that a reader or writer stopping early would be noticed.
    c.selected_mesh_ids_[2 * N - 1] = 7;
    c.run_history_.push_back({Point3D(1, 2, 3), Point3D(4, 5, 6), 1200, 65000});
    c.run_history_.push_back({Point3D(-1, 0, 9), Point3D(2, -8, 1), 0, 10});
    c.SetHeliBase(MilitaryBase);
    c.SetReserved1(-4);
    c.SetReserved2(9);
    // Joins the normal base that a new record already lists.
    c.AddHeliBase(UfoBase);
    c.AddLearnedLesson(3);
    c.AddLearnedLesson(11);
    c.SetFreestyleScore(46000);
    c.IncGlobalBonus();
    c.SetSongRange(2);
    // 127 is the highest of the catalogue's 128 slots; the refusal cases use 128 as the first
    // value beyond it.
    for (int i : {0, 2, 4, 127})
        c.InsertAvailable(1, i);
    for (int i : {1, 3, 5, 8, 9})
        c.InsertAvailable(5, i);
    c.InsertAvailable(N - 1, 7);
    c.available_items_[N + 3] = {99}; // beyond the stored lists: not in the file
    c.SetTrailCounter(41);
    c.SetHeliMaxMovingSpeed(12.5f);
    c.SetHeliMaxHeightMeters(2500);
    c.SetHeliPosition(100, 2000, -300);
    c.AddUnlockedItem(9, 4, "cap_asset");
    c.SetTotalHightmeters(12345);
    c.SetTotalTimePlayed(987654);
    c.SetRacesWon(1);
    c.GetPlayerData().vRemovedEntities = {"bonus_cap", "asset 3"};
    return c;
}

class MeshConfigFileTest : public testing::Test {
  protected:
    qbtest::TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string path = dir.file("Jorry.cfg");
};

TEST_F(MeshConfigFileTest, FreshRecordHasItsDefaultsAndReadsBackEqual)
{
    MeshConfigObject fresh(N);
    // 24 entries: twelve categories and their twelve dependency lists.
    EXPECT_EQ(fresh.selected_items_, std::vector<int32_t>(2 * N, 0));
    EXPECT_EQ(fresh.selected_mesh_ids_, std::vector<int32_t>(2 * N, 0));
    EXPECT_EQ(fresh.available_items_.size(), 2u * N);
    const float params[] = {0, 0, 1, 1, 1, 0, 0, 0};
    ASSERT_EQ(fresh.general_params_.size(), 8u);
    // Parameter ids start at 1 and the array at 0, hence id - 1. Ids 3, 4 and 5 default to 1, the
    // others to 0.
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ(fresh.general_params_.at(static_cast<MeshConfigObject::general_param_id_>(id)), params[id - 1]);
    EXPECT_EQ(fresh.GetName(), "Jorry");
    EXPECT_EQ(fresh.GetPlayerData().sPlayerName, "Jorry");
    EXPECT_EQ(fresh.GetPlayerData().vUnlockedItems.size(), static_cast<size_t>(N));
    EXPECT_EQ(fresh.heli_bases_, std::vector<t_heli_base_>{NormalBase});

    ASSERT_TRUE(saveMeshConfigFile(path, fresh));
    MeshConfigObject read(N);
    // Set before loading, to show that reading a file leaves this field alone instead of resetting
    // it.
    read.SetCourseName("Couloir");
    ASSERT_TRUE(loadMeshConfigFile(path, read));
    expectSameRecord(read, fresh);
    EXPECT_EQ(read.GetCourseName(), "Couloir") << "the course name is not stored";
    MeshConfigObject other(N);
    ASSERT_TRUE(loadMeshConfigFile(path, other));
    EXPECT_EQ(other.GetCourseName(), "NoCoUrSe");
}

TEST_F(MeshConfigFileTest, FilledRecordReadsBackEqualExceptTheUnstoredLists)
{
    const MeshConfigObject filled = filledRecord();
    ASSERT_TRUE(saveMeshConfigFile(path, filled));
    MeshConfigObject read(N);
    ASSERT_TRUE(loadMeshConfigFile(path, read));
    EXPECT_TRUE(read.available_items_[N + 3].empty());
    // The list came back empty because it is not stored. It is filled in by hand so that the full
    // comparison covers everything else.
    read.available_items_[N + 3] = {99};
    expectSameRecord(read, filled);
    EXPECT_EQ(read.GetFreestyleScore(), 46000);
}

// A file from a damaged copy or a later version may carry base camps and parameter ids that have
// no name here; they read back as the numbers they are (undefined behaviour once, flagged by the
// sanitizer build).
TEST_F(MeshConfigFileTest, UnnamedBaseCampsAndParameterIdsReadBackAsTheirNumbers)
{
    MeshConfigObject c(N);
    // The named base camps run from 0 to 3, so 7 has no enumerator, and the file must still return
    // it unchanged.
    c.SetHeliBase(7);
    c.AddHeliBase(static_cast<t_heli_base_>(-2));
    const auto unnamedParam = static_cast<MeshConfigObject::general_param_id_>(40);
    c.SetGeneralParam(unnamedParam, 3.0f);
    ASSERT_TRUE(saveMeshConfigFile(path, c));

    MeshConfigObject read(N);
    ASSERT_TRUE(loadMeshConfigFile(path, read));
    EXPECT_EQ(read.GetHeliBase(), 7);
    // Only the displayed name falls back to the normal base; the number 7 itself is kept.
    EXPECT_EQ(heliBaseName(read.GetHeliBase()), "Normal Base");
    // The default normal base plus the one added with value -2.
    ASSERT_EQ(read.GetHeliBases().size(), 2u);
    EXPECT_EQ(static_cast<int>(read.GetHeliBases().back()), -2);
    EXPECT_EQ(read.GetGeneralParam(unnamedParam), 3.0f);
    // The foreign id 40 must not disturb the parameters that have names.
    EXPECT_EQ(read.GetFreestyleScore(), 0);
}

TEST_F(MeshConfigFileTest, DamagedOrForeignFilesAreRefusedWithALogLineAndTheRecordUntouched)
{
    ASSERT_TRUE(saveMeshConfigFile(path, filledRecord()));
    const std::string good = qbtest::readFile(path);
    MeshConfigObject unsorted = filledRecord();
    // Written straight into the list, because InsertAvailable would sort the items and refuse
    // numbers above 1000.
    unsorted.available_items_[1] = {4, 2};
    MeshConfigObject tooBig = filledRecord();
    tooBig.available_items_[2] = {1001};
    MeshConfigObject badName = filledRecord();
    badName.SetName("../../Media/cal/jorry");
    MeshConfigObject manyRuns = filledRecord();
    manyRuns.run_history_.resize(10001);
    // Written with ten categories but read into a record of twelve, so the two counts disagree.
    MeshConfigObject tenCategories(10);
    // What the configurator would index with: a selection past its list or the catalogue, an
    // item past the catalogue's 128 slots, a mesh set the model does not have.
    auto edited = [](auto change) {
        // Starts from a new good record each time, so the single change made by the caller is the
        // only cause for refusal.
        MeshConfigObject c = filledRecord();
        change(c);
        return c;
    };
    // Category 5 offers five items at positions 0 to 4, which makes 5 the first position past the
    // end.
    const MeshConfigObject selectionPastList = edited([](MeshConfigObject& c) { c.selected_items_[5] = 5; });
    // 3 ^ 64 is 67: one flipped bit gives a number that is still below 128 but far outside the
    // list of five.
    const MeshConfigObject flippedSelection = edited([](MeshConfigObject& c) { c.selected_items_[5] = 3 ^ 64; });
    const MeshConfigObject hugeSelection = edited([](MeshConfigObject& c) { c.selected_items_[5] = 1000000; });
    const MeshConfigObject negativeSelection = edited([](MeshConfigObject& c) { c.selected_items_[3] = -1; });
    // Category 7 has no items. The selection 0 of a new record is accepted there, as the round
    // trip shows, but 50 is not.
    const MeshConfigObject selectionInEmptyList = edited([](MeshConfigObject& c) { c.selected_items_[7] = 50; });
    // The list behind this selection is not in the file, so its length cannot be the limit. The
    // catalogue's 128 slots bound it instead: 2 passes in the good record, 128 does not.
    const MeshConfigObject unstoredSelectionPastCatalogue =
        edited([](MeshConfigObject& c) { c.selected_items_[N] = 128; });
    // The items are in ascending order, so the refusal can come only from 128 and not from the
    // sorting rule.
    const MeshConfigObject itemPastCatalogue = edited([](MeshConfigObject& c) { c.available_items_[4] = {2, 128}; });
    // 128 is refused although the good record passes with 1000, which stands for no set: the valid
    // range has a gap.
    const MeshConfigObject meshSetPastModel = edited([](MeshConfigObject& c) { c.selected_mesh_ids_[5] = 128; });
    // Placed in the last slot, so the check has to cover the dependency half too.
    const MeshConfigObject negativeMeshSet = edited([](MeshConfigObject& c) { c.selected_mesh_ids_[2 * N - 1] = -1; });
    // Floats that reach a conversion to int or the helicopter.
    const float nan = std::nanf("");
    const MeshConfigObject nanCounter =
        edited([&](MeshConfigObject& c) { c.SetGeneralParam(MeshConfigObject::MCO_FREESTYLE_SCORE, -nan); });
    // An int ends at 2147483647, and converting a larger float to int is undefined behaviour, so
    // the value must be stopped while reading.
    const MeshConfigObject hugeCounter =
        edited([](MeshConfigObject& c) { c.SetGeneralParam(MeshConfigObject::MCO_SONG_RANGE, 3e9f); });
    const MeshConfigObject infiniteSpeed =
        edited([](MeshConfigObject& c) { c.SetHeliMaxMovingSpeed(std::numeric_limits<float>::infinity()); });
    const MeshConfigObject nanPosition = edited([&](MeshConfigObject& c) { c.SetHeliPosition(0, nan, 0); });
    // 1e30 is a finite number, so testing for NaN and infinity alone would let it through.
    const MeshConfigObject hugeAngle = edited([](MeshConfigObject& c) { c.SetHeliMinAngle(1e30f); });
    // Spoils the last of two runs, so checking only the first would not be enough.
    const MeshConfigObject nanRun = edited([&](MeshConfigObject& c) { c.run_history_.back().lastPosition_.x = nan; });

    // A case gives either raw bytes or a record. Spoiled records go through the normal save
    // function, which writes them without complaint, so the refusal is left to the loader.
    const struct {
        const char* what;
        std::string bytes;
        const MeshConfigObject* record; // written instead of bytes when set
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), nullptr},
        {"garbage", std::string(400, '\x5a'), nullptr},
        {"empty", "", nullptr},
        {"oversized", std::string((4u << 20) + 1, '\0'), nullptr},
        {"another category count", "", &tenCategories},
        {"unsorted items", "", &unsorted},
        {"item above 1000", "", &tooBig},
        {"a name that is no file name", "", &badName},
        {"too many runs", "", &manyRuns},
        {"selection past its list", "", &selectionPastList},
        {"selection with a flipped bit", "", &flippedSelection},
        {"selection 1000000", "", &hugeSelection},
        {"selection -1", "", &negativeSelection},
        {"selection 50 in an empty list", "", &selectionInEmptyList},
        {"unstored category's selection past the catalogue", "", &unstoredSelectionPastCatalogue},
        {"item past the catalogue's slots", "", &itemPastCatalogue},
        {"mesh set 128", "", &meshSetPastModel},
        {"mesh set -1", "", &negativeMeshSet},
        {"NaN counter", "", &nanCounter},
        {"counter beyond an int", "", &hugeCounter},
        {"infinite helicopter speed", "", &infiniteSpeed},
        {"NaN drop position", "", &nanPosition},
        {"angle 1e30", "", &hugeAngle},
        {"NaN run position", "", &nanRun},
    };
    for (const auto& c : cases) {
        // Asserted, because a file that was not written would leave the previous case's bytes in
        // place and test those again.
        if (c.record)
            ASSERT_TRUE(saveMeshConfigFile(path, *c.record)) << c.what;
        else
            ASSERT_TRUE(qbtest::writeFile(path, c.bytes)) << c.what;
        // The changed name tells an untouched target from one that was reset to its defaults or
        // partly filled.
        MeshConfigObject target(N);
        target.SetName("Untouched");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(loadMeshConfigFile(path, target)) << c.what;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Cannot read data file " + path), std::string::npos) << c.what << ": " << log;
        // Builds the expected state in the same way as the target, so a single field changed by
        // the failed load would show up if it is among those compared.
        expectSameRecord(target, [] {
            MeshConfigObject d(N);
            d.SetName("Untouched");
            return d;
        }());
    }
    MeshConfigObject target(N);
    EXPECT_FALSE(loadMeshConfigFile(dir.file("missing.cfg"), target));
}

TEST_F(MeshConfigFileTest, FailedWriteReportsFalseAndKeepsTheOldFile)
{
    ASSERT_TRUE(saveMeshConfigFile(path, filledRecord()));
    const std::string before = qbtest::readFile(path);
    // The folder does not exist, so the save must report failure instead of creating it.
    EXPECT_FALSE(saveMeshConfigFile(dir.file("missing/Jorry.cfg"), filledRecord()));

    // A file-size limit makes the write fail half way, as a full disk would (works as root too).
    MeshConfigObject big = filledRecord();
    big.run_history_.resize(5000);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Without this the signal would end the test process when the limit is reached; with it, the
    // write returns an error.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Below the size of 5000 runs, so the save fails after some bytes are written. The hard limit
    // is untouched and lets the old value be put back.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept in a variable and checked later, since an assertion here could leave the test process
    // with the small limit.
    const bool wrote = saveMeshConfigFile(path, big);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    // The old content is intact, so a failed save must not have begun by emptying the target file.
    EXPECT_EQ(qbtest::readFile(path), before);
}

TEST(MeshConfigObject, ListAndCounterOperations)
{
    MeshConfigObject c(N);
    // InsertAvailable keeps the list ascending without duplicates and refuses items above 1000.
    const struct {
        std::vector<int32_t> before;
        int item;
        bool accepted;
        std::vector<int32_t> after;
    } inserts[] = {
        {{1, 3, 7}, 5, true, {1, 3, 5, 7}}, {{1, 3, 7}, 3, true, {1, 3, 7}},   {{1, 3, 7}, 1001, false, {1, 3, 7}},
        {{}, 1000, true, {1000}},           {{1, 3, 7}, -1, false, {1, 3, 7}}, {{1, 3, 7}, 9, true, {1, 3, 7, 9}},
    };
    for (const auto& t : inserts) {
        // GetAvailable returns a reference to the stored list, so a case can set its starting
        // state directly.
        c.GetAvailable(4) = t.before;
        // Inserting 3 into {1, 3, 7} counts as accepted although the list stays the same; false is
        // kept for numbers outside 0 to 1000.
        EXPECT_EQ(c.InsertAvailable(4, t.item), t.accepted) << t.item;
        EXPECT_EQ(c.GetAvailable(4), t.after) << t.item;
    }

    // GetUnlockRange: min(available - 1, unlocked + 1); the board reads its range counter.
    c.GetAvailable(5) = {0, 1, 2, 3, 4, 5};
    // Six items are available and none unlocked: min(6 - 1, 0 + 1) = 1.
    EXPECT_EQ(c.GetUnlockRange(5), 1);
    for (int k = 0; k < 4; ++k)
        c.AddUnlockedItem(5, k, "asset");
    // Four items are unlocked now, so both sides give 5: min(6 - 1, 4 + 1).
    EXPECT_EQ(c.GetUnlockRange(5), 5);
    // Category 6 has no items, so min(0 - 1, 0 + 1) is -1, and callers must not use the result as
    // an index unchecked.
    EXPECT_EQ(c.GetUnlockRange(6), -1);
    // The board category takes its range from a counter that starts at 1, and its available list,
    // empty here, plays no part.
    EXPECT_EQ(c.GetUnlockRange(MeshConfigObject::kBoardCategory), 1);
    EXPECT_EQ(c.GetTotalUnlocked(), 4);

    // MakeUniqueName counts 1..999, then 0.
    c.SetName("Wren");
    c.SetTrailCounter(999);
    EXPECT_EQ(c.MakeUniqueName(), "Wren_0");
    // The wrapped counter is stored as well, so the next name continues from 0.
    EXPECT_EQ(c.GetTrailCounter(), 0);
    c.SetTrailCounter(5);
    EXPECT_EQ(c.MakeUniqueName(), "Wren_6");

    // SetBoardRange only within the available boards.
    c.SetBoardRange(0);
    // The counter still holds its default of 1, as a range of 0 needs at least one board.
    EXPECT_EQ(c.GetBoardRange(), 1) << "no board available";
    c.InsertAvailable(1, 0);
    c.SetBoardRange(0);
    EXPECT_EQ(c.GetBoardRange(), 0);
    // A negative range is ignored and the previous value stays, as the next check shows.
    c.SetBoardRange(-1);
    EXPECT_EQ(c.GetBoardRange(), 0);

    // A parameter missing from the map reads 0 (and is created).
    c.general_params_.erase(MeshConfigObject::MCO_SONG_RANGE);
    EXPECT_EQ(c.GetGeneralParam(MeshConfigObject::MCO_SONG_RANGE), 0.0f);
    EXPECT_EQ(c.general_params_.count(MeshConfigObject::MCO_SONG_RANGE), 1u);

    // Returns the value after counting. The counter starts at 1 in a new record, so the first win
    // gives 2.
    EXPECT_EQ(c.IncFreerideWins(), 2);
    EXPECT_EQ(c.IncFreerideLosses(), 2);
    c.AddLearnedLesson(4);
    EXPECT_TRUE(c.IsLessonLearned(4));
    EXPECT_FALSE(c.IsLessonLearned(5));
    testing::internal::CaptureStdout();
    c.AddFreestyleScore(250);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " MCO_FREESTYLE_SCORE 250\n");
    // The selections have 2 * N entries, which makes 2 * N the first index outside. Access is
    // bounds-checked and throws instead of reading past the vector.
    EXPECT_THROW(c.GetSelected(2 * N), std::out_of_range);
}

TEST(MeshConfigObject, BaseCampNames)
{
    // The fifth entry repeats the normal base because 4 is the first number without a camp of its
    // own.
    const char* names[] = {"Normal Base", "Science Base", "Military Base", "Ufo Base", "Normal Base"};
    for (int base = 0; base < 5; ++base)
        EXPECT_EQ(heliBaseName(base), names[base]);
    EXPECT_EQ(heliBaseName(-1), "Normal Base");
}

} // namespace
