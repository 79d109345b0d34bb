#pragma once
// One rider configuration: the outfit chosen per outfit category, the items the rider may choose
// from, the progress counters behind the unlocks, the player statistics, the learned tutorial
// lessons, the base camp, a snapshot of the current game's helicopter area and drop point, and
// the finished runs. The configuration manager owns every listed configuration and keeps each in
// its own file "userdata/<name>.cfg" (a binary archive, see saveMeshConfigFile).
//
// Per-category tables are indexed by the category number (index 0 belongs to no category) and
// hold 2N entries for a category count N; only the first N available lists are stored. An index
// outside a table raises std::out_of_range.

#include "utils/Math3D.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

// One finished run.
struct freerideRunGameInfo {
    Point3D startPosition_;
    Point3D lastPosition_;
    int32_t score_ = 0;
    int32_t runTime_ = 0; // milliseconds
};

// Player statistics and the items found in runs.
struct PlayerDataTable {
    std::string sPlayerName;
    std::vector<std::vector<int32_t>> vUnlockedItems; // per category, in the order found
    int32_t iTotalHightmeters = 0;
    int32_t iTotalTimePlayed = 0; // milliseconds
    int32_t iMaxPossibleBonusAssets = 12;
    int32_t iRacesWon = 0;
    int32_t iRacesAvailable = 2;
    std::vector<std::string> vRemovedEntities; // world entities taken out of the world
};

// Base camps; any other number shows as "Normal Base". The fixed underlying type lets the
// record hold any number a configuration file carries: without it only 0..3 would be values
// of the type, and a file's 7 would be undefined behaviour from loading on.
enum t_heli_base_ : std::int32_t { NormalBase = 0, ScienceBase = 1, MilitaryBase = 2, UfoBase = 3 };

// The display name of a base camp ("Normal Base", "Science Base", "Military Base", "Ufo Base").
std::string heliBaseName(int base);

class MeshConfigObject {
  public:
    // Fixed underlying type for the same reason: a file may carry ids beyond these.
    enum general_param_id_ : std::int32_t {
        MCO_FREESTYLE_SCORE = 1,  // accumulated free-style score (unlocks boards)
        MCO_GLOBAL_BONUS = 2,     // bonus icons collected (unlocks songs)
        MCO_BOARD_RANGE = 3,      // highest unlocked board
        MCO_FREERIDE_LOSS = 4,    // free-ride runs lost
        MCO_FREERIDE_WIN = 5,     // free-ride runs won
        MCO_HELIBASE_RANGE = 6,   // highest unlocked base camp
        MCO_CURRENT_HELIBASE = 7, // base camp in use
        MCO_SONG_RANGE = 8        // highest unlocked song
    };
    static constexpr int kBoardCategory = 1;
    // Items above this are refused by InsertAvailable.
    static constexpr int kMaxItem = 1000;

    // Defaults for categoryCount categories (the manager passes 12).
    explicit MeshConfigObject(int categoryCount);

    // ---- selections and lists (category c, item i) ----
    int GetSelected(int c) const { return selected_items_.at(c); }
    int GetSelectedMeshId(int c) const { return selected_mesh_ids_.at(c); }
    int GetNumAvailable(int c) const { return static_cast<int>(available_items_.at(c).size()); }
    std::vector<int32_t>& GetAvailable(int c) { return available_items_.at(c); }
    const std::vector<int32_t>& GetAvailable(int c) const { return available_items_.at(c); }
    // Appends without any check; true.
    bool AddAvailable(int c, int i);
    // Inserts keeping the list ascending without duplicates; false (no change) for i above
    // kMaxItem or negative.
    bool InsertAvailable(int c, int i);
    void ClearAvailable(int c) { available_items_.at(c).clear(); }
    // The highest item selectable: MCO_BOARD_RANGE for the board, else min(available - 1,
    // unlocked + 1).
    int GetUnlockRange(int c) const;
    // Records item i of category c as found (the asset name is not kept).
    void AddUnlockedItem(int c, int i, const std::string& assetName);
    int GetUnlockedItem(int c, int k) const { return player_data_.vUnlockedItems.at(c).at(k); }
    int GetNumUnlocked(int c) const { return static_cast<int>(player_data_.vUnlockedItems.at(c).size()); }
    int GetTotalUnlocked() const;

