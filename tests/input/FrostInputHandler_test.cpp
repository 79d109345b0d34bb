/*
 * Feeds hand-made SDL events straight to the static functions of FrostInputHandler and compares
 * the fixture's log of what the GUI then received. Log entries pile up in order, so a test clears
 * the log before a group of events that is judged alone.
 */
#include "InputTestSupport.h"
#include "input/FrostInputHandler.h"

#include <gtest/gtest.h>

using guitest::RecordingListener;
using guitest::TestWindow;

namespace {

SDL_Event key(Uint8 type, SDLKey sym, Uint16 unicode = 0)
{
    // Value-initialising the event zeroes the fields not set here, so handlers never read leftover
    // stack data.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

SDL_Event button(Uint8 type, Uint8 which, Uint16 x, Uint16 y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

using FrostInputHandlerTest = inputtest::GuiWindowTest;

} // namespace

TEST_F(FrostInputHandlerTest, NavigationKeysMapTo100To108AndEverythingElseTo0)
{
    const SDLKey keys[] = {SDLK_LEFT,     SDLK_UP,   SDLK_RIGHT, SDLK_DOWN,  SDLK_PAGEUP,
                           SDLK_PAGEDOWN, SDLK_HOME, SDLK_END,   SDLK_INSERT};
    // The order of the array is the expected mapping: index i must give 100 + i, so SDLK_HOME at
    // index 6 gives 106. Reordering the list breaks the check.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(FrostInputHandler::translateKey(keys[i]), 100 + i);
    for (SDLKey other : {SDLK_a, SDLK_DELETE, SDLK_BACKSPACE, SDLK_F1, SDLK_LSHIFT, SDLK_RETURN, SDLK_KP8})
        EXPECT_EQ(FrostInputHandler::translateKey(other), 0) << other;
}

TEST_F(FrostInputHandlerTest, KeyEventsBecomeCharactersOrKeyCodes)
{
    FrostInputHandler::handleEvent(key(SDL_KEYDOWN, SDLK_a, 'a'));
    // 0x1e9 is cut to 0xe9, which is 233 in the log.
    FrostInputHandler::handleEvent(key(SDL_KEYDOWN, SDLK_e, 0x1e9)); // low 8 bits
    FrostInputHandler::handleEvent(key(SDL_KEYUP, SDLK_a));
    FrostInputHandler::handleEvent(key(SDL_KEYDOWN, SDLK_F1));
    // Four events leave three entries: the letter's release logs nothing, while F1, with neither a
    // character nor a navigation code, still arrives as a key-down with code 0.
    EXPECT_EQ(log, (std::vector<std::string>{"w 4/97/0", "w 4/233/0", "w 5/0/0"}));
    log.clear();
    FrostInputHandler::handleEvent(key(SDL_KEYDOWN, SDLK_HOME));
    FrostInputHandler::handleEvent(key(SDL_KEYUP, SDLK_HOME));
    EXPECT_EQ(log, (std::vector<std::string>{"w 5/0/106", "w 6/0/106", "w 6/0/106"}));
    log.clear();
    // The launcher's form: the key-up only at the release.
    FrostInputHandler::handleEvent(key(SDL_KEYDOWN, SDLK_LEFT), false);
    FrostInputHandler::handleEvent(key(SDL_KEYUP, SDLK_LEFT), false);
    EXPECT_EQ(log, (std::vector<std::string>{"w 5/0/100", "w 6/0/100"}));
}

TEST_F(FrostInputHandlerTest, MouseButtonsMotionAndTheOverGuiQuestion)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 50;
    motion.motion.y = 60;
    EXPECT_TRUE(FrostInputHandler::handleEvent(motion));
    EXPECT_TRUE(FrostInputHandler::isMouseOverGui());
    FrostInputHandler::handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    FrostInputHandler::handleEvent(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
    // Keeps the presses before and after well apart in time, as a second press soon after a first
    // can arrive as a double click.
    clock.advance(1000);
    FrostInputHandler::handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10));
    FrostInputHandler::handleEvent(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10));
    EXPECT_FALSE(FrostInputHandler::handleEvent(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 10, 10)));
    // In the click entries the middle number is the button counted from 0 (SDL counts from 1) and
    // the last is 0 for a press, 1 for a release. The wheel step leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"w 0", "w 1/0/0", "w 1/0/1", "w 1/1/0", "w 1/2/1"}));
    // Only x changes, so the pointer goes to (500, 60) and the answer must follow this latest
    // motion.
    motion.motion.x = 500;
    FrostInputHandler::handleEvent(motion);
    EXPECT_FALSE(FrostInputHandler::isMouseOverGui());
}
