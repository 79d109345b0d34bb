#pragma once
// What the scout asks about a screen point and the drop request it posts. The scout judges
// every pointer position and click through a DropPointProbe; in the running game the probe is
// the drop-zone marker ("SelectPoint"), which casts the pick rays from the last frame's camera.

#include "services/MessageQueue.h"
#include "utils/Math3D.h"

#include <memory>
#include <string>

class SelectpointEntity;

// The request to drop at a free-ride point, posted for the next flush.
class MsgSDPEntity_DropPointSelected_Freeride : public GSMessage {
  public:
    MsgSDPEntity_DropPointSelected_Freeride(const Point3D& position, float heading)
        : position(position), heading(heading)
    {
    }
    QB_MESSAGE_TYPE(MsgSDPEntity_DropPointSelected_Freeride)

    Point3D position;
    float heading;
};

// Everything the point tests answer for one screen point.
struct DropPointPick {
    bool hit = false;     // the ray met the terrain
    Point3D point;        // P, (0, 0, 0) without a hit
    float slope = 0.0f;   // whole degrees
    float heading = 0.0f; // of the fall line at P
    int zone = 2;         // 0 too near, 1 droppable distance, 2 too far (or no hit)
    bool slopeDroppable = false;
    bool rocky = false; // more rock under the board than a rider rides on: no drop zone
    bool onHeli = false;
    float difficulty = 0.0f; // 0 easy .. 1 hard
    std::string label;       // the terrain's difficulty label
    bool inside = false;     // inside the playable square (false without a hit)
    bool belowCeiling = false;
    bool challenge = false; // on a buoy of a local course
    std::string challengeText;
};

class DropPointProbe {
  public:
    virtual ~DropPointProbe() = default;
    // Runs every point test for (x, y), fractions of the screen from the top left.
    virtual DropPointPick pick(float x, float y) = 0;
    virtual void showMarker(const Point3D& at, float r, float g, float b) = 0;
    virtual void hideMarker() = 0;
    // "Freeride Drop Zone" over the point, or gone.
    virtual void showTargetLabel(const Point3D& at) = 0;
    virtual void hideTargetLabel() = 0;
    // Posts the challenge drop request for the course under (x, y).
    virtual void postChallenge(float x, float y) = 0;
};

// The probe over the marker entity, which must outlive it.
std::unique_ptr<DropPointProbe> makeMarkerProbe(SelectpointEntity& marker);

// The drop-zone panel's third line: "<trunc(y)> meter / <slope> degrees".
std::string dropHeightText(const Point3D& point, float slope);
// The fly-to question's position: "GPS x/y/z " in whole units.
std::string gpsText(const Point3D& point);
