#pragma once
// The player chose a challenge course as the drop point (clicked its start buoy while scouting,
// or picked it in the challenge browser): the course, the drop point on the ground and the
// helicopter's heading there (radians). Posted for the next delivery of the message queue.

#include "services/MessageQueue.h"
#include "utils/Math3D.h"

#include <string>

class MsgSDP_DropPointSelected_Challenge : public GSMessage {
  public:
    MsgSDP_DropPointSelected_Challenge(std::string course, const Point3D& point, float heading)
        : courseName(std::move(course)), dropPoint(point), heading(heading)
    {
    }
    QB_MESSAGE_TYPE(MsgSDP_DropPointSelected_Challenge)

    std::string courseName;
    Point3D dropPoint;
    float heading;
};
