#include "InputTestSupport.h"
#include "support/LogCapture.h"

#include "input/CameraControlHandler.h"
#include "input/ConsoleHandler.h"
#include "input/RiderControlHandler.h"
#include "utils/Assert.h"

using namespace qbtest;
using inputtest::InputEngineTest;
using inputtest::RecordingHandler;

namespace {

// Takes every action of the queue in order (each isAction succeeds only at the front).
std::vector<std::string> drain(InputEngine& engine, const std::vector<std::string>& known)
{
    std::vector<std::string> taken;
    for (bool progress = true; progress;) {
        progress = false;
        for (const auto& name : known) {
            if (engine.isAction(name)) {
                taken.push_back(name);
                progress = true;
                break;
            }
        }
    }
    return taken;
}

} // namespace

TEST(KeyMap, NamesTheBindableCodes)
{
    KeyMap map;
    EXPECT_EQ(map.size(), 133u);
    const std::pair<int, const char*> named[] = {
        {8, "key:backspace"},
        {27, "key:escape"},
        {32, "key:space"},
        {48, "key:0"},
        {57, "key:9"},
        {97, "key:a"},
        {122, "key:z"},
        {127, "key:del"},
        {256, "key:kp0"},
        {265, "key:kp9"},
        {272, "key:kp_equals"},
        {276, "key:left"},
        {282, "key:f1"},
        {296, "key:f15"},
        {302, "key:scrollock"},
        {320, "key:power"},
        {1, "mouse:button_left"},
        {2, "mouse:button_middle"},
        {3, "mouse:button_right"},
    };
    for (const auto& [code, name] : named) {
        std::string got;
        EXPECT_TRUE(map.getKeyName(code, got)) << code;
        EXPECT_EQ(got, name);
    }
    // Wheel buttons, international keys, keypad period/divide/multiply, codes past "power".
    for (int code : {4, 5, 0, 160, 255, 266, 267, 268, 297, 321, 322}) {
        std::string got = "unchanged";
        EXPECT_FALSE(map.getKeyName(code, got)) << code;
        EXPECT_EQ(got, "unchanged");
    }
}

TEST_F(InputEngineTest, StartsWithTheFixedHandlersAndPrintsTheMapperLine)
{
    EXPECT_NE(startOutput.find("AbstractKeyMapper initialized!\n"), std::string::npos);
    EXPECT_TRUE(engine->isHandlerEnabled("ConsoleControlHandler"));
    EXPECT_TRUE(engine->isHandlerEnabled("AKMControlHandler"));
    for (const char* off :
         {"RiderControlHandler", "RiderReplayControlHandler", "HeliControlHandler", "CameraControlHandler"})
        EXPECT_FALSE(engine->isHandlerEnabled(off)) << off;
    EXPECT_FALSE(engine->addHandler("HeliControlHandler", nullptr));
    EXPECT_FALSE(engine->removeHandler("NoSuchHandler"));
}

// F1 and F3 in one round of events: each update carries one action, so F3 waits for the update
// after F1's, whose states may have changed by then; an action nobody took is gone in the next
// update, and the events after it are taken then, in order.
TEST_F(InputEngineTest, EachUpdateCarriesOneActionAndTheEventsAfterItWait)
{
    update({keyDown(SDLK_F1), keyUp(SDLK_F1), keyDown(SDLK_F3)});
    {
        qbtest::TraceLines trace;
        EXPECT_FALSE(engine->isAction("HeliPickUp"));
        EXPECT_TRUE(engine->isAction("RestartFreerideRun"));
        EXPECT_FALSE(engine->isAction("HeliPickUp"));
        EXPECT_TRUE(engine->isKeyHeld("key:f1")) << "F1's release waits with F3";
        update();
        EXPECT_FALSE(engine->isKeyHeld("key:f1"));
        EXPECT_TRUE(engine->isAction("HeliPickUp"));
        EXPECT_EQ(trace.text(), "Action: RestartFreerideRun\nAction: HeliPickUp\n");
    }

    update({keyDown(SDLK_F6), keyDown(SDLK_ESCAPE)});
    EXPECT_FALSE(engine->isAction("App.Exit"));
    update();
    EXPECT_FALSE(engine->isAction("ToggleFreeCam")) << "gone with its update";
    EXPECT_TRUE(engine->isAction("App.Exit"));
    update();
    EXPECT_EQ(engine->pendingActions(), 0u);
}

