/*
 * Turns mouse and key input into the camera controller's axes and buttons. Mouse events write the
 * right axis pair and buttons 1 and 3 as they arrive. The tick then pulls both pairs back towards
 * zero and lets four held keys push the left pair, so the axes fade only while it is called.
 */
#include "input/CameraControlHandler.h"

#include "input/InputEngine.h"

namespace {
// A decay step is dt * decay * 0.0125: at 16 ms the right axes lose 0.1 and the left 0.02. The
// limit is applied first, so a right axis of 80 becomes 50, then 49.9.
constexpr float kRightLimit = 50.0f, kRightDeadZone = 1.0f, kRightDecay = 0.5f;
constexpr float kLeftLimit = 2.0f, kLeftDeadZone = 0.005f, kLeftDecay = 0.1f;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;

// A null table or a code beyond its end counts as not held. Codes must not be negative.
bool held(const uint8_t* keys, int count, int code)
{
    return keys && code < count && keys[code] != 0;
}
} // namespace

void CameraControlHandler::onMouseEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // Replaces the old value: motions of 5 and then 3 before a tick leave 3, not 8.
        right_analog_X_axis_ = event.motion.xrel;
        right_analog_Y_axis_ = event.motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // One press per physical press: a camera that clears the button while it is held does
        // not see it again until the button has been released.
        if (event.button.button == SDL_BUTTON_LEFT && leftPressAllowed_) {
            setButton(kLeftButton, true);
            leftPressAllowed_ = false;
        } else if (event.button.button == SDL_BUTTON_RIGHT && rightPressAllowed_) {
            setButton(kRightButton, true);
            rightPressAllowed_ = false;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            setButton(kLeftButton, false);
            leftPressAllowed_ = true;
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            setButton(kRightButton, false);
            rightPressAllowed_ = true;
        }
        break;
    default:
        break;
    }
}

bool CameraControlHandler::tick(int dt, const uint8_t* liveKeys, int count)
{
    InputEngine::decayAxes(right_analog_X_axis_, right_analog_Y_axis_, kRightLimit, kRightDeadZone, kRightDecay,
                           kRightDecay, dt);
    // Decay comes before the key nudges, so a nudge keeps its full size this tick and meets the
    // limit only at the next.
    InputEngine::decayAxes(left_analog_X_axis_, left_analog_Y_axis_, kLeftLimit, kLeftDeadZone, kLeftDecay, kLeftDecay,
                           dt);
    // Per tick, not scaled by the interval.
    if (held(liveKeys, count, SDLK_d))
        left_analog_X_axis_ -= kKeyNudge;
    if (held(liveKeys, count, SDLK_g))
        left_analog_X_axis_ += kKeyNudge;
    if (held(liveKeys, count, SDLK_r))
        left_analog_Y_axis_ += kKeyNudge;
    if (held(liveKeys, count, SDLK_f))
        left_analog_Y_axis_ -= kKeyNudge;
    return true;
}