    // ---- progress counters (read as int, truncated) ----
    int GetFreestyleScore() const { return param(MCO_FREESTYLE_SCORE); }
    void SetFreestyleScore(int v) { setParam(MCO_FREESTYLE_SCORE, v); }
    void ResetFreestyleScore() { setParam(MCO_FREESTYLE_SCORE, 0); }
    // Adds the points and prints " MCO_FREESTYLE_SCORE <value>".
    void AddFreestyleScore(int points);
    int GetGlobalBonus() const { return param(MCO_GLOBAL_BONUS); }
    void IncGlobalBonus() { setParam(MCO_GLOBAL_BONUS, GetGlobalBonus() + 1); }
    int GetBoardRange() const { return param(MCO_BOARD_RANGE); }
    // Only 0 <= b < the number of available boards; otherwise nothing changes.
    void SetBoardRange(int b);
    int GetHelibaseRange() const { return param(MCO_HELIBASE_RANGE); }
    void SetHelibaseRange(int v) { setParam(MCO_HELIBASE_RANGE, v); }
    int GetCurrentHelibase() const { return param(MCO_CURRENT_HELIBASE); }
    void SetCurrentHelibase(int v) { setParam(MCO_CURRENT_HELIBASE, v); }
    int GetSongRange() const { return param(MCO_SONG_RANGE); }
    void SetSongRange(int v) { setParam(MCO_SONG_RANGE, v); }
    int GetFreerideWins() const { return param(MCO_FREERIDE_WIN); }
    int IncFreerideWins(); // the new count
    int GetFreerideLosses() const { return param(MCO_FREERIDE_LOSS); }
    int IncFreerideLosses(); // the new count
    // Reading an id that is not in the map inserts it with 0.
    float GetGeneralParam(general_param_id_ id) { return general_params_[id]; }
    void SetGeneralParam(general_param_id_ id, float v) { general_params_[id] = v; }

    // ---- player statistics ----
    int GetTotalHightmeters() const { return player_data_.iTotalHightmeters; }
    void SetTotalHightmeters(int v) { player_data_.iTotalHightmeters = v; }
    int GetTotalTimePlayed() const { return player_data_.iTotalTimePlayed; }
    void SetTotalTimePlayed(int v) { player_data_.iTotalTimePlayed = v; }
    int GetMaxPossibleBonusAssets() const { return player_data_.iMaxPossibleBonusAssets; }
    void SetMaxPossibleBonusAssets(int v) { player_data_.iMaxPossibleBonusAssets = v; }
    int GetRacesWon() const { return player_data_.iRacesWon; }
    void SetRacesWon(int v) { player_data_.iRacesWon = v; }
    int GetRacesAvailable() const { return player_data_.iRacesAvailable; }
    void SetRacesAvailable(int v) { player_data_.iRacesAvailable = v; }
    PlayerDataTable& GetPlayerData() { return player_data_; }
    const PlayerDataTable& GetPlayerData() const { return player_data_; }

    // ---- other members ----
    std::string GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetActorName() const { return actor_name_; }
    void SetActorName(const std::string& name) { actor_name_ = name; }
    const std::string& GetCourseName() const { return course_name_; }
    void SetCourseName(const std::string& name) { course_name_ = name; }
    int GetCategoryCount() const { return category_count_; }
    int GetHeliBase() const { return heli_base_; }
    void SetHeliBase(int base) { heli_base_ = static_cast<t_heli_base_>(base); }
    void AddHeliBase(t_heli_base_ base) { heli_bases_.push_back(base); }
    const std::vector<t_heli_base_>& GetHeliBases() const { return heli_bases_; }
    int GetReserved1() const { return reserved_1_; }
    void SetReserved1(int v) { reserved_1_ = v; }
    int GetReserved2() const { return reserved_2_; }
    void SetReserved2(int v) { reserved_2_ = v; }
    void AddLearnedLesson(int lesson) { learned_lessons_.push_back(lesson); }
    bool IsLessonLearned(int lesson) const;
    std::list<freerideRunGameInfo>& GetRunHistory() { return run_history_; }
    const std::list<freerideRunGameInfo>& GetRunHistory() const { return run_history_; }

