#pragma once
// The mouse while the player looks out of or steers from the helicopter. It moves nothing
// itself: it accumulates mouse motion in its right stick, switches the game cursor and posts
// the messages below for the game states (delivered at the next flush).

#include "input/AbstractController.h"
#include "input/AbstractInputHandler.h"
#include "services/MessageQueue.h"

class InputServices;

// Left press at (x, y) as fractions of the screen (0..1 from the top left).
class MsgHeliControl_LeftClickAt2D : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgHeliControl_LeftClickAt2D)
    MsgHeliControl_LeftClickAt2D(float x, float y) : x(x), y(y) {}
    float x, y;
};
class MsgHeliControl_RightClick : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgHeliControl_RightClick)
};
// Motion in pixels while the right button alone is held.
class MsgHeliControl_RightClickDrag2D : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgHeliControl_RightClickDrag2D)
    MsgHeliControl_RightClickDrag2D(float x, float y) : x(x), y(y) {}
    float x, y;
};
// Motion in pixels in any other button state.
class MsgHeliControl_Drag2D : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgHeliControl_Drag2D)
    MsgHeliControl_Drag2D(float x, float y) : x(x), y(y) {}
    float x, y;
};
// The pointer position as fractions of the screen.
class MsgHeliControl_MouseCursorAt2D : public GSMessage {
  public:
    QB_MESSAGE_TYPE(MsgHeliControl_MouseCursorAt2D)
    MsgHeliControl_MouseCursorAt2D(float x, float y) : x(x), y(y) {}
    float x, y;
};

class HeliControlHandler : public AbstractInputHandler, public AbstractController {
  public:
    explicit HeliControlHandler(InputServices& services);
    // Nothing while the controller is replaying.
    void onMouseEvent(const SDL_Event& event) override;

  private:
    InputServices& services_;
};
