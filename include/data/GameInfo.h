#pragma once
// The records the game's states share: GameInfo is the base of the run records (the run-wide
// CurrentGameInfo of the "Game" state and the record of one free-ride run).

#include "utils/Math3D.h"
#include "utils/Milliseconds.h"
#include "utils/Referenced.h"

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

class GameInfo : public Referenced {
  public:
    // True when the object's dynamic type is exactly type.
    virtual bool isType(const std::type_info& type) const = 0;
};

// One finished run as the game keeps it: the first fields of the run's record.
struct FinishedRun {
    Point3D startPosition;
    Point3D lastPosition;
    int score = 0;
    int runTime = 0; // milliseconds
};

// The record of one entry of the "Game" state; every entry makes a new one.
class CurrentGameInfo : public GameInfo {
  public:
    bool isType(const std::type_info& type) const override { return type == typeid(CurrentGameInfo); }

    // The free-ride run appends one when a run is resumed.
    std::vector<FinishedRun> finishedRuns_;
    // The rider's board trail id of the current run.
    int riderRunValue_ = -1;
    // Nothing in the game sets it; the insertion triggers the UFO only while it is set.
    bool ufoAppeared_ = false;
    bool ufoTriggeredAtInsertion_ = false;
    // Where the chosen drop point lies and the helicopter's heading there.
    Point3D dropPosition_{-842.0f, 5.0f, 575.0f};
    float dropHeading_ = 0.0f;
    // The playing area (no decision of the game depends on them): a ceiling, a radius around the
    // vertical axis through the origin, and bounds of asin(x / sqrt(x^2 + z^2)) in radians.
    float areaCeiling_ = 300000.0f;
    float areaRadius_ = 1500000.0f;
    float areaMinAngle_ = -10000.86f;
    float areaMaxAngle_ = 10000.3f;
};

// The record of one free-ride run. "FreeRide" makes one per entry and hangs it on the rider;
// the insertion gives it its start values and the riding state updates it every tick.
class FreerideGameInfo : public GameInfo {
  public:
    bool isType(const std::type_info& type) const override { return type == typeid(FreerideGameInfo); }

    // x and z of the start transform, y = terrain height + 3; set at the release.
    Point3D startPosition_{0.0f, 0.0f, 0.0f};
    // The rider's position, every tick of riding.
    Point3D lastPosition_{0.0f, 0.0f, 0.0f};
    int score_ = 0;
    // Milliseconds of riding; -1 until the rider is released.
    int runTime_ = -1;
    // The helicopter at the drop point, the rider in its door, the rider at the release.
    Matrix4 dropTransform_;
    Matrix4 doorTransform_;
    Matrix4 startTransform_;
    // The chosen challenge course's record in whole height metres; -1 in free ride.
    int courseHeightDiff_ = -1;

    std::string getBestPlayerName() const { return bestPlayerName_; }
    std::string getCourseName() const { return courseName_; }
    void setBestPlayerName(std::string name) { bestPlayerName_ = std::move(name); }
    void setCourseName(std::string name) { courseName_ = std::move(name); }
    // The summary the game keeps of a finished run.
    FinishedRun summary() const { return FinishedRun{startPosition_, lastPosition_, score_, runTime_}; }

  private:
    std::string bestPlayerName_;
    std::string courseName_;
};
