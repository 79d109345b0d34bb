#pragma once
// The field-less messages the in-game screens post for the game-flow states (next flush of the
// engine's message queue). A screen never changes the game state itself.

#include "services/MessageQueue.h"

// Run-end question: ride again from the drop point, call the helicopter, go on riding.
class MsgSDP_FreerideRestartRun : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgSDP_FreerideRestartRun)
};
class MsgSDP_FreerideCallForPickup : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgSDP_FreerideCallForPickup)
};
class MsgSDP_FreerideContinueRun : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgSDP_FreerideContinueRun)
};

// Drop-point choice: fly to the chosen point, accept or reject it at the hovering point.
class MsgSDP_FlytoDropPt : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgSDP_FlytoDropPt)
};
class MsgSDP_AcceptDropPt : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgSDP_AcceptDropPt)
};
class MsgSDP_RejectDropPt : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgSDP_RejectDropPt)
};

// End of a run and pick-up: submit the run, enter the helicopter base.
class MsgFR_FreerideSubmitRun : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgFR_FreerideSubmitRun)
};
class MsgSDP_FreerideEnterHeliBase : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgSDP_FreerideEnterHeliBase)
};

// Progress report: skip the helicopter's lift-off.
class MsgSDP_SkipHeliLiftOff : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgSDP_SkipHeliLiftOff)
};
