/*
 * Passes SDL events on to the GUI's window manager and hands its answer back to the caller. The
 * GUI must be initialised first, since that switches on the character translation by which a key
 * press is sent either as a character or as a key code. Two hit tests tell callers whether a
 * window lies under the pointer or at a given point. The window animations are set up separately
 * and take their time from SDL's tick counter.
 */
#include "input/FrostInputHandler.h"

#include "frostgui/core/WindowAnimation.h"
#include "frostgui/core/WindowManager.h"

using Frost::WindowManager;

const char* const FrostInputHandler::kDefaultFontFile = "../Media/skin/data/digibi.ttf";

void FrostInputHandler::initGui()
{
    // Key presses must carry their character for onChar.
    SDL_EnableUNICODE(1);
    // The modifiers are given as functions, not values, so each call reads the state of that
    // moment.
    WindowManager::instance()->initialize(
        kDefaultFontFile, [] { return (SDL_GetModState() & KMOD_SHIFT) != 0; },
        [] { return (SDL_GetModState() & KMOD_ALT) != 0; }, [] { return (SDL_GetModState() & KMOD_CTRL) != 0; });
}

bool FrostInputHandler::isMouseOverGui()
{
    return WindowManager::instance()->windowUnderMouse() != nullptr;
}

// The caller supplies the point, so the test does not depend on the last mouse move the manager
// was given.
bool FrostInputHandler::isGuiAt(int x, int y)
{
    return WindowManager::instance()->windowAtPoint(Frost::Vector2(static_cast<float>(x), static_cast<float>(y))) !=
           nullptr;
}

// 0 means that the key has no GUI code. A release with 0 is dropped, while a press with 0 and no
// character still reaches onKeyDown.
uint16_t FrostInputHandler::translateKey(SDLKey key)
{
    switch (key) {
    case SDLK_LEFT:
        return 100;
    case SDLK_UP:
        return 101;
    case SDLK_RIGHT:
        return 102;
    case SDLK_DOWN:
        return 103;
    case SDLK_PAGEUP:
        return 104;
    case SDLK_PAGEDOWN:
        return 105;
    case SDLK_HOME:
        return 106;
    case SDLK_END:
        return 107;
    case SDLK_INSERT:
        return 108;
    default:
        return 0;
    }
}

// With keyUpAfterPress, a key that has a code is released within the same call, but the result is
// still that of the press.
bool FrostInputHandler::handleEvent(const SDL_Event& event, bool keyUpAfterPress)
{
    WindowManager* wm = WindowManager::instance();
    switch (event.type) {
    case SDL_KEYDOWN: {
        const uint16_t code = translateKey(event.key.keysym.sym);
        bool handled;
        // A press takes one path only. Return carries character 13 and goes to onChar; the left
        // arrow carries none and goes to onKeyDown as 100.
        if (event.key.keysym.unicode != 0)
            handled = wm->onChar(static_cast<uint8_t>(event.key.keysym.unicode & 0xff));
        else
            handled = wm->onKeyDown(code);
        if (keyUpAfterPress && code != 0)
            wm->onKeyUp(code);
        return handled;
    }
    // SDL fills in the character for presses only, so a release can be identified just by its
    // code.
    case SDL_KEYUP: {
        const uint16_t code = translateKey(event.key.keysym.sym);
        return code != 0 && wm->onKeyUp(code);
    }
    case SDL_MOUSEMOTION:
        return wm->onMouseMove(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const int x = event.button.x, y = event.button.y;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            return down ? wm->onLeftButtonDown(x, y) : wm->onLeftButtonUp(x, y);
        case SDL_BUTTON_MIDDLE:
            return down ? wm->onMiddleButtonDown(x, y) : wm->onMiddleButtonUp(x, y);
        case SDL_BUTTON_RIGHT:
            return down ? wm->onRightButtonDown(x, y) : wm->onRightButtonUp(x, y);
        default:
            return false; // wheel steps are not GUI input
        }
    }
    default:
        return false;
    }
}

bool registerWindowEffects()
{
    using Frost::CWindowAnimation;
    namespace Effects = Frost::WindowEffects;
    // The effects are registered only once the animation system has started; on failure none is.
    if (!CWindowAnimation::initialize([] { return static_cast<uint32_t>(SDL_GetTicks()); }))
        return false;
    CWindowAnimation::setEnabled(true);
    CWindowAnimation::initTexturePool(512, 10);
    CWindowAnimation::registerFadeInEffect("Fade", Effects::fadeIn);
    CWindowAnimation::registerFadeInEffect("Ripple", Effects::rippleIn);
    CWindowAnimation::registerFadeOutEffect("Fade", Effects::fadeOut);
    CWindowAnimation::registerFadeOutEffect("Ripple", Effects::rippleOut);
    CWindowAnimation::registerFadeOutEffect("Snow", Effects::snowOut);
    return true;
}
