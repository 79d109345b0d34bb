/*
 * Drives the heli, console and camera handlers directly with SDL events, with no input engine
 * between, and checks the stick values, button states, game messages, cursor changes and music
 * commands that result. RecordingInputServices takes the game's place for the heli and console
 * handlers and keeps what they send in lists that grow until a test clears them. The console tests
 * also need the GUI fixture, because that handler passes its events on to the windows. The camera
 * handler needs neither and is read through its getters and tick.
 */
#include "InputTestSupport.h"
#include "input/CameraControlHandler.h"
#include "input/ConsoleHandler.h"
#include "input/HeliControlHandler.h"
#include "support/InputFakes.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace qbtest;

namespace {

// Reduces each message to a short name so that a whole sequence can be compared at once. A type
// not listed becomes "?" instead of being dropped, so an unexpected message still fails the
// comparison.
std::vector<std::string> kinds(const std::vector<RefPtr<GSMessage>>& messages)
{
    std::vector<std::string> out;
    for (const auto& m : messages) {
        if (m->is<MsgHeliControl_LeftClickAt2D>())
            out.push_back("LeftClickAt2D");
        else if (m->is<MsgHeliControl_RightClick>())
            out.push_back("RightClick");
        else if (m->is<MsgHeliControl_RightClickDrag2D>())
            out.push_back("RightClickDrag2D");
        else if (m->is<MsgHeliControl_Drag2D>())
            out.push_back("Drag2D");
        else if (m->is<MsgHeliControl_MouseCursorAt2D>())
            out.push_back("MouseCursorAt2D");
        else
            out.push_back("?");
    }
    return out;
}

// SDL_BUTTON(n) is 1 << (n - 1), which makes these 1, 2 and 4; they combine with | into the button
// mask of a motion event.
constexpr int kLeft = SDL_BUTTON(SDL_BUTTON_LEFT), kMiddle = SDL_BUTTON(SDL_BUTTON_MIDDLE),
              kRight = SDL_BUTTON(SDL_BUTTON_RIGHT);

} // namespace

TEST(HeliControlHandler, MotionMessagesByButtonState)
{
    RecordingInputServices services;
    HeliControlHandler heli(services);
    struct Case {
        int mask;
        std::vector<std::string> messages;
    } cases[] = {
        {kRight, {"RightClickDrag2D"}},
        {kRight | kLeft, {"MouseCursorAt2D", "Drag2D"}},
        {kLeft | kMiddle, {"Drag2D"}},
        {0, {"MouseCursorAt2D", "Drag2D"}},
    };
    for (const Case& c : cases) {
        // Messages are judged case by case, but the cursor list is left to grow for the check at
        // the end.
        services.messages.clear();
        std::string out;
        {
            qbtest::TraceLines trace;
            heli.onMouseEvent(motion(400, 150, 7, -3, c.mask));
            out = trace.text();
        }
        EXPECT_EQ(kinds(services.messages), c.messages) << c.mask;
        EXPECT_EQ(out, c.mask == kRight ? "holding down LMB2..7 -3\n" : "") << c.mask;
    }
    // Motion adds raw pixels to the right stick; drags carry the raw delta, the cursor fractions.
    EXPECT_EQ(heli.getRightX(), 28.0f);
    // One handler ran all four cases and its stick was never cleared between them: 4 * 7 = 28 and
    // 4 * -3 = -12.
    EXPECT_EQ(heli.getRightY(), -12.0f);
    // The list now holds only the last case (no button down), with the cursor message at index 0
    // and the drag at index 1.
    auto* drag = services.messages[1]->as<MsgHeliControl_Drag2D>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->x, 7.0f);
    auto* at = services.messages[0]->as<MsgHeliControl_MouseCursorAt2D>();
    ASSERT_NE(at, nullptr);
    // The fractions are of an 800 by 600 screen: 400 / 800 = 0.5 and 150 / 600 = 0.25.
    EXPECT_FLOAT_EQ(at->x, 0.5f);
    EXPECT_FLOAT_EQ(at->y, 0.25f);
    // Four motions, one entry: the cursor is not requested again on every motion.
    EXPECT_EQ(services.cursors, (std::vector<int>{InputServices::kCursorNone}));
}

