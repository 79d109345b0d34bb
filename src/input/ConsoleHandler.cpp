#include "input/ConsoleHandler.h"

#include "input/FrostInputHandler.h"
#include "input/InputServices.h"

namespace {
// The mouse buttons mirrored as controller buttons of the same number.
constexpr int kFirstMirroredButton = SDL_BUTTON_LEFT;
constexpr int kLastMirroredButton = SDL_BUTTON_RIGHT;
} // namespace

ConsoleHandler::ConsoleHandler(InputServices& services) : services_(services)
{
    reset();
}

void ConsoleHandler::onMouseEvent(const SDL_Event& event)
{
    // Asked before the GUI sees the press, which may close the window under the pointer, and at the
    // press's own place: the interface's idea of the pointer may still be where the last frame
    // left it when the move and the press arrive together.
    const bool overGui = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP
                             ? FrostInputHandler::isGuiAt(event.button.x, event.button.y)
                             : FrostInputHandler::isMouseOverGui();
    FrostInputHandler::handleEvent(event);
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        int w = 0, h = 0;
        services_.screenSize(w, h);
        if (w > 0 && h > 0) {
            right_analog_X_axis_ = static_cast<float>(event.motion.x) / static_cast<float>(w);
            right_analog_Y_axis_ = static_cast<float>(event.motion.y) / static_cast<float>(h);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button >= kFirstMirroredButton && event.button.button <= kLastMirroredButton) {
            setButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                pressed_[event.button.button] = true;
                pressedOnGui_[event.button.button] = overGui;
            }
        }
        break;
    default:
        break;
    }
}

bool ConsoleHandler::wasPressed(int btn) const
{
    return btn >= kFirstMirroredButton && btn <= kLastMirroredButton && pressed_[btn];
}

bool ConsoleHandler::isPressedInView(int btn) const
{
    return btn >= kFirstMirroredButton && btn <= kLastMirroredButton && !pressedOnGui_[btn] &&
           (getButton(btn) || pressed_[btn]);
}

void ConsoleHandler::beginEvents()
{
    for (bool& pressed : pressed_)
        pressed = false;
}

void ConsoleHandler::onKeyboardEvent(const SDL_Event& event)
{
    const bool press = event.type == SDL_KEYDOWN && event.key.state == SDL_PRESSED;
    action_ = press && event.key.keysym.sym == SDLK_SPACE;
    FrostInputHandler::handleEvent(event);
    if (!press)
        return;
    // The music keys work whatever window has the focus.
    switch (event.key.keysym.sym) {
    case SDLK_KP0:
        services_.music(InputServices::Music::Stop);
        break;
    case SDLK_KP4:
        services_.music(InputServices::Music::Previous);
        break;
    case SDLK_KP5:
        services_.music(InputServices::Music::Play);
        break;
    case SDLK_KP6:
        services_.music(InputServices::Music::Next);
        break;
    default:
        break;
    }
}
