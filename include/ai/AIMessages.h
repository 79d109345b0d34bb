#pragma once
// Messages the AI posts.

#include "services/MessageQueue.h"
#include "utils/Math3D.h"

// The alien asks its UFO to take it home: the point above the alien (its position + 100 in y).
// Nothing receives it yet.
class Msg_BringMeHome : public GSMessage {
  public:
    QB_MESSAGE_TYPE(Msg_BringMeHome)
    explicit Msg_BringMeHome(const Point3D& p) : position(p) {}
    Point3D position;
};
