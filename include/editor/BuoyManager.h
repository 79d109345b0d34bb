#pragma once
// The buoys of one course: the ordered list of buoy records, their entity names (built from the
// course name and the index), their entities in the running world, and the label window that
// floats over the first buoy. Only the list is archived.

#include "editor/BuoyStruct.h"
#include "editor/CourseLabel.h"

#include <boost/serialization/vector.hpp>

#include <memory>
#include <string>
#include <vector>

class WorldManager;

class BuoyManager {
  public:
    BuoyManager();
    ~BuoyManager();
    // Copies take the list, names, counters, label text and world link, never the label window:
    // the window is owned by exactly one manager. Assignment keeps the target's own window.
    BuoyManager(const BuoyManager& other);
    BuoyManager& operator=(const BuoyManager& other);

    void setWorldManager(WorldManager* world) { world_ = world; }
    WorldManager* getWorldManager() const { return world_; }
    void setBuoyCount(int n) { buoyCount_ = n; }
    int getBuoyCount() const { return buoyCount_; }
    // Stores the course name and renames every record "buoy" + name + index (entities already
    // in the world keep their names).
    void setCourseName(const std::string& name);
    const std::string& getCourseName() const { return courseName_; }
    int getNumBuoys() const { return static_cast<int>(buoys_.size()); }
    // Copy of buoy i's entity name (std::out_of_range outside the list).
    std::string getBuoyName(int i) const { return buoys_.at(static_cast<std::size_t>(i)).entity_name; }
    BuoyStruct& getBuoy(int i) { return buoys_.at(static_cast<std::size_t>(i)); }
    const BuoyStruct& getBuoy(int i) const { return buoys_.at(static_cast<std::size_t>(i)); }
    const std::vector<BuoyStruct>& getBuoys() const { return buoys_; }

    // Appends a record at (x, y, z) with a heading, named "buoy" + course name + n (n = the
    // count before), not placed; raises the buoy count. Creates no entity. Returns true.
    bool addBuoyAt(float x, float y, float z, float heading);
    // Erases record i (std::out_of_range outside the list); its entity is not touched.
    void eraseBuoy(int i);

    // The label window: created once per manager (when a label factory is installed).
    void createLabelWindow(int challengeCategory);
    void setLabelText(const std::string& text);
    const std::string& getLabelText() const { return labelText_; }
    bool isLabelVisible() const { return label_ && label_->isVisible(); }
    CourseLabel* getLabel() const { return label_.get(); }

    template <class Archive> void serialize(Archive& ar, const unsigned int /*version*/) { ar& buoys_; }

  private:
    std::vector<BuoyStruct> buoys_;
    std::string courseName_ = "course_name_";
    int buoyCount_ = 0;
    bool labelCreated_ = false;
    std::unique_ptr<CourseLabel> label_;
    std::string labelText_;
    WorldManager* world_ = nullptr;
};
