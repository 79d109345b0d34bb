/*
 * Translates mouse input into helicopter control messages for the services to deliver, and sums
 * the relative motion in the right axes until the next button press. What a motion sends depends
 * on which buttons are held. The system cursor is hidden from a right press until its release.
 * During a replay all mouse events are ignored.
 */
#include "input/HeliControlHandler.h"

#include "input/InputServices.h"
#include "utils/Log.h"

#include <cstdio>

namespace {
// Button masks of a motion event: the right button alone, and left with middle.
constexpr Uint8 kRightAlone = SDL_BUTTON(SDL_BUTTON_RIGHT);
// The masks are compared with the whole button state, so right held together with left is not a
// right drag.
constexpr Uint8 kLeftAndMiddle = SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_MIDDLE);
} // namespace

HeliControlHandler::HeliControlHandler(InputServices& services) : services_(services)
{
    reset();
    setRecording(false);
    setReplaying(false);
}

void HeliControlHandler::onMouseEvent(const SDL_Event& event)
{
    if (isReplaying())
        return;
    int w = 0, h = 0;
    services_.screenSize(w, h);
    // A size of 1 stands in for an unknown one and avoids a division by zero. With a width of 800,
    // x = 400 is sent as 0.5.
    const float width = w > 0 ? static_cast<float>(w) : 1.0f;
    const float height = h > 0 ? static_cast<float>(h) : 1.0f;
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        const SDL_MouseMotionEvent& m = event.motion;
        right_analog_X_axis_ += m.xrel;
        right_analog_Y_axis_ += m.yrel;
        if (m.state == kRightAlone) {
            logMessage(LOG_TRACE, "holding down LMB2..%d %d", m.xrel, m.yrel);
            services_.postMessage(new MsgHeliControl_RightClickDrag2D(m.xrel, m.yrel));
            services_.setCursor(InputServices::kCursorNone);
        } else {
            // Dragging with left and middle sends the relative motion but no cursor position.
            if (m.state != kLeftAndMiddle)
                services_.postMessage(new MsgHeliControl_MouseCursorAt2D(m.x / width, m.y / height));
            services_.postMessage(new MsgHeliControl_Drag2D(m.xrel, m.yrel));
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        // Every button restarts the sum, wheel steps included, as SDL reports those as buttons
        // too.
        right_analog_X_axis_ = right_analog_Y_axis_ = 0.0f;
        if (event.button.button == SDL_BUTTON_RIGHT) {
            services_.setCursor(InputServices::kCursorNone);
            services_.postMessage(new MsgHeliControl_RightClick);
        } else if (event.button.button == SDL_BUTTON_LEFT) {
            services_.postMessage(new MsgHeliControl_LeftClickAt2D(event.button.x / width, event.button.y / height));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_RIGHT)
            services_.setCursor(InputServices::kCursorArrow);
        break;
    default:
        break;
    }
}