TEST(HeliControlHandler, ButtonsClickAndCursor)
{
    RecordingInputServices services;
    HeliControlHandler heli(services);
    // Moves the stick away from 0 first, as otherwise the check that a press clears it would prove
    // nothing.
    heli.onMouseEvent(motion(1, 1, 50, 50));
    services.messages.clear();
    heli.onMouseEvent(buttonDown(SDL_BUTTON_LEFT, 799, 599));
    EXPECT_EQ(heli.getRightX(), 0.0f) << "a press clears the stick";
    ASSERT_EQ(kinds(services.messages), (std::vector<std::string>{"LeftClickAt2D"}));
    auto* click = services.messages[0]->as<MsgHeliControl_LeftClickAt2D>();
    // The last pixel falls just short of 1: 799 / 800 = 0.99875 and 599 / 600 = 0.9983, hence the
    // tolerance.
    EXPECT_NEAR(click->x, 1.0f, 0.002f);
    EXPECT_NEAR(click->y, 1.0f, 0.002f);

    heli.onMouseEvent(buttonDown(SDL_BUTTON_RIGHT, 10, 10));
    heli.onMouseEvent(buttonUp(SDL_BUTTON_RIGHT, 10, 10));
    heli.onMouseEvent(buttonUp(SDL_BUTTON_LEFT, 10, 10));
    EXPECT_EQ(kinds(services.messages), (std::vector<std::string>{"LeftClickAt2D", "RightClick"}));
    // The first entry comes from the opening motion, since only the messages were cleared after
    // it.
    EXPECT_EQ(services.cursors, (std::vector<int>{InputServices::kCursorNone, InputServices::kCursorArrow}));

    heli.setReplaying(true);
    heli.onMouseEvent(buttonDown(SDL_BUTTON_LEFT, 10, 10));
    // The count stays at 2 because a click during a replay sends no message.
    EXPECT_EQ(services.messages.size(), 2u);
}

// Members are built in the order they are declared, so services must stay above the console that
// is constructed from it.
class ConsoleHandlerTest : public inputtest::GuiWindowTest {
  protected:
    RecordingInputServices services;
    ConsoleHandler console{services};
};

// The GUI gets the game's form of key events: a navigation key's press gives key-down and key-up
// at once, its release another key-up; a letter gives one character and nothing on release.
TEST_F(ConsoleHandlerTest, KeysReachTheGuiAndTheMusic)
{
    console.onKeyboardEvent(keyDown(SDLK_LEFT));
    console.onKeyboardEvent(keyUp(SDLK_LEFT));
    console.onKeyboardEvent(keyDown(SDLK_a, 'a'));
    console.onKeyboardEvent(keyUp(SDLK_a));
    EXPECT_EQ(log, (std::vector<std::string>{"w 5/0/100", "w 6/0/100", "w 6/0/100", "w 4/97/0"}));

    console.onKeyboardEvent(keyDown(SDLK_SPACE, ' '));
    EXPECT_TRUE(console.getAction());
    console.onKeyboardEvent(keyUp(SDLK_SPACE));
    EXPECT_FALSE(console.getAction());

    // The music keys act on presses only, whatever window has the focus.
    for (int key : {SDLK_KP6, SDLK_KP0, SDLK_KP5, SDLK_KP4, SDLK_KP1}) {
        console.onKeyboardEvent(keyDown(key));
        console.onKeyboardEvent(keyUp(key));
    }
    using M = InputServices::Music;
    // Five keys were pressed and released but only four commands came out, so one of the keys has
    // no command.
    EXPECT_EQ(services.musicCommands, (std::vector<M>{M::Next, M::Stop, M::Play, M::Previous}));
}

