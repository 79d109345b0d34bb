// The rider configuration file: one binary archive of a MeshConfigObject, written and read through
// the shared archive code (size cap, bounded counts, temporary file and rename), and the checks a
// loaded configuration must pass before it replaces the caller's.

#include "mesh/MeshConfigObject.h"

#include "mesh/CharacterCatalogue.h"
#include "services/ArchiveFile.h"
#include "services/DataDirectory.h"

#include <boost/serialization/list.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cmath>
#include <string>

namespace {

// A configuration with every list at its bound stays far below this.
constexpr std::size_t kMaxConfigFileBytes = 4u << 20;
// Bounds of the lists a file may hold.
constexpr std::size_t kMaxRuns = 10000;
constexpr std::size_t kMaxLessons = 1000;
constexpr std::size_t kMaxHeliBases = 1000;
constexpr std::size_t kMaxParams = 64;
constexpr std::size_t kMaxRemovedEntities = 10000;
constexpr std::size_t kMaxUnlockedPerCategory = 1000;
constexpr std::size_t kMaxTextLength = 256;
// The progress counters are read as int: beyond this they would not convert.
constexpr float kMaxCounter = 1.0e9f;
// The helicopter snapshot copies the game's area limits, whose defaults reach 1.5e6 m (radius)
// and +-10000 (the angles); positions lie well inside the same bound.
constexpr float kMaxSnapshotValue = 1.0e7f;

bool fail(std::string& why, const std::string& what)
{
    why = what;
    return false;
}

// An item is an entry of its catalogue group: the catalogue has no slot beyond these.
bool catalogueItems(const std::vector<int32_t>& list)
{
    for (int32_t item : list)
        if (item < 0 || item >= CharacterCatalogue::kGroupItems)
            return false;
    return true;
}

// A mesh-set id is a set of the model or the catalogue's "none".
bool meshSetId(int32_t id)
{
    return (id >= 0 && id < CharacterCatalogue::kGroupItems) || id == CharacterCatalogue::kNoMeshSet;
}

bool within(float v, float low, float high)
{
    return std::isfinite(v) && v >= low && v <= high;
}

bool snapshotValue(float v)
{
    return within(v, -kMaxSnapshotValue, kMaxSnapshotValue);
}

bool finitePoint(const Point3D& p)
{
    return snapshotValue(p.x) && snapshotValue(p.y) && snapshotValue(p.z);
}

// The configurator reads a selection as an index into its category's list and as an item of the
// catalogue group; the dressing takes the mesh-set ids as sets of the model.
bool checkSelections(const MeshConfigObject& c, size_t n, std::string& why)
{
    for (size_t k = 0; k < n; ++k)
        if (!catalogueItems(c.available_items_[k]))
            return fail(why, "an available item lies beyond the catalogue's slots");
    for (size_t k = 0; k < c.selected_items_.size(); ++k) {
        const int32_t item = c.selected_items_[k];
        if (item < 0 || item >= CharacterCatalogue::kGroupItems)
            return fail(why, "selection " + std::to_string(item) + " of category " + std::to_string(k) +
                                 " lies beyond the catalogue's slots");
        // Only the first N lists are stored; the others are filled again by the game.
        if (k < n) {
            const size_t available = c.available_items_[k].size();
            if (available == 0 ? item != 0 : static_cast<size_t>(item) >= available)
                return fail(why, "selection " + std::to_string(item) + " of category " + std::to_string(k) +
                                     " is not in its list of " + std::to_string(available) + " items");
        }
        if (!meshSetId(c.selected_mesh_ids_[k]))
            return fail(why, "mesh set " + std::to_string(c.selected_mesh_ids_[k]) + " of category " +
                                 std::to_string(k) + " is no set of the model");
    }
    return true;
}

bool checkNumbers(const MeshConfigObject& c, std::string& why)
{
    for (const auto& param : c.general_params_)
        if (!within(param.second, -kMaxCounter, kMaxCounter))
            return fail(why,
                        "counter " + std::to_string(static_cast<int>(param.first)) + " is not a number within +-1e9");
    if (!within(c.f_heli_max_moving_speed_, 0.0f, kMaxSnapshotValue) ||
        !within(c.f_heli_max_height_meters_, -kMaxSnapshotValue, kMaxSnapshotValue) ||
        !within(c.f_heli_max_terrain_radius_, 0.0f, kMaxSnapshotValue) || !snapshotValue(c.f_heli_min_angle_) ||
        !snapshotValue(c.f_heli_max_angle_) || !finitePoint(c.heli_position_))
        return fail(why, "a helicopter value is not finite or out of range");
    for (const freerideRunGameInfo& run : c.run_history_)
        if (!finitePoint(run.startPosition_) || !finitePoint(run.lastPosition_))
            return fail(why, "a run's position is not finite or out of range");
    return true;
}

bool ascendingItems(const std::vector<int32_t>& list)
{
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k] < 0 || list[k] > MeshConfigObject::kMaxItem)
            return false;
        if (k > 0 && list[k] <= list[k - 1])
            return false;
    }
    return true;
}

