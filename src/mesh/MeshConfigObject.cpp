// The rider configuration record: defaults, lists, counters and the diagnostic dump.

#include "mesh/MeshConfigObject.h"

#include "utils/Log.h"

#include "MeshConfigPrivate.h"
#include "data/WorldStructManager.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

// The posable rider whose item names the dump shows.
constexpr const char* kCatalogueEntity = "cconfig0";

struct ParamDefault {
    MeshConfigObject::general_param_id_ id;
    float value;
};
// param() reads an absent id as 0, so the entries set to 1.0f are the ones whose loss would change
// a result.
constexpr ParamDefault kParamDefaults[] = {
    {MeshConfigObject::MCO_FREESTYLE_SCORE, 0.0f},  {MeshConfigObject::MCO_GLOBAL_BONUS, 0.0f},
    {MeshConfigObject::MCO_BOARD_RANGE, 1.0f},      {MeshConfigObject::MCO_FREERIDE_LOSS, 1.0f},
    {MeshConfigObject::MCO_FREERIDE_WIN, 1.0f},     {MeshConfigObject::MCO_HELIBASE_RANGE, 0.0f},
    {MeshConfigObject::MCO_CURRENT_HELIBASE, 0.0f}, {MeshConfigObject::MCO_SONG_RANGE, 0.0f}};

// The highest suffix MakeUniqueName hands out before it starts again at 0.
constexpr int kUniqueNameWrap = 999;

} // namespace

// Any number without a case of its own, negative ones included, is named as the normal base.
std::string heliBaseName(int base)
{
    switch (base) {
    case ScienceBase:
        return "Science Base";
    case MilitaryBase:
        return "Military Base";
    case UfoBase:
        return "Ufo Base";
    default:
        return "Normal Base";
    }
}

// With a count of 3 the selection and item tables end up with 6 entries, so index 3 is valid. The
// list of unlocked items gets exactly 3. A negative count is treated as 0, since the cast to
// size_t would otherwise ask for an enormous table.
MeshConfigObject::MeshConfigObject(int categoryCount) : category_count_(categoryCount)
{
    // Two passes as the tables have always been sized: N entries, then one more per category.
    // The manager addresses category numbers up to N, so index N must exist.
    const size_t n = categoryCount > 0 ? static_cast<size_t>(categoryCount) : 0;
    selected_items_.assign(n, 0);
    selected_mesh_ids_.assign(n, 0);
    available_items_.resize(n);
    for (size_t c = 0; c < n; ++c) {
        selected_items_.push_back(0);
        selected_mesh_ids_.push_back(0);
        available_items_.emplace_back();
    }
    heli_bases_.push_back(NormalBase);
    for (const ParamDefault& p : kParamDefaults)
        general_params_[p.id] = p.value;
    player_data_.sPlayerName = name_;
    player_data_.vUnlockedItems.resize(n);
}

// An id that was never set reads as 0, and a fraction is cut off towards zero.
int MeshConfigObject::param(general_param_id_ id) const
{
    auto it = general_params_.find(id);
    return it == general_params_.end() ? 0 : static_cast<int>(it->second);
}

// Appends without checking order, range or duplicates. InsertAvailable searches the same list by
// bisection, so a category that uses both must receive its appended items in ascending order.
bool MeshConfigObject::AddAvailable(int c, int i)
{
    available_items_.at(c).push_back(i);
    return true;
}

// Keeps the list ascending and free of duplicates: 3 put into {2, 5} gives {2, 3, 5}, and a second
// 3 changes nothing but still returns true. False means only that the item number is out of range.
bool MeshConfigObject::InsertAvailable(int c, int i)
{
    // As unsigned, a negative number becomes very large, so this one comparison refuses both ends.
    if (static_cast<unsigned>(i) > static_cast<unsigned>(kMaxItem))
        return false;
    std::vector<int32_t>& list = available_items_.at(c);
    auto it = std::lower_bound(list.begin(), list.end(), i);
    if (it == list.end() || *it != i)
        list.insert(it, i);
    return true;
}

// Allows one step past what is unlocked, limited to the last position: 10 available and 3 unlocked
// give 4, 10 and 9 give 9. An empty category gives -1. Boards follow their stored range instead.
int MeshConfigObject::GetUnlockRange(int c) const
{
    if (c == kBoardCategory)
        return GetBoardRange();
    const int available = GetNumAvailable(c);
    const int unlocked = GetNumUnlocked(c);
    return std::min(available - 1, unlocked + 1);
}

// Repeated unlocks of an item are kept and counted again by GetTotalUnlocked. c must be below the
// category count, as the constructor adds no extra entries to this table.
void MeshConfigObject::AddUnlockedItem(int c, int i, const std::string& /*assetName*/)
{
    player_data_.vUnlockedItems.at(c).push_back(i);
}

