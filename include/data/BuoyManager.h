#pragma once
// The buoys of one course: the ordered list of buoy records, their entity names (built from the
// course name and the index), their entities in the running world, and the label window that
// floats over the first buoy. Only the list is archived.

#include "data/BuoyStruct.h"
#include "data/CourseLabel.h"
#include "utils/Math3D.h"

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

    // ---- the world (through recordWorld()); an index outside the list is std::out_of_range ----
    // addBuoyAt with the translation of transform (elements 12, 13, 14).
    bool addBuoy(Matrix4 transform, float heading);
    // Takes buoy i's entity out of the world, then erases its record.
    void removeBuoy(int i);
    // With a world: creates / removes buoy i's entity (and, for buoy 0, its HUD entity).
    void addToWorld(int i);
    void removeFromWorld(int i);
    void createBuoyEntity(int i);
    void removeBuoyEntity(int i);
    // Copies the heading and position of buoy i's entity (moved in the editor) into its record
    // and clears its race line; nothing when the entity is not found.
    void readBuoyFromEntity(int i);
    // The entity's translation matrix when placed and found; otherwise the identity with the
    // stored position.
    Matrix4 getBuoyMatrix(int i) const;
    void switchBeam(int i, bool on, float red, float green, float blue, float alpha);
    // Lets buoy i lay its race line from its predecessor.
    void buildTrack(int i);
    // Shows or hides the label of the first buoy.
    void enableHud(bool on);
    // Buoy i's HUD entity name (its entity name + "_hud").
    std::string getHudName(int i) const { return getBuoyName(i) + "_hud"; }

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