bool checkConfig(MeshConfigObject& c, std::string& why)
{
    const size_t n = static_cast<size_t>(c.category_count_);
    if (c.selected_items_.size() != 2 * n || c.selected_mesh_ids_.size() != 2 * n)
        return fail(why, "selection tables do not match the category count");
    if (c.available_items_.size() != 2 * n || c.player_data_.vUnlockedItems.size() != n)
        return fail(why, "category lists do not match the category count");
    for (size_t k = 0; k < n; ++k)
        if (!ascendingItems(c.available_items_[k]))
            return fail(why, "available items out of order or range");
    if (!checkSelections(c, n, why) || !checkNumbers(c, why))
        return false;
    for (const auto& list : c.player_data_.vUnlockedItems)
        if (list.size() > kMaxUnlockedPerCategory)
            return fail(why, "too many unlocked items");
    if (c.run_history_.size() > kMaxRuns || c.learned_lessons_.size() > kMaxLessons ||
        c.heli_bases_.size() > kMaxHeliBases || c.general_params_.size() > kMaxParams ||
        c.player_data_.vRemovedEntities.size() > kMaxRemovedEntities)
        return fail(why, "a list is too long");
    if (!isSafeDataName(c.name_))
        return fail(why, "the name is not a usable file name");
    if (c.actor_name_.size() > kMaxTextLength || c.player_data_.sPlayerName.size() > kMaxTextLength)
        return fail(why, "a name is too long");
    for (const std::string& name : c.player_data_.vRemovedEntities)
        if (name.size() > kMaxTextLength)
            return fail(why, "an entity name is too long");
    return true;
}

} // namespace

BOOST_CLASS_VERSION(MeshConfigObject, 1)
BOOST_CLASS_TRACKING(MeshConfigObject, boost::serialization::track_never)
BOOST_CLASS_TRACKING(PlayerDataTable, boost::serialization::track_never)
BOOST_CLASS_TRACKING(freerideRunGameInfo, boost::serialization::track_never)

namespace boost {
namespace serialization {

template <class Archive> void serialize(Archive& ar, freerideRunGameInfo& r, const unsigned int /*version*/)
{
    ar& r.score_& r.runTime_;
    ar& r.startPosition_.x& r.startPosition_.y& r.startPosition_.z;
    ar& r.lastPosition_.x& r.lastPosition_.y& r.lastPosition_.z;
}

template <class Archive> void serialize(Archive& ar, PlayerDataTable& p, const unsigned int /*version*/)
{
    ar& p.sPlayerName& p.vUnlockedItems;
    ar& p.iTotalHightmeters& p.iTotalTimePlayed& p.iMaxPossibleBonusAssets& p.iRacesWon& p.iRacesAvailable;
    ar& p.vRemovedEntities;
}

} // namespace serialization
} // namespace boost

// Field order of the file: names, base camp, reserved values, lessons, counter, selections,
// helicopter snapshot, runs, base camps, counters, the first N available lists, statistics.
// course_name_ and category_count_ are not stored.
template <class Archive> void MeshConfigObject::serialize(Archive& ar, unsigned int /*version*/)
{
    ar& name_& actor_name_& heli_base_& reserved_1_& reserved_2_& learned_lessons_& trail_counter_;
    ar& selected_items_& selected_mesh_ids_;
    ar& f_heli_max_moving_speed_& f_heli_max_height_meters_& f_heli_max_terrain_radius_& f_heli_min_angle_&
        f_heli_max_angle_& heli_position_.x& heli_position_.y& heli_position_.z;
    ar& run_history_& heli_bases_& general_params_;
    for (int c = 0; c < category_count_; ++c)
        ar& available_items_.at(static_cast<size_t>(c));
    ar& player_data_;
}

bool saveMeshConfigFile(std::string path, const MeshConfigObject& config)
{
    return writeArchiveFile(path, config);
}

bool loadMeshConfigFile(std::string path, MeshConfigObject& config)
{
    return readArchiveFile<MeshConfigObject>(path, config, kMaxConfigFileBytes, checkConfig);
}
