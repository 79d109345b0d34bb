#pragma once
// One course in memory: the course record plus its link to the running world, its limits, its
// file list and the rider track loaded for it. It places and removes its buoys and bonuses,
// writes and reads its file, checks that a read course belongs to the selected world, and
// derives what depends on the course type.

#include "data/CourseStruct.h"
#include "utils/Math3D.h"

#include <memory>
#include <string>
#include <vector>

class WorldManager;

// The course files of a folder.
class CourseFileList {
  public:
    std::vector<std::string>& getFileNames() { return fileNames_; }
    // Stores dir completed against the working directory; whether it exists.
    bool setDirectory(const std::string& dir);
    const std::string& getDirectory() const { return directory_; }
    // Lists the ".qbc" files (not folders) of dir, in listing order.
    void listCourseFiles(const std::string& dir);

  private:
    std::string directory_;
    std::vector<std::string> fileNames_;
};

// The terrain's store of rider tracks as courses use it; the terrain installs it.
class RiderTrackStore {
  public:
    virtual ~RiderTrackStore() = default;
    // Loads the track file; its id, or -1 when nothing was loaded (nothing is kept then).
    virtual int loadTrack(const std::string& path) = 0;
    // Ends the track of that id (nothing when there is none).
    virtual void releaseTrack(int id) = 0;
};
void setRiderTrackStore(RiderTrackStore* store);
// The installed store (null when none).
RiderTrackStore* getRiderTrackStore();

class Course : public CourseStruct {
  public:
    Course();
    // Prints "DELETE COURSE". The course's entities stay in the world.
    ~Course();
    Course(const Course&) = delete;
    Course& operator=(const Course&) = delete;
    // Copies the record (as received from the online service) into this course.
    void assignRecord(const CourseStruct& record) { CourseStruct::operator=(record); }

    // Names the course, gives it an id and a world, and connects its managers.
    void setup(WorldManager* world, const std::string& name, int id);
    void setWorldManager(WorldManager* world) { worldManager_ = world; }
    WorldManager* getWorldManager() const { return worldManager_; }
    void setFileName(const std::string& name) { fileName_ = name; }
    const std::string& getFileName() const { return fileName_; }
    CourseFileList& getFileList() { return *fileList_; }

    bool isPublic() const { return public_flag == 1; }
    void setPublic() { public_flag = 1; }
    void setPrivate() { public_flag = 0; }
    bool isFromServer() const { return from_server; }
    void setFromServer() { from_server = true; }
    void clearFromServer() { from_server = false; }
    // The lower 32 bits of birth_day.
    int getBirthDay() const { return static_cast<int>(static_cast<std::uint32_t>(birth_day)); }
    int getCourseType() const { return course_type; }
    void setCourseType(int type) { course_type = type; }
    std::string getCourseTypeName() const;
    // 1 free race, 2 buoy race, 3 trick style, 4 free ride.
    int getChallengeCategory() const;
    void getBeamColour(float& red, float& green, float& blue, float& intensity) const;
    int getMaxBuoys() const { return maxBuoys_; }
    int getMaxBonuses() const { return maxBonuses_; }
    int getTrackId() const { return trackId_; }

    // ---- buoys ----
    Matrix4 getBuoyMatrix(int i) const { return buoys.getBuoyMatrix(i); }
    void storeBuoy(int i);
    void placeBuoy(int i);
    void placeAllBuoys();
    void storeBuoysAfterFirst();
    void refreshBuoyRange(int first, int last);
    bool addBuoy(Matrix4 transform, float heading);
    // Whether a buoy may go at transform: fewer than the maximum, and below the last buoy + 1
    // and less than 60 units from it (the last buoy's stored position when its entity is not in
    // the world).
    bool canAddBuoy(const Matrix4& transform) const;
    bool removeBuoy(int i);
    bool removeAllBuoys();
    void linkBuoys();
    void enableBeams(int i);
    void disableBeams(int i);

    // ---- bonuses ----
    bool addBonus(Matrix4 transform);
    void takeBonusOff(int i) { bonuses.removeFromWorld(i); }
    void placeAllBonuses();

    // ---- the world ----
    void addToWorld();
    // Everything but the start buoy leaves the world.
    void removeFromWorld();
    // Renames the course and its entities; afterwards only buoy 0 is in the world.
    void rename(const std::string& name);

    // ---- highscores ----
    void clearHighscores() { highscores.clear(); }
    HighscoreManager& getHighscoreManager() { return highscores; }
    // The entry's index, -1 refused (or a course type outside 0..7), -3 missing points.
    int insertHighscore(const std::string& name, int millisec, int points);

    // ---- files ----
    // Reads the buoys back from the world, raises rev_num, stamps the selected world, writes.
    bool write();
    // Reads the file and checks it belongs to the selected world; false otherwise.
    bool read(const std::string& fileName);
    void dump() const;

    // ---- rider track ----
    void loadTrack();
    void releaseTrack();

  private:
    std::unique_ptr<CourseFileList> fileList_;
    WorldManager* worldManager_ = nullptr;
    int maxBuoys_ = 10;
    int maxBonuses_ = 10;
    std::string fileName_ = "default.qbc";
    int trackId_ = -1;
};
