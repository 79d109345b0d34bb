#pragma once
// The free and editor cameras' input: raw mouse deltas in the right stick, the left and right
// buttons as controller buttons 1 and 3 (one press per physical press, even when a camera clears
// the button while it is held), and the keys d, g, r, f nudging the left stick each tick. The
// camera manager reads this controller and switches the handler on and off.

#include "input/AbstractController.h"
#include "input/AbstractInputHandler.h"

class CameraControlHandler : public AbstractInputHandler, public AbstractController {
  public:
    static constexpr float kKeyNudge = 0.011f;

    void onMouseEvent(const SDL_Event& event) override;
    // Every tick, enabled or not: decays both sticks (dt in ms), then the nudge keys from the
    // live key state (count valid entries).
    bool tick(int dt, const uint8_t* liveKeys, int count);

  private:
    bool leftPressAllowed_ = true;
    bool rightPressAllowed_ = true;
};