TEST_F(ConsoleHandlerTest, MouseMirrorsPointerAndButtons)
{
    console.onMouseEvent(motion(200, 450, 5, 5));
    // The console's right stick holds the pointer position as a fraction of the screen, not the
    // motion's delta: 200 / 800 = 0.25 and 450 / 600 = 0.75.
    EXPECT_FLOAT_EQ(console.getRightX(), 0.25f);
    EXPECT_FLOAT_EQ(console.getRightY(), 0.75f);
    console.onMouseEvent(buttonDown(SDL_BUTTON_LEFT, 10, 10));
    console.onMouseEvent(buttonDown(SDL_BUTTON_RIGHT, 10, 10));
    console.onMouseEvent(buttonDown(SDL_BUTTON_WHEELUP, 10, 10));
    // Buttons are asked for by SDL number: 1 left, 2 middle, 3 right. Number 4, the wheel step,
    // was pressed above but is not mirrored.
    EXPECT_TRUE(console.getButton(1));
    EXPECT_FALSE(console.getButton(2));
    EXPECT_TRUE(console.getButton(3));
    EXPECT_FALSE(console.getButton(4));
    console.onMouseEvent(buttonUp(SDL_BUTTON_LEFT, 10, 10));
    EXPECT_FALSE(console.getButton(1));
    // Guards the end() - 3 below, which would step before the start of a shorter log. Only the
    // tail is compared, so entries from the opening motion do not matter.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"w 1/0/0", "w 1/2/0", "w 1/0/1"}));
}

TEST(CameraControlHandler, OnePressPerPhysicalPress)
{
    CameraControlHandler camera;
    camera.onMouseEvent(buttonDown(SDL_BUTTON_LEFT));
    EXPECT_TRUE(camera.getButton(1));
    // Whoever uses the click clears the button. A further button-down must not set it again until
    // a release has been seen.
    camera.setButton(1, false); // a camera takes the click
    camera.onMouseEvent(buttonDown(SDL_BUTTON_LEFT));
    EXPECT_FALSE(camera.getButton(1)) << "still the same physical press";
    camera.onMouseEvent(buttonUp(SDL_BUTTON_LEFT));
    camera.onMouseEvent(buttonDown(SDL_BUTTON_LEFT));
    EXPECT_TRUE(camera.getButton(1));
    camera.onMouseEvent(buttonDown(SDL_BUTTON_RIGHT));
    EXPECT_TRUE(camera.getButton(3));
    camera.onMouseEvent(motion(0, 0, 12, -30));
    camera.onMouseEvent(motion(0, 0, 4, 2));
    EXPECT_EQ(camera.getRightX(), 4.0f) << "motion replaces, not adds";
    EXPECT_EQ(camera.getRightY(), 2.0f);
}

// The nudge keys move the left stick whether or not the handler is enabled, and both sticks
// decay back toward 0.
TEST(CameraControlHandler, KeysNudgeAndSticksDecay)
{
    CameraControlHandler camera;
    // Indexed by SDL 1.2 key code; the array's length is passed to tick as its last argument.
    uint8_t keys[323] = {};
    keys[SDLK_d] = keys[SDLK_r] = 1;
    camera.onMouseEvent(motion(0, 0, 40, 0));
    camera.tick(8, keys, 323);
    EXPECT_FLOAT_EQ(camera.getLeftX(), -0.011f);
    EXPECT_FLOAT_EQ(camera.getLeftY(), 0.011f);
    // One tick of 8 takes 8 * 0.5 * 0.0125 = 0.05 off the stick, leaving 39.95.
    EXPECT_FLOAT_EQ(camera.getRightX(), 40.0f - 8 * 0.5f * 0.0125f);
    keys[SDLK_d] = keys[SDLK_r] = 0;
    keys[SDLK_g] = keys[SDLK_f] = 1;
    camera.tick(8, keys, 323);
    // The decay snaps the old 0.011 into the dead zone before the opposite keys push.
    EXPECT_FLOAT_EQ(camera.getLeftX(), 0.011f);
    EXPECT_FLOAT_EQ(camera.getLeftY(), -0.011f);
    keys[SDLK_g] = keys[SDLK_f] = 0;
    // With a count of 100 only indexes 0 to 99 may be read, and d (100), f (102), g (103) and r
    // (114) all lie past them.
    camera.tick(8, keys, 100); // a short key state: the keys past it read as up
    for (int i = 0; i < 2000; ++i)
        camera.tick(8, nullptr, 0);
    // At 0.05 a tick, 40 is used up within 800 of the 2000 ticks. The null key state with count 0
    // does not stop the decay.
    EXPECT_EQ(camera.getRightX(), 0.0f);
}
