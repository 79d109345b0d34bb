// The rider configuration file: one binary archive of a MeshConfigObject, written and read through
// the shared archive code (size cap, bounded counts, temporary file and rename), and the checks a
// loaded configuration must pass before it replaces the caller's.

#include "mesh/MeshConfigObject.h"

#include "data/ArchiveFile.h"
#include "data/DataDirectory.h"

#include <boost/serialization/list.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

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

bool fail(std::string& why, const std::string& what)
{
    why = what;
    return false;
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