// The game reads the console's buttons once per update, after all of the update's events: a
// click whose press and release came in one update is seen as pressed for that update only,
// while a held button stays down and a press of the wheel is no mirrored button.
TEST_F(InputEngineTest, AQuickClickCountsForTheUpdateItCameIn)
{
    ConsoleHandler& console = *engine->getConsoleHandler();
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        bool held, pressed;
    };
    const Case cases[] = {
        {"click in one update", {buttonDown(SDL_BUTTON_LEFT, 5, 5), buttonUp(SDL_BUTTON_LEFT, 5, 5)}, false, true},
        {"press only", {buttonDown(SDL_BUTTON_LEFT, 5, 5)}, true, true},
        {"still held, no event", {}, true, false},
        {"release", {buttonUp(SDL_BUTTON_LEFT, 5, 5)}, false, false},
        {"nothing", {}, false, false},
        {"wheel", {buttonDown(SDL_BUTTON_WHEELUP, 5, 5), buttonUp(SDL_BUTTON_WHEELUP, 5, 5)}, false, false},
    };
    for (const Case& c : cases) {
        backend.events.insert(backend.events.end(), c.events.begin(), c.events.end());
        engine->update();
        EXPECT_EQ(console.getButton(1), c.held) << c.what;
        EXPECT_EQ(console.wasPressed(1), c.pressed) << c.what;
    }
    update({buttonDown(SDL_BUTTON_RIGHT, 5, 5), buttonUp(SDL_BUTTON_RIGHT, 5, 5)});
    EXPECT_TRUE(console.wasPressed(3));
    EXPECT_FALSE(console.wasPressed(1));
    EXPECT_FALSE(console.wasPressed(7)) << "no such button";
}

namespace {

// A window at the top left that closes itself when a button goes down on it, as a dialog's Ok
// closes its dialog.
class ClosingWindowTest : public InputEngineTest {
  protected:
    struct Closer : Frost::MessageListener {
        bool onMessage(const Frost::Message& m, Frost::Window* w) override
        {
            auto* click = dynamic_cast<const Frost::MouseClickMessage*>(&m);
            // A second press soon after the first arrives as a double click.
            if (click && click->event != Frost::MouseClickMessage::Released)
                w->hide();
            return true;
        }
    };
    void SetUp() override
    {
        InputEngineTest::SetUp();
        guitest::resetWindowManager();
        window.setRectangle(Frost::Rectangle::fromSize(0, 0, 100, 100));
        window.addMessageListener(&closer);
        Frost::WindowManager::instance()->addWindow(&window);
    }
    void TearDown() override
    {
        guitest::resetWindowManager();
        InputEngineTest::TearDown();
    }
    Closer closer;
    guitest::TestWindow window{"ok"};
};

} // namespace

