#pragma once
// The editor's messages: the drop tools post them for the next flush of the message queue; the
// editor state, its zoom sub-state and the components built on EditorBase receive them.

#include "services/MessageQueue.h"
#include "utils/Math3D.h"

#include <string>

// The box tool's point under the pointer, every tick in drop mode (number is always 666).
class MsgEBS_BoxSelected : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgEBS_BoxSelected)
    MsgEBS_BoxSelected(float x, float y, float z, int number) : position(x, y, z), number(number) {}
    Point3D position;
    int number;
};

// A buoy of the open race was clicked: where the pointer ray hit it, its race and its number.
class MsgEBS_BuoySelected : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgEBS_BuoySelected)
    MsgEBS_BuoySelected(const Point3D& p, std::string course, int n)
        : position(p), courseName(std::move(course)), number(n)
    {
    }
    Point3D position;
    std::string courseName;
    int number;
};

// A buoy was clicked in open-race mode: its race is to be opened.
class MsgEBS_OpenRace : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgEBS_OpenRace)
    MsgEBS_OpenRace(const Point3D& p, std::string course, int n) : position(p), courseName(std::move(course)), number(n)
    {
    }
    Point3D position;
    std::string courseName;
    int number;
};

// The multi-shape tool's point under the pointer (every tick with a pick).
class MsgEBS_MultiShapeMove : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgEBS_MultiShapeMove)
    explicit MsgEBS_MultiShapeMove(const Point3D& p) : position(p) {}
    Point3D position;
};

// The multi-shape tool dropped at the point (every tick the left button is held).
class MsgEBS_MultiShapeDropped : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgEBS_MultiShapeDropped)
    explicit MsgEBS_MultiShapeDropped(const Point3D& p) : position(p) {}
    Point3D position;
};

// The buoy editing ends; leave true flies the camera back to the editor view.
class MsgEBS_LeaveBuoyManager : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgEBS_LeaveBuoyManager)
    explicit MsgEBS_LeaveBuoyManager(bool leaveFlag) : leave(leaveFlag) {}
    bool leave;
};

// Starts the editor's self-test (nothing in the game posts it).
class MsgUT_Editor : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgUT_Editor)
};