int MeshConfigObject::GetTotalUnlocked() const
{
    int total = 0;
    for (const auto& list : player_data_.vUnlockedItems)
        total += static_cast<int>(list.size());
    return total;
}

void MeshConfigObject::AddFreestyleScore(int points)
{
    setParam(MCO_FREESTYLE_SCORE, GetFreestyleScore() + points);
    logStream(LOG_DEBUG) << " MCO_FREESTYLE_SCORE " << GetFreestyleScore() << std::endl;
}

// A value outside the available boards is ignored and the old range stays. While no boards are
// listed, no value is accepted.
void MeshConfigObject::SetBoardRange(int b)
{
    if (b >= 0 && b < GetNumAvailable(kBoardCategory))
        setParam(MCO_BOARD_RANGE, b);
}

int MeshConfigObject::IncFreerideWins()
{
    setParam(MCO_FREERIDE_WIN, GetFreerideWins() + 1);
    return GetFreerideWins();
}

int MeshConfigObject::IncFreerideLosses()
{
    setParam(MCO_FREERIDE_LOSS, GetFreerideLosses() + 1);
    return GetFreerideLosses();
}

bool MeshConfigObject::IsLessonLearned(int lesson) const
{
    return std::find(learned_lessons_.begin(), learned_lessons_.end(), lesson) != learned_lessons_.end();
}

// The counter moves before it is used and goes from 999 to 0, so names repeat after 1000 calls.
std::string MeshConfigObject::MakeUniqueName()
{
    ++trail_counter_;
    if (trail_counter_ > kUniqueNameWrap)
        trail_counter_ = 0;
    return name_ + "_" + std::to_string(trail_counter_);
}

// The list of names is left as it is, so the same removal can be repeated on another world.
// Without a world nothing happens.
void MeshConfigObject::RemoveCollectedEntities() const
{
    WorldStructManager* world = WorldStructManager::instance();
    if (!world)
        return;
    for (const std::string& name : player_data_.vRemovedEntities)
        world->removeEntityFromWorld(name);
}

// ref keeps the rider alive while its catalogue is read. Without a catalogue the item numbers are
// still printed, only without names and mesh sets. The loop stops at category_count_, so the
// additional entries made by the constructor do not appear.
void MeshConfigObject::Dump() const
{
    meshcfg::CatalogueRef ref(kCatalogueEntity);
    const CharacterCatalogue* catalogue = ref.catalogue;
    std::ostream& out = logStream(LOG_DEBUG);
    for (int i = 0; i < category_count_; ++i) {
        const std::vector<int32_t>& list = available_items_[static_cast<size_t>(i)];
        out << " SI: " << list.size();
        for (int32_t item : list) {
            out << " " << item << "||";
            if (catalogue)
                out << " N: " << catalogue->GetItemName(i, item) << " RID: " << catalogue->GetItemMeshSetId(i, item);
        }
        out << " S: " << selected_items_[static_cast<size_t>(i)]
            << " MID: " << selected_mesh_ids_[static_cast<size_t>(i)] << "\n";
    }
    out << " CURRENT GAME INFO PARAMETERS "
        << " f_heli_max_moving_speed_ " << f_heli_max_moving_speed_ << " f_heli_max_height_meters_ "
        << f_heli_max_height_meters_ << " f_heli_max_terrain_radius_ " << f_heli_max_terrain_radius_
        << " f_heli_min_angle_ " << f_heli_min_angle_ << " f_heli_max_angle_ " << f_heli_max_angle_
        << " heli_position_ : X " << heli_position_.x << " Y : " << heli_position_.y << "Z :" << heli_position_.z
        << "\n";
    const PlayerDataTable& p = player_data_;
    out << " CURRENT PLAYER INFO PARAMETERS "
        << " iMaxPossibleBonusAssets" << p.iMaxPossibleBonusAssets << " iRacesAvailable" << p.iRacesAvailable
        << " iRacesWon" << p.iRacesWon << " iTotalHightmeters" << p.iTotalHightmeters << " iTotalTimePlayed"
        << p.iTotalTimePlayed << " sPlayerName" << p.sPlayerName << "\n";
    out << " MCO_FREESTYLE_SCORE " << param(MCO_FREESTYLE_SCORE) << " MCO Global Bonus " << param(MCO_GLOBAL_BONUS)
        << " MCO_BOARD_RANGE " << param(MCO_BOARD_RANGE) << " MCO_FREERIDE_WIN " << param(MCO_FREERIDE_WIN)
        << " MCO_HELIBASE_RANGE " << param(MCO_HELIBASE_RANGE) << " MCO_CURRENT_HELIBASE "
        << param(MCO_CURRENT_HELIBASE) << " MCO_GLOBAL_BONUS " << param(MCO_GLOBAL_BONUS) << " MCO_FREERIDE_LOSS "
        << param(MCO_FREERIDE_LOSS) << " MCO_SONG_RANGE " << param(MCO_SONG_RANGE) << std::endl;
}