// The view under a window must not take the click that closed the window: neither the quick
// click nor the press still held after the window went. Presses on the view count while held
// and for the update of a quick click.
TEST_F(ClosingWindowTest, APressOnAWindowIsNotAPressInTheView)
{
    ConsoleHandler& console = *engine->getConsoleHandler();
    struct Case {
        const char* what;
        bool showWindow;
        std::vector<SDL_Event> events;
        bool inView;
    };
    const Case cases[] = {
        {"quick click closing the window",
         true,
         {motion(50, 50, 0, 0), buttonDown(SDL_BUTTON_LEFT, 50, 50), buttonUp(SDL_BUTTON_LEFT, 50, 50)},
         false},
        {"press closing the window, held", true, {buttonDown(SDL_BUTTON_LEFT, 50, 50)}, false},
        {"still held where the window was", false, {}, false},
        {"release", false, {buttonUp(SDL_BUTTON_LEFT, 50, 50)}, false},
        {"quick click on the view",
         false,
         {buttonDown(SDL_BUTTON_LEFT, 50, 50), buttonUp(SDL_BUTTON_LEFT, 50, 50)},
         true},
        {"press on the view", false, {motion(500, 50, 0, 0), buttonDown(SDL_BUTTON_LEFT, 500, 50)}, true},
        {"still held on the view", false, {}, true},
        {"released", false, {buttonUp(SDL_BUTTON_LEFT, 500, 50)}, false},
        // The interface last saw the pointer on the view; the press comes without its move.
        {"press on the window before any move there",
         true,
         {buttonDown(SDL_BUTTON_LEFT, 50, 50), buttonUp(SDL_BUTTON_LEFT, 50, 50)},
         false},
        {"pointer over the window again", true, {motion(50, 50, 0, 0)}, false},
        {"press on the view before any move there", true, {buttonDown(SDL_BUTTON_LEFT, 500, 50)}, true},
        {"released on the view", false, {buttonUp(SDL_BUTTON_LEFT, 500, 50)}, false},
    };
    for (const Case& c : cases) {
        if (c.showWindow)
            window.show();
        backend.events.insert(backend.events.end(), c.events.begin(), c.events.end());
        engine->update();
        EXPECT_EQ(console.isPressedInView(1), c.inView) << c.what;
    }
    EXPECT_FALSE(console.isPressedInView(7)) << "no such button";
}

// Every default binding, and the same key twice in one round of events: each press is one
// action, one update after the other.
TEST_F(InputEngineTest, DefaultBindingsAndRepeatedPresses)
{
    const std::vector<std::string> known{"App.Accept", "App.Exit",           "ToggleChallengeBrowser", "ToggleTimeHUD",
                                         "HeliPickUp", "RestartFreerideRun", "ToggleHeliRiderCam",     "ToggleFreeCam"};
    backend.queue({keyDown(SDLK_SPACE), keyDown(SDLK_ESCAPE), keyDown(SDLK_F5), keyDown(SDLK_F4), keyDown(SDLK_F3),
                   keyDown(SDLK_F1), keyDown(SDLK_F2), keyDown(SDLK_F6), keyDown(SDLK_SPACE), keyUp(SDLK_SPACE)});
    std::vector<std::string> taken;
    for (int updates = 0; updates < 12; ++updates) {
        engine->update();
        const std::vector<std::string> one = drain(*engine, known);
        EXPECT_LE(one.size(), 1u) << "update " << updates;
        taken.insert(taken.end(), one.begin(), one.end());
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"App.Accept", "App.Exit", "ToggleChallengeBrowser", "ToggleTimeHUD",
                                               "HeliPickUp", "RestartFreerideRun", "ToggleHeliRiderCam",
                                               "ToggleFreeCam", "App.Accept"}));
    // The held state ends as the last event left it.
    EXPECT_FALSE(engine->isKeyHeld("key:space"));
    EXPECT_TRUE(engine->isKeyHeld("key:escape"));
}

TEST_F(InputEngineTest, HoldActionsComeLastInKeyNameOrder)
{
    ASSERT_TRUE(engine->bindAction("key:z.hold", "HoldZ"));
    ASSERT_TRUE(engine->bindAction("key:a.hold", "HoldA"));
    ASSERT_TRUE(engine->bindAction("key:a.release", "ReleaseA"));
    update({keyDown(SDLK_z), keyDown(SDLK_a), keyDown(SDLK_SPACE)});
    EXPECT_EQ(drain(*engine, {"App.Accept", "HoldA", "HoldZ"}),
              (std::vector<std::string>{"App.Accept", "HoldA", "HoldZ"}));
    update();
    EXPECT_EQ(drain(*engine, {"HoldA", "HoldZ"}), (std::vector<std::string>{"HoldA", "HoldZ"}));
    update({keyUp(SDLK_a)});
    EXPECT_EQ(drain(*engine, {"ReleaseA", "HoldZ"}), (std::vector<std::string>{"ReleaseA", "HoldZ"}));
}

