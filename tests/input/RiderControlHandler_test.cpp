#include "InputTestSupport.h"
#include "support/LogCapture.h"

#include "input/RiderControlHandler.h"

#include <cmath>

using namespace qbtest;
using inputtest::noCaption;

namespace {

// The ride control's side, recording "<button>+" and "<button>-".
class RecordingRideControl : public RiderButtonInput {
  public:
    void setButtonStatus(int button, bool pressed) override
    {
        calls.push_back(std::to_string(button) + (pressed ? "+" : "-"));
    }
    std::vector<std::string> calls;
};

class FixedReplay : public ReplayFramePlayer {
  public:
    bool nextFrame(float axes[4], ReplayButtonEvents&, const Point3D&) override
    {
        for (int i = 0; i < 4; ++i)
            axes[i] = 0.1f * static_cast<float>(i + 1);
        ++index;
        return true;
    }
    int entryCount() const override { return 50; }
    int currentIndex() const override { return index; }
    int recordedTickLength() const override { return 12; }
    bool hasNext() override { return true; }
    bool forcedStop() override { return false; }
    int index = 0;
};

class RiderControlHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override { theSetupData() = setupdata(); }

    void keys(std::initializer_list<int> held)
    {
        uint8_t state[AbstractInputHandler::kKeyStateSize] = {};
        for (int k : held)
            state[k] = 1;
        rider.setKeyState(state);
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            rider.update(Point3D());
    }

    RecordingInputServices services;
    ScriptedInputBackend backend;
    AbstractKeyMapper mapper{&noCaption};
    RiderControlHandler rider{services, backend, mapper};
    RecordingRideControl ride;
};

} // namespace

// dt 8, steer factor 1: left lowers the steering by 0.012 a tick and the decay gives 0.002 back.
TEST_F(RiderControlHandlerTest, KeyboardSteeringRampsToTheClamp)
{
    mapper.setKeyboardDefaults();
    keys({SDLK_LEFT});
    tick();
    EXPECT_NEAR(rider.getRightX(), -0.010f, 1e-6) << "kept at the dead-zone edge";
    tick();
    EXPECT_NEAR(rider.getRightX(), -0.020f, 1e-6);
    float previous = rider.getRightX();
    for (int i = 0; i < 200; ++i) {
        tick();
        EXPECT_GE(rider.getRightX(), -1.0f);
        EXPECT_LE(rider.getRightX(), previous + 1e-6f);
        previous = rider.getRightX();
    }
    EXPECT_NEAR(rider.getRightX(), -1.0f, 0.003f);

    // Up leans forward (negative y), faster than the steering; releasing lets both decay back.
    keys({SDLK_UP});
    tick();
    EXPECT_NEAR(rider.getRightY(), -0.04f + 8 * 0.03f * 0.0125f, 1e-5);
    keys({});
    tick(600);
    EXPECT_EQ(rider.getRightX(), 0.0f);
    EXPECT_EQ(rider.getRightY(), 0.0f);
    EXPECT_TRUE(ride.calls.empty());
}

TEST_F(RiderControlHandlerTest, JoystickAxesAndButtons)
{
    mapper.setJoystickDefaults();
    rider.setRiderInputHandling(&ride);
    rider.onJoystickEvent(joyAxis(0, 16384));
    rider.onJoystickEvent(joyAxis(1, -16384));
    rider.onJoystickEvent(joyAxis(2, 32767));
    rider.onJoystickEvent(joyAxis(0, -32768, 1)); // another device
    EXPECT_FLOAT_EQ(rider.getRightX(), 0.5f);
    EXPECT_FLOAT_EQ(rider.getRightY(), -0.5f);
    // A stick held still keeps decaying between motion events.
    tick();
    EXPECT_NEAR(rider.getRightX(), 0.5f - 8 * 0.02f * 0.0125f, 1e-6);
}

