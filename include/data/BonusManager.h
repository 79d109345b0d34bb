#pragma once
// The bonuses of one course: the list of bonus records, their entity names (built from the
// course name and the index) and their entities in the running world. Only the list is
// archived, and of each record only its position.

#include "data/BuoyStruct.h"
#include "utils/Math3D.h"

#include <boost/serialization/vector.hpp>

#include <string>
#include <vector>

class WorldManager;

class BonusManager {
  public:
    BonusManager() = default;
    ~BonusManager() { world_ = nullptr; }
    BonusManager(const BonusManager&) = default;
    BonusManager& operator=(const BonusManager&) = default;

    void setWorldManager(WorldManager* world) { world_ = world; }
    WorldManager* getWorldManager() const { return world_; }
    int getNumBonuses() const { return static_cast<int>(bonuses_.size()); }
    // Stores the course name and renames every record "bonus" + name + index (entities
    // already in the world keep their names).
    void setCourseName(const std::string& name);
    const std::string& getCourseName() const { return courseName_; }
    BonusStruct& getBonus(int i) { return bonuses_.at(static_cast<std::size_t>(i)); }
    const BonusStruct& getBonus(int i) const { return bonuses_.at(static_cast<std::size_t>(i)); }
    const std::vector<BonusStruct>& getBonuses() const { return bonuses_; }

    // Without a world: false, nothing added. Otherwise appends a record at the position cut
    // toward zero to whole units, named "bonus" + course name + n, not placed. No entity.
    bool addBonusAt(float x, float y, float z);

    // ---- the world (through recordWorld()); an index outside the list is std::out_of_range ----
    // addBonusAt with the translation of transform (elements 12, 13, 14).
    bool addBonus(Matrix4 transform);
    // With a world: creates / removes bonus i's entity ("Bonus", render order 7, created with
    // "type" 2 and "pattern" 0).
    void addToWorld(int i);
    void removeFromWorld(int i);
    void createBonusEntity(int i);
    void removeBonusEntity(int i);

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/) { ar& bonuses_; }

  private:
    WorldManager* world_ = nullptr;
    std::vector<BonusStruct> bonuses_;
    std::string courseName_ = "default";
};
