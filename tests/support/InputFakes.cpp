/*
 * Plays a scripted event list to the input engine and builds the SDL events that go into it. A
 * test makes events with the builders and queues them on the backend, and pollEvent hands them out
 * oldest first. The builders only return values, so a key event leaves the backend's key table as
 * it was; a held key needs press() as well.
 */
#include "InputFakes.h"

#include "input/AbstractKeyMapper.h"
#include "services/SetupData.h"

namespace qbtest {

bool ScriptedInputBackend::pollEvent(SDL_Event& event)
{
    // Counted before the empty check, so draining three queued events until false gives four
    // polls.
    ++polls;
    if (events.empty())
        return false;
    event = events.front();
    events.pop_front();
    return true;
}

SDL_Event keyDown(int sym, int unicode)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    // The zeroed event leaves the modifiers at none.
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    e.key.keysym.unicode = static_cast<Uint16>(unicode);
    return e;
}

SDL_Event keyUp(int sym)
{
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    return e;
}

namespace {
SDL_Event button(Uint8 type, int which, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = static_cast<Uint8>(which);
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Unsigned 16-bit fields: a position of -1 would arrive as 65535.
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}
} // namespace

SDL_Event buttonDown(int which, int x, int y)
{
    return button(SDL_MOUSEBUTTONDOWN, which, x, y);
}
SDL_Event buttonUp(int which, int x, int y)
{
    return button(SDL_MOUSEBUTTONUP, which, x, y);
}

SDL_Event motion(int x, int y, int xrel, int yrel, int buttonMask)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.state = static_cast<Uint8>(buttonMask);
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    // Signed, unlike the position, so a move left or up stays negative.
    e.motion.xrel = static_cast<Sint16>(xrel);
    e.motion.yrel = static_cast<Sint16>(yrel);
    return e;
}

SDL_Event joyButton(bool down, int which, int device)
{
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    // SDL's which field is the device; the parameter named which goes into button.
    e.jbutton.which = static_cast<Uint8>(device);
    e.jbutton.button = static_cast<Uint8>(which);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event joyAxis(int axis, int value, int device)
{
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.type = SDL_JOYAXISMOTION;
    e.jaxis.which = static_cast<Uint8>(device);
    e.jaxis.axis = static_cast<Uint8>(axis);
    // Keeps -32768 to 32767; 32768 would wrap to full deflection the other way.
    e.jaxis.value = static_cast<Sint16>(value);
    return e;
}

SDL_Event quitEvent()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    e.quit.type = SDL_QUIT;
    return e;
}

// Sets the mode and these seven keys only; the record's other fields keep their values.
void useKeyboardLayout(setupdata& record)
{
    record.controlMode = AbstractKeyMapper::kKeyboardMode;
    record.keyLeft = SDLK_LEFT;
    record.keyRight = SDLK_RIGHT;
    record.keyUp = SDLK_UP;
    record.keyDown = SDLK_DOWN;
    record.keyJump = SDLK_SPACE;
    record.keyDrift = SDLK_a;
    record.keyBrake = SDLK_d;
}

} // namespace qbtest