// Drift 1, jump 2, brake 3 from every device, each through its own event kind.
TEST_F(RiderControlHandlerTest, ButtonsFromEachDevice)
{
    rider.setRiderInputHandling(&ride);
    struct Case {
        const char* name;
        void (AbstractKeyMapper::*defaults)();
        std::vector<SDL_Event> events;
        std::vector<std::string> calls;
    } cases[] = {
        {"keyboard",
         &AbstractKeyMapper::setKeyboardDefaults,
         {keyDown(SDLK_a), keyDown(SDLK_SPACE), keyDown(SDLK_d), keyUp(SDLK_a), keyUp(SDLK_SPACE), keyUp(SDLK_d)},
         {"1+", "2+", "3+", "1-", "2-", "3-"}},
        {"mouse",
         &AbstractKeyMapper::setMouseDefaults,
         {buttonDown(1), keyDown(SDLK_SPACE), buttonDown(3), buttonUp(1), keyUp(SDLK_SPACE), buttonUp(3)},
         {"1+", "2+", "3+", "1-", "2-", "3-"}},
        {"joystick",
         &AbstractKeyMapper::setJoystickDefaults,
         {joyButton(true, 1), joyButton(true, 0), joyButton(true, 2), joyButton(false, 1), joyButton(false, 0),
          joyButton(false, 2), joyButton(true, 0, 1)},
         {"1+", "2+", "3+", "1-", "2-", "3-"}},
    };
    for (const Case& c : cases) {
        (mapper.*c.defaults)();
        ride.calls.clear();
        testing::internal::CaptureStdout();
        for (const SDL_Event& e : c.events) {
            rider.onKeyboardEvent(e);
            rider.onMouseEvent(e);
            rider.onJoystickEvent(e);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ride.calls, c.calls) << c.name;
    }
    // Wheel steps act only when a wheel code is mapped.
    mapper.setMouseDefaults();
    ride.calls.clear();
    rider.onMouseEvent(buttonDown(SDL_BUTTON_WHEELUP));
    EXPECT_TRUE(ride.calls.empty());
    mapper.mapAction("AKM_Brake", SDL_BUTTON_WHEELUP);
    rider.onMouseEvent(buttonDown(SDL_BUTTON_WHEELUP));
    EXPECT_EQ(ride.calls, (std::vector<std::string>{"3+"}));
}

TEST_F(RiderControlHandlerTest, JoystickTraceLines)
{
    mapper.setJoystickDefaults();
    rider.setRiderInputHandling(&ride);
    qbtest::TraceLines trace;
    rider.onJoystickEvent(joyButton(false, 2));
    EXPECT_EQ(trace.text(), "JoystickButtonEvent.button: 2\nMapping:1: 100001\n"
                            "Mapping:2: 100000\nMapping:3: 100002\n"
                            " pRiderInputHandling_->setButtonStatus(3,false;);\n");
}

// In mouse mode the key-state snapshot drives the jump on change only; a jump on a mouse button
// comes through the button events.
TEST_F(RiderControlHandlerTest, MouseModeJumpIsSentOnChange)
{
    mapper.setMouseDefaults();
    rider.setRiderInputHandling(&ride);
    tick(5);
    EXPECT_TRUE(ride.calls.empty()) << "an idle jump sends nothing";
    keys({SDLK_SPACE});
    tick(3);
    keys({});
    tick(3);
    EXPECT_EQ(ride.calls, (std::vector<std::string>{"2+", "2-"}));

    ride.calls.clear();
    mapper.mapAction("AKM_Jump", SDL_BUTTON_MIDDLE);
    rider.onMouseEvent(buttonDown(SDL_BUTTON_MIDDLE));
    tick(2);
    rider.onMouseEvent(buttonUp(SDL_BUTTON_MIDDLE));
    tick(2);
    EXPECT_EQ(ride.calls, (std::vector<std::string>{"2+", "2-"}));
}

TEST_F(RiderControlHandlerTest, WithoutRideControl)
{
    mapper.setJoystickDefaults();
    testing::internal::CaptureStdout();
    rider.onKeyboardEvent(keyDown(SDLK_SPACE));
    rider.onJoystickEvent(joyAxis(0, 16384));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING:: pRiderInputHandling_ not set..\n");
    EXPECT_EQ(rider.getRightX(), 0.0f) << "joystick events are ignored too";
}

TEST_F(RiderControlHandlerTest, MouseSteeringAndDeviceAnnouncements)
{
    mapper.setMouseDefaults();
    // Full deflection over half the window at sensitivity 1.
    rider.setSteerFactors(2.0f, 1.0f);
    rider.onMouseEvent(motion(10, 10, 40, -30));
    EXPECT_FLOAT_EQ(rider.getRightX(), 0.2f);
    EXPECT_FLOAT_EQ(rider.getRightY(), -0.1f);
    rider.onMouseEvent(motion(10, 10, 8000, 0));
    EXPECT_EQ(rider.getRightX(), 1.0f);

    rider.switchToKeyboard();
    EXPECT_EQ(services.infoTexts.back(), "Keyboard rider-controls ACTIVE");
    EXPECT_EQ(backend.warps, (std::vector<std::pair<int, int>>{{400, 300}}));
    EXPECT_EQ(rider.getInfoTimer(), 3000);
    // The first real horizontal motion hands control back to the mouse and moves nothing.
    rider.onMouseEvent(motion(10, 10, 0, 40));
    EXPECT_EQ(rider.getActiveDevice(), RiderControlHandler::kKeyboardDevice);
    rider.onMouseEvent(motion(10, 10, -3, 0));
    EXPECT_EQ(rider.getActiveDevice(), RiderControlHandler::kMouseDevice);
    EXPECT_EQ(services.infoTexts.back(), "Mouse rider-controls ACTIVE");
    EXPECT_EQ(rider.getRightY(), -0.1f + 40.0f / 300.0f);

    tick(375);
    EXPECT_EQ(services.infoHides, 0);
    tick();
    EXPECT_EQ(services.infoHides, 1);
    tick(10);
    EXPECT_EQ(services.infoHides, 1);
    rider.switchToJoystick();
    rider.reset();
    EXPECT_EQ(rider.getActiveDevice(), RiderControlHandler::kMouseDevice);
    EXPECT_EQ(rider.getInfoTimer(), 0);
}