    // Helicopter snapshot of the current game.
    float GetHeliMaxMovingSpeed() const { return f_heli_max_moving_speed_; }
    void SetHeliMaxMovingSpeed(float v) { f_heli_max_moving_speed_ = v; }
    float GetHeliMaxHeightMeters() const { return f_heli_max_height_meters_; }
    void SetHeliMaxHeightMeters(float v) { f_heli_max_height_meters_ = v; }
    float GetHeliMaxTerrainRadius() const { return f_heli_max_terrain_radius_; }
    void SetHeliMaxTerrainRadius(float v) { f_heli_max_terrain_radius_ = v; }
    float GetHeliMinAngle() const { return f_heli_min_angle_; }
    void SetHeliMinAngle(float v) { f_heli_min_angle_ = v; }
    float GetHeliMaxAngle() const { return f_heli_max_angle_; }
    void SetHeliMaxAngle(float v) { f_heli_max_angle_ = v; }
    Point3D GetHeliPosition() const { return heli_position_; }
    void SetHeliPosition(float x, float y, float z) { heli_position_.set(x, y, z); }

    // Adds 1 to the counter (999 wraps to 0) and returns name_ + "_" + counter.
    std::string MakeUniqueName();
    int GetTrailCounter() const { return trail_counter_; }
    void SetTrailCounter(int v) { trail_counter_ = v; }
    // Removes every world entity named in vRemovedEntities from the live world (a name that is
    // not there changes nothing).
    void RemoveCollectedEntities() const;
    // A description on standard output (selections with item names while the entity "cconfig0"
    // exists, the helicopter snapshot, the statistics and the counters).
    void Dump() const;

    // Stored content (friend of the file functions and the archive code).
    template <class Archive> void serialize(Archive& ar, unsigned int version);

    // ---- members (declaration order as stored where stored) ----
    std::vector<int32_t> selected_items_;    // 2N: per category the selected item (list index)
    std::vector<int32_t> selected_mesh_ids_; // 2N: per category the mesh-set id of it
    std::list<freerideRunGameInfo> run_history_;
    t_heli_base_ heli_base_ = NormalBase;
    int32_t reserved_1_ = 0, reserved_2_ = 0;
    std::vector<t_heli_base_> heli_bases_;
    std::vector<int32_t> learned_lessons_;
    std::map<general_param_id_, float> general_params_;
    int32_t category_count_;                            // not stored
    std::vector<std::vector<int32_t>> available_items_; // 2N lists, ascending, items <= 1000
    int32_t trail_counter_ = 0;
    std::string name_ = "Jorry";
    std::string actor_name_ = "rider";
    float f_heli_max_moving_speed_ = 0.0f;
    float f_heli_max_height_meters_ = 200.0f;
    float f_heli_max_terrain_radius_ = 1300.0f;
    float f_heli_min_angle_ = -1.2f;
    float f_heli_max_angle_ = -0.8f;
    Point3D heli_position_;
    std::string course_name_ = "NoCoUrSe"; // not stored
    PlayerDataTable player_data_;

  private:
    int param(general_param_id_ id) const;
    void setParam(general_param_id_ id, int v) { general_params_[id] = static_cast<float>(v); }
};

// Writes the configuration as a binary archive to path (temporary file, then rename). False
// (logged) when the file cannot be written; an older file then stays whole.
bool saveMeshConfigFile(std::string path, const MeshConfigObject& config);
// Reads path into config, which was constructed with the category count the file was written
// with. False (logged, config untouched) when the file is missing, larger than the cap, not a
// configuration archive, written with another category count, or its content fails the checks
// (table sizes, ascending items 0..1000, bounded counts, the name rule for the name).
bool loadMeshConfigFile(std::string path, MeshConfigObject& config);
