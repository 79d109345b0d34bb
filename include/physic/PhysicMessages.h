#pragma once
// Game messages posted by the physic models for the next flush of the hub's message queue.

#include "services/MessageQueue.h"
#include "utils/Math3D.h"

class AbstractEntity;

// Something is inside the alien's trigger sphere (one per physics step); position: the trigger
// owner's position. Nothing reacts to it yet.
class MsgFR_AlienTriggered : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgFR_AlienTriggered)
    explicit MsgFR_AlienTriggered(const Point3D& p) : position(p) {}
    Point3D position;
};

// The rider's board entered a base-camp trigger; base: the base variant 1 to 4.
class MsgFR_BasisTriggered : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgFR_BasisTriggered)
    MsgFR_BasisTriggered(const Point3D& p, int b) : position(p), base(b) {}
    Point3D position;
    int base;
};

// The rider's board passed a start gate / a finish gate. The entities are not counted.
class MsgBuoy_RiderPassedByStartBuoy : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgBuoy_RiderPassedByStartBuoy)
    MsgBuoy_RiderPassedByStartBuoy(AbstractEntity* b, AbstractEntity* r) : buoy(b), rider(r) {}
    AbstractEntity* buoy;
    AbstractEntity* rider;
};

class MsgBuoy_RiderPassedByFinishLineBuoy : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgBuoy_RiderPassedByFinishLineBuoy)
    MsgBuoy_RiderPassedByFinishLineBuoy(AbstractEntity* b, AbstractEntity* r) : buoy(b), rider(r) {}
    AbstractEntity* buoy;
    AbstractEntity* rider;
};

// The rider (board, a ragdoll part or a hand) is inside a tree's trigger capsule; at most one per
// physics step. The free-ride run adds the update interval to its tree-contact time for each.
class MsgTree_TreeHitRider : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgTree_TreeHitRider)
};

// Posts a message (reference count 0) to the hub's queue for the next flush.
void postPhysicMessage(GSMessage* message);