// At the setup record's default sensitivity (128) mouse steering grows with the move: a
// hundred pixels on the 800-pixel screen are a quarter of full steering, a hard move of 300
// pixels reaches the air tricks' 0.75, and full lock takes half the screen's width. (A scale of
// 36, the default over a divisor of 100, would reach full lock after 11 pixels.)
TEST_F(RiderControlHandlerTest, DefaultSensitivitySteersInProportionToTheMove)
{
    mapper.setMouseDefaults();
    const float factor = RiderControlHandler::sensitivityFactor(128);
    rider.setSteerFactors(factor, factor);
    const struct {
        int pixels;
        float axis;
    } cases[] = {{1, 0.00252f}, {22, 0.0556f}, {100, 0.252f}, {300, 0.757f}, {400, 1.0f}, {800, 1.0f}};
    for (const auto& c : cases) {
        rider.reset();
        rider.onMouseEvent(motion(10, 10, c.pixels, 0));
        EXPECT_NEAR(rider.getRightX(), c.axis, 0.002f) << c.pixels;
    }
}

// A hand moves the mouse in small steps, a pixel or a few an event. Each step is inside the
// stick's dead zone (0.01, 4 pixels on the 800-pixel screen), yet the steps add up: the stick
// leaves the centre at once and reaches the air-trick threshold (0.75) on a hard enough move. Once
// the hand rests, the decay and the dead zone bring the stick back to the centre.
TEST_F(RiderControlHandlerTest, MouseMovedInSmallStepsMovesTheStick)
{
    mapper.setMouseDefaults();
    const struct {
        int pixels, everyTicks, ticks;
        float least, most; // the stick at the end of the move
    } cases[] = {
        // 1 px a tick (125 px/s): 0.0025 a tick against the decay's 0.002.
        {1, 1, 100, 0.04f, 0.06f},
        // 2 px a tick (250 px/s) for 0.8 s: 200 px (0.5), less the decay's 0.2.
        {2, 1, 100, 0.29f, 0.31f},
        // 3 px every other tick, as events come with the frames.
        {3, 2, 100, 0.17f, 0.19f},
        // 4 px a tick (500 px/s) for 0.8 s: a hard move, past the trick threshold.
        {4, 1, 100, 0.75f, 0.85f},
    };
    for (const auto& c : cases) {
        for (const int sign : {1, -1}) {
            rider.reset();
            float previous = 0.0f;
            for (int t = 0; t < c.ticks; ++t) {
                if (t % c.everyTicks == 0)
                    rider.onMouseEvent(motion(400, 300, sign * c.pixels, -sign * c.pixels));
                tick();
                EXPECT_GE(sign * rider.getRightX(), t % c.everyTicks == 0 ? previous : previous - 0.0021f)
                    << c.pixels << " px, tick " << t;
                previous = sign * rider.getRightX();
            }
            EXPECT_GE(sign * rider.getRightX(), c.least) << c.pixels << " px every " << c.everyTicks;
            EXPECT_LE(sign * rider.getRightX(), c.most) << c.pixels << " px every " << c.everyTicks;
            EXPECT_LT(sign * rider.getRightY(), 0.0f) << "the lean follows the forward move";
            tick(500);
            EXPECT_EQ(rider.getRightX(), 0.0f);
            EXPECT_EQ(rider.getRightY(), 0.0f);
        }
    }
    // One step alone, once the hand rests, is snapped back by the dead zone soon after.
    rider.reset();
    rider.onMouseEvent(motion(400, 300, 4, 0));
    tick(12);
    EXPECT_EQ(rider.getRightX(), 0.0f);
}

TEST_F(RiderControlHandlerTest, ReplayDrivesTheAxes)
{
    FixedReplay replay;
    int count = -1;
    EXPECT_EQ(rider.getReplayTick(count), 0);
    EXPECT_EQ(count, 0);
    rider.setPlayer(&replay);
    rider.setReplaying(true);
    tick(3);
    EXPECT_FLOAT_EQ(rider.getLeftX(), 0.1f);
    EXPECT_FLOAT_EQ(rider.getRightY(), 0.4f);
    EXPECT_EQ(rider.getReplayTick(count), 3);
    EXPECT_EQ(count, 50);
    // Past the first entry the clock takes the recorded tick length; without a replay, nothing.
    EXPECT_EQ(rider.getRecordedTickLength(), 12);
    rider.setReplaying(false);
    EXPECT_EQ(rider.getRecordedTickLength(), 0);
    rider.setReplaying(true);
    // Mouse input does not steer a replay.
    mapper.setMouseDefaults();
    rider.onMouseEvent(motion(1, 1, 400, 0));
    EXPECT_FLOAT_EQ(rider.getRightX(), 0.3f);
}