TEST_F(InputEngineTest, BindingRules)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(engine->bindAction("key:space", "X"));
    EXPECT_TRUE(engine->bindAction("key:b.tap", "X"));
    EXPECT_FALSE(engine->bindAction("key:nokey.press", "X"));
    EXPECT_FALSE(engine->bindAction("mouse:wheel_up.press", "X"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING(KeyMap): key:nokey is an invalid key\nWARNING(KeyMap): mouse:wheel_up is an invalid key\n");
    update({keyDown(SDLK_b), keyUp(SDLK_b), keyDown(SDLK_SPACE)});
    EXPECT_EQ(drain(*engine, {"X", "App.Accept"}), (std::vector<std::string>{"App.Accept"}));

    // A later binding of the same key and kind replaces the earlier one.
    ASSERT_TRUE(engine->bindAction("mouse:button_left.press", "Click"));
    ASSERT_TRUE(engine->bindAction("mouse:button_left.press", "Select"));
    update({buttonDown(SDL_BUTTON_LEFT)});
    EXPECT_EQ(drain(*engine, {"Click", "Select"}), (std::vector<std::string>{"Select"}));
    EXPECT_TRUE(engine->isKeyHeld("mouse:button_left"));
}

// Wheel steps reach the handlers but never an action or the held table.
TEST_F(InputEngineTest, WheelButtonsReachHandlersOnly)
{
    std::vector<std::string> log;
    RecordingHandler wheel("wheel", &log);
    wheel.enable();
    ASSERT_TRUE(engine->addHandler("Wheel", &wheel));
    update({buttonDown(SDL_BUTTON_WHEELUP), buttonUp(SDL_BUTTON_WHEELUP), buttonDown(SDL_BUTTON_WHEELDOWN)});
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(engine->pendingActions(), 0u);
    engine->removeHandler("Wheel");
}

// Each event goes to the bindings first, then to the enabled handlers in name order; disabled
// handlers get joystick events only and their key-state snapshot stops changing.
TEST_F(InputEngineTest, DispatchOrderAndDisabledHandlers)
{
    std::vector<std::string> log;
    RecordingHandler early("A", &log), late("Z", &log), off("off", &log);
    early.enable();
    late.enable();
    ASSERT_TRUE(engine->addHandler("Zulu", &late));
    ASSERT_TRUE(engine->addHandler("Alpha", &early));
    ASSERT_TRUE(engine->addHandler("Mike", &off));

    backend.press(SDLK_q);
    update({motion(5, 5, 1, 1), buttonUp(SDL_BUTTON_LEFT), joyButton(true, 2), joyAxis(0, 100), keyDown(SDLK_SPACE)});
    const std::string k = std::to_string(SDL_KEYDOWN), m = std::to_string(SDL_MOUSEMOTION),
                      b = std::to_string(SDL_MOUSEBUTTONUP), j = std::to_string(SDL_JOYBUTTONDOWN),
                      a = std::to_string(SDL_JOYAXISMOTION);
    EXPECT_EQ(log, (std::vector<std::string>{"A mouse " + m, "Z mouse " + m, "A mouse " + b, "Z mouse " + b,
                                             "A joy " + j, "off joy " + j, "Z joy " + j, "A joy " + a, "off joy " + a,
                                             "Z joy " + a, "A key " + k, "Z key " + k}));
    EXPECT_TRUE(engine->isAction("App.Accept"));
    EXPECT_TRUE(early.keyHeld(SDLK_q));
    EXPECT_FALSE(off.keyHeld(SDLK_q));

    early.disable();
    backend.press(SDLK_q, false);
    update();
    EXPECT_TRUE(early.keyHeld(SDLK_q)) << "a disabled handler keeps its old snapshot";
    EXPECT_FALSE(late.keyHeld(SDLK_q));
    for (const char* name : {"Zulu", "Alpha", "Mike"})
        engine->removeHandler(name);
}

// A short key-state array is taken as far as it goes; the rest of the snapshot reads as up.
TEST_F(InputEngineTest, ShortKeyStateIsZeroFilled)
{
    backend.press(SDLK_a);
    backend.press(SDLK_LEFT);
    backend.keyCount = 200;
    engine->enableHandler("RiderControlHandler");
    update();
    EXPECT_TRUE(engine->getRiderHandler()->keyHeld(SDLK_a));
    EXPECT_FALSE(engine->getRiderHandler()->keyHeld(SDLK_LEFT));
}

// The quit event sets the quit flag; the rest of the queue is still dispatched (the main loop
// also looks for a quit on every pass, so one behind an action does not wait for an update).
TEST_F(InputEngineTest, QuitInTheMiddleOfTheQueue)
{
    update({quitEvent(), keyDown(SDLK_F1), keyDown(SDLK_F3)});
    EXPECT_EQ(services.quitRequests, 1);
    EXPECT_EQ(drain(*engine, {"RestartFreerideRun", "HeliPickUp"}), (std::vector<std::string>{"RestartFreerideRun"}));
    update();
    EXPECT_EQ(drain(*engine, {"RestartFreerideRun", "HeliPickUp"}), (std::vector<std::string>{"HeliPickUp"}));
    // The panels saw every event, the quit included.
    EXPECT_EQ(services.observed, (std::vector<int>{SDL_QUIT, SDL_KEYDOWN, SDL_KEYDOWN}));
}

TEST_F(InputEngineTest, EnablingResetsTheRiderAndCameraControllersOnly)
{
    RiderControlHandler& rider = *engine->getRiderHandler();
    RiderControlHandler& replay = *engine->getReplayRiderHandler();
    for (RiderControlHandler* h : {&rider, &replay}) {
        h->setButton(2, true);
        h->setReplaying(true);
    }
    CameraControlHandler& camera = *engine->getCameraHandler();
    engine->enableHandler("CameraControlHandler");
    update({motion(1, 1, 30, -20)});
    EXPECT_EQ(camera.getRightX(), 30.0f);

    engine->enableHandler("RiderControlHandler");
    engine->enableHandler("RiderReplayControlHandler");
    engine->setEnabledHandler("CameraControlHandler", true);
    EXPECT_FALSE(rider.getButton(2));
    EXPECT_TRUE(rider.isReplaying()) << "reset keeps the replaying flag";
    EXPECT_TRUE(replay.getButton(2));
    EXPECT_EQ(camera.getRightX(), 0.0f);
    engine->disableHandler("RiderControlHandler");
    EXPECT_FALSE(engine->isHandlerEnabled("RiderControlHandler"));
}

TEST_F(InputEngineTest, GrabAndRelease)
{
    engine->grabInput();
    EXPECT_TRUE(backend.grabbed);
    EXPECT_FALSE(backend.cursorShown);
    EXPECT_TRUE(engine->isInputGrabbed());
    engine->enableHandler("HeliControlHandler");
    EXPECT_FALSE(backend.grabbed);
    EXPECT_FALSE(engine->isInputGrabbed());
    // The game draws its own cursor, so the system cursor stays hidden.
    EXPECT_FALSE(backend.cursorShown);
    engine->grabInput();
    engine->releaseInput();
    EXPECT_FALSE(backend.grabbed);
    EXPECT_FALSE(backend.cursorShown);
}

// The pointer follows every motion and button event, also while the console handler (the
// interface's) is off, as in the free camera; the end of a grab puts the window system's pointer
// there, and only the end of a grab does.
TEST_F(InputEngineTest, ThePointerFollowsEveryEventAndAGrabEndsWithTheSystemPointerThere)
{
    int x = -1, y = -1;
    engine->disableHandler("ConsoleControlHandler");
    engine->grabInput();
    update({motion(120, 80, 5, 5), motion(130, 90, 10, 10)});
    engine->pointer(x, y);
    EXPECT_EQ(x, 130);
    EXPECT_EQ(y, 90);
    update({buttonDown(SDL_BUTTON_LEFT, 140, 95)});
    engine->pointer(x, y);
    EXPECT_EQ(x, 140);
    EXPECT_EQ(y, 95);

    backend.warps.clear();
    engine->enableHandler("ConsoleControlHandler"); // releases the grab
    ASSERT_EQ(backend.warps.size(), 1u);
    EXPECT_EQ(backend.warps[0], std::make_pair(140, 95));
    // No grab to end: the system's pointer is left where the player has it.
    engine->releaseInput();
    engine->disableHandler("HeliControlHandler");
    EXPECT_EQ(backend.warps.size(), 1u);
}

TEST_F(InputEngineTest, UnknownHandlerNamesAreFatal)
{
    EXPECT_EXIT(engine->setEnabledHandler("NoSuchHandler", true), testing::ExitedWithCode(qb::kFatalExitCode),
                "INPUT ENGINE ERROR: setEnabledHandler NoSuchHandler NOT FOUND...");
    EXPECT_EXIT(engine->isHandlerEnabled("NoSuchHandler"), testing::ExitedWithCode(qb::kFatalExitCode),
                "INPUT ENGINE ERROR: isHandlerEnabled NoSuchHandler NOT FOUND...");
}

TEST(InputEngineDecay, ClampsThenDecaysTowardZero)
{
    struct Case {
        float x, y, limit, deadZone, decay;
        int dt;
        float wantX, wantY;
    } cases[] = {
        {0.5f, -0.5f, 1.0f, 0.01f, 0.02f, 8, 0.498f, -0.498f},
        {3.0f, -3.0f, 2.0f, 0.005f, 0.1f, 8, 1.99f, -1.99f},  // clamped first
        {0.011f, -0.011f, 1.0f, 0.01f, 0.02f, 8, 0.0f, 0.0f}, // into the dead zone
        {80.0f, -1.02f, 50.0f, 1.0f, 0.5f, 8, 49.95f, 0.0f},  // camera right stick
        {0.0f, 0.0f, 1.0f, 0.01f, 0.02f, 8, 0.0f, 0.0f},
        {0.3f, 0.3f, 1.0f, 0.01f, 0.02f, 16, 0.296f, 0.296f},
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        InputEngine::decayAxes(x, y, c.limit, c.deadZone, c.decay, c.decay, c.dt);
        EXPECT_NEAR(x, c.wantX, 1e-5) << c.x;
        EXPECT_NEAR(y, c.wantY, 1e-5) << c.y;
    }
}

// F7 and F8 presses raise the test bed's rider requests (push, toggle) as they pass, queue no
// action, and so leave an escape pressed after them at the front of the queue (F6's action
// follows in the next update); releases and other keys raise nothing.
TEST_F(InputEngineTest, F7AndF8RaiseTheRiderRequestsWithoutQueuingAnAction)
{
    using Request = InputServices::RiderRequest;
    update(
        {keyDown(SDLK_F7), keyUp(SDLK_F7), keyDown(SDLK_F8), keyDown(SDLK_ESCAPE), keyUp(SDLK_F8), keyDown(SDLK_F6)});
    EXPECT_EQ(services.riderRequests, (std::vector<Request>{Request::Push, Request::Toggle}));
    EXPECT_EQ(engine->pendingActions(), 1u);
    EXPECT_TRUE(engine->isAction("App.Exit")) << "escape stands at the front";
    update();
    EXPECT_EQ(services.riderRequests, (std::vector<Request>{Request::Push, Request::Toggle}));
    EXPECT_TRUE(engine->isAction("ToggleFreeCam"));
    // Each press raises its request again; F7 held down raises nothing further.
    backend.press(SDLK_F7);
    update({keyDown(SDLK_F7)});
    update();
    EXPECT_EQ(services.riderRequests, (std::vector<Request>{Request::Push, Request::Toggle, Request::Push}));
}
