// The engine over the window system's own event queue (the dummy video driver: no display).
#include "InputTestSupport.h"

#include <cstdlib>

using inputtest::noCaption;
using inputtest::RecordingHandler;

namespace {

class SdlQueue {
  public:
    SdlQueue()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    ~SdlQueue() { SDL_Quit(); }
    bool ok = false;
};

void push(SDL_Event e)
{
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

} // namespace

TEST(InputEngineSdl, PushedEventsBecomeActionsAndReachHandlers)
{
    SdlQueue sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    theSetupData() = setupdata();
    AbstractKeyMapper mapper(&noCaption);
    qbtest::RecordingInputServices services;
    testing::internal::CaptureStdout();
    InputEngine engine(services, sdlInputBackend(), mapper);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> log;
    RecordingHandler joystickOnly("off", &log); // disabled: joystick events only
    ASSERT_TRUE(engine.addHandler("Recorder", &joystickOnly));

    push(qbtest::joyButton(true, 4)); // Xvfb has no joystick: the event is made by hand
    push(qbtest::joyAxis(1, -200));
    push(qbtest::keyDown(SDLK_F6));
    push(qbtest::keyUp(SDLK_F6));
    engine.update();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(engine.isAction("ToggleFreeCam"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, (std::vector<std::string>{"off joy " + std::to_string(SDL_JOYBUTTONDOWN),
                                             "off joy " + std::to_string(SDL_JOYAXISMOTION)}));
    // F6's release, behind its action, waits in the queue for the next update.
    EXPECT_TRUE(engine.isKeyHeld("key:f6"));
    engine.update();
    EXPECT_FALSE(engine.isKeyHeld("key:f6"));

    // A capture answered through the real queue hands the GUI a left-button release, which the
    // next update dispatches.
    int captured = 0;
    ASSERT_TRUE(mapper.getNewKeyFromUser([&captured](int code) { captured = code; }));
    push(qbtest::keyDown(SDLK_j));
    push(qbtest::keyUp(SDLK_j));
    testing::internal::CaptureStdout();
    engine.update();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(captured, SDLK_j);
    ASSERT_TRUE(engine.bindAction("mouse:button_left.release", "LeftUp"));
    engine.update();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(engine.isAction("LeftUp"));
    testing::internal::GetCapturedStdout();
    engine.removeHandler("Recorder");
}

// The main loop asks for a quit on every pass, also when no update comes to poll the queue (a
// long interval): the question takes nothing out, so the updates still see the events before the
// quit and the quit (one update after F6's, which takes the update's one action).
TEST(InputEngineSdl, APendingQuitIsSeenWithoutTakingItOut)
{
    SdlQueue sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    theSetupData() = setupdata();
    AbstractKeyMapper mapper(&noCaption);
    qbtest::RecordingInputServices services;
    testing::internal::CaptureStdout();
    InputEngine engine(services, sdlInputBackend(), mapper);
    testing::internal::GetCapturedStdout();

    EXPECT_FALSE(sdlQuitPending());
    push(qbtest::keyDown(SDLK_F6));
    EXPECT_FALSE(sdlQuitPending());
    push(qbtest::quitEvent());
    EXPECT_TRUE(sdlQuitPending());
    EXPECT_TRUE(sdlQuitPending()) << "asking twice still finds it";
    engine.update();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(engine.isAction("ToggleFreeCam"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sdlQuitPending());
    engine.update();
    EXPECT_EQ(services.quitRequests, 1);
    EXPECT_FALSE(sdlQuitPending());
}
