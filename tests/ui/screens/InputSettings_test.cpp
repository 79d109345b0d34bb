// The input settings of the pause: the device modes and what they enable, a key capture through
// the real input pump that never blocks, the sensitivity factor on the slider's own scale, "Reset",
// and "Ok" saving the record (or staying open when it cannot).
#include "ui/hud/HudTestSupport.h"

#include "support/InputFakes.h"
#include "support/TestSupport.h"

#include "input/AbstractKeyMapper.h"
#include "input/InputEngine.h"
#include "input/RiderControlHandler.h"
#include "services/SetupData.h"
#include "ui/screens/InputSettings.h"

#include "frostgui/core/Slideable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace Frost;
using namespace hudtest;

namespace {

// A working directory of the test's own for the saves, left again afterwards.
class InFolder {
  public:
    // The old directory is remembered in the initialiser, before the body changes it; the other
    // way round there would be nothing to return to.
    explicit InFolder(const std::string& path) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    // Runs at the end of the block, also when a failed ASSERT leaves the test early, so later
    // tests start in the usual directory.
    ~InFolder() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

// Counts done signals; it derives from SlotHolder so that a signal can be connected to its method.
class DoneCounter : public SlotHolder {
  public:
    void onDone() { ++count; }
    int count = 0;
};

// The caption function the mapper is built with; it gives an empty text for each code it is asked
// about.
std::string noCaption(int)
{
    return std::string();
}

// Joins a real mapper, input engine and settings screen to a scripted event source. Tests call
// start() once the setup record is as they want it, then press buttons with click() and feed keys
// with update(). The setup record is global, so it is saved and put back around each test.
class InputSettingsTest : public HudTest {
  protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // Copied before the next line overwrites the global record.
        savedRecord = theSetupData();
        theSetupData() = setupdata();
        // The keyboard defaults, as saved by an earlier "Ok".
        qbtest::useKeyboardLayout(theSetupData());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of start(): the screen uses the engine and the mapper,
        // and the engine uses the mapper.
        settings.reset();
        input.reset();
        mapper.reset();
        theSetupData() = savedRecord;
        HudTest::TearDown();
    }
    // The engine and the screen over the record as it is now.
    void start()
    {
        StdoutLines quiet;
        // Made first because both the engine and the screen are given a reference to it.
        mapper = std::make_unique<AbstractKeyMapper>(&noCaption);
        input = std::make_unique<InputEngine>(services, backend, *mapper);
        // The function looks up the rider control when it is called and does not store a pointer
        // at this moment.
        settings = std::make_unique<InputSettings>(*mapper, [this] { return input->getRiderHandler(); });
        settings->build();
        settings->showCentred();
        settings->done.connect(&doneCounter, &DoneCounter::onDone);
    }
    // One input update over the events.
    void update(std::initializer_list<SDL_Event> events = {})
    {
        StdoutLines quiet;
        backend.queue(events);
        input->update();
    }
    // Sends a real press through the window manager at the window's centre, so position and
    // visibility matter as they do for a player. The clock moves on a second first, which keeps
    // two presses from falling close together in time.
    void click(const Window& window)
    {
        const Vector2 c = window.rectangle().center();
        clock.advance(1000);
        wm->onMouseMove(static_cast<int>(c.x), static_cast<int>(c.y));
        wm->onLeftButtonDown(static_cast<int>(c.x), static_cast<int>(c.y));
        wm->onLeftButtonUp(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    HudButton& keyButton(int row) { return *settings->getHUD()->getKeyTable()->getButton(row); }
    HudButton& modeButton(int i) { return *settings->getHUD()->getModeBar()->buttons_[static_cast<size_t>(i)]; }
    Slider& slider(int row) { return *settings->getHUD()->getSensitivityTable()->getSlider(row); }
    std::string caption(int row) { return GlobalMessageDatabase::toAscii(keyButton(row).text()); }
    std::string modeText()
    {
        return GlobalMessageDatabase::toAscii(settings->getHUD()->getModeBar()->window()->text());
    }
    RiderControlHandler& rider() { return *input->getRiderHandler(); }
    // In screen form, so it is compared with a button's raw text and not with caption().
    static std::string prompt() { return GlobalMessageDatabase::instance()->getMessage(InputSettings::kCaptureText); }

    setupdata savedRecord;
    // Its dt sets how many milliseconds an update reports as passed, which lets the time-out be
    // tested without waiting.
    qbtest::RecordingInputServices services;
    qbtest::ScriptedInputBackend backend;
    std::unique_ptr<AbstractKeyMapper> mapper;
    std::unique_ptr<InputEngine> input;
    std::unique_ptr<InputSettings> settings;
    // Declared after the screen and therefore destroyed before it, which is fine only because
    // TearDown drops the screen earlier.
    DoneCounter doneCounter;
    qbtest::TempDir dir;
};

} // namespace

// Changing to another mode loads that mode's default keys, while entering the mode already active
// must leave the player's own bindings alone.
TEST_F(InputSettingsTest, ModeButtonsSwitchDevicesAndLoadDefaultsOnlyFromAnotherMode)
{
    start();
    EXPECT_EQ(modeText(), "Keyboard Control Is Active");
    EXPECT_EQ(caption(InputSettings::kJump), "Keyboard Space");

    // Has to exist before the press, since it collects what is printed while it lives.
    StdoutLines out;
    click(modeButton(2));
    const std::vector<std::string> lines = out.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "STATECHANGE TO: 2"), lines.end());
    EXPECT_EQ(modeText(), "Joystick Control Is Active");
    EXPECT_EQ(mapper->getControlMode(), AbstractKeyMapper::kJoystickMode);
    EXPECT_EQ(mapper->getKey("AKM_Jump"), AbstractKeyMapper::kJoystickButtonBase);

    // Already in the joystick mode: the player's joystick bindings stay.
    mapper->setKey("AKM_Jump", AbstractKeyMapper::kJoystickButtonBase + 5);
    settings->onJoystickMode();
    EXPECT_EQ(mapper->getKey("AKM_Jump"), AbstractKeyMapper::kJoystickButtonBase + 5);

    settings->onMouseMode();
    EXPECT_EQ(modeText(), "Mouse Control Is Active");
    EXPECT_EQ(mapper->getControlMode(), AbstractKeyMapper::kMouseMode);
}

// In mouse mode no key can be rebound, in keyboard mode all seven can, and in joystick mode only
// the last three. The sliders act for mouse and keyboard but not for the joystick.
TEST_F(InputSettingsTest, EachModeEnablesItsKeyButtonsAndSliders)
{
    start();
    struct Case {
        // A pointer to the handler, so the table can name the mode change to make.
        void (InputSettings::*enter)();
        bool rows[InputSettingsHUD::kKeyRows];
        bool sliders;
    };
    const Case cases[] = {
        {&InputSettings::onMouseMode, {false, false, false, false, false, false, false}, true},
        {&InputSettings::onKeyboardMode, {true, true, true, true, true, true, true}, true},
        {&InputSettings::onJoystickMode, {false, false, false, false, true, true, true}, false},
    };
    for (const Case& c : cases) {
        (settings.get()->*c.enter)();
        for (int row = 0; row < InputSettingsHUD::kKeyRows; ++row) {
            SCOPED_TRACE("mode " + std::to_string(settings->getControlMode()) + " row " + std::to_string(row));
            EXPECT_EQ(keyButton(row).isEnabled(), c.rows[row]);
            // A press reaches the handler only where the row acts.
            click(keyButton(row));
            EXPECT_EQ(settings->isCapturing(), c.rows[row]);
            settings->hide(); // drops the capture's report
            // Hiding stops the screen's capture, but the mapper still waits for a key. Escape ends
            // that wait, so it cannot take a key meant for the next row.
            update({qbtest::keyDown(SDLK_ESCAPE), qbtest::keyUp(SDLK_ESCAPE)});
            settings->showCentred();
        }
        EXPECT_EQ(slider(0).isEnabled(), c.sliders);
        EXPECT_EQ(slider(1).isEnabled(), c.sliders);
    }
}

// A capture spans many input updates: the press only starts it, the prompt stays on the button,
// and a later update that brings a key finishes it.
TEST_F(InputSettingsTest, CaptureThroughTheInputPumpRebindsWithoutBlocking)
{
    start();
    click(keyButton(InputSettings::kJump));
    ASSERT_TRUE(settings->isCapturing());
    EXPECT_EQ(keyButton(InputSettings::kJump).text(), prompt());
    // Updates go on while the player thinks.
    for (int i = 0; i < 5; ++i)
        update();
    EXPECT_TRUE(settings->isCapturing());
    EXPECT_EQ(keyButton(InputSettings::kJump).text(), prompt());

    update({qbtest::keyDown(SDLK_k), qbtest::keyUp(SDLK_k)});
    EXPECT_FALSE(settings->isCapturing());
    EXPECT_EQ(caption(InputSettings::kJump), "Keyboard k");
    // SDL's code for a letter key is its lower-case ASCII value, so k is 107.
    EXPECT_EQ(mapper->getKey("AKM_Jump"), 107);
}

// A capture that ends without a usable key, for whichever of the three reasons, must put the old
// caption back and leave the binding as it was.
TEST_F(InputSettingsTest, RefusedOrCancelledCapturesRestoreTheBoundKey)
{
    start();
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        int interval;
    };
    // The time-out case has no events and uses long updates: each lasts just over half the limit,
    // so two of them together pass it.
    const Case cases[] = {
        {"F1 is no key of the range", {qbtest::keyDown(SDLK_F1), qbtest::keyUp(SDLK_F1)}, 8},
        {"escape", {qbtest::keyDown(SDLK_ESCAPE), qbtest::keyUp(SDLK_ESCAPE)}, 8},
        {"time-out", {}, AKMHandler::kCaptureTimeoutMs / 2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(keyButton(InputSettings::kBrake));
        ASSERT_TRUE(settings->isCapturing());
        services.dt = c.interval;
        // Stops as soon as the capture ends; the cap of three keeps a capture that never ends from
        // hanging the test.
        for (int i = 0; i < 3 && settings->isCapturing(); ++i) {
            StdoutLines quiet;
            backend.events.insert(backend.events.end(), c.events.begin(), c.events.end());
            input->update();
        }
        // Back to the usual step, so the next case does not begin its capture with the long one.
        services.dt = 8;
        EXPECT_FALSE(settings->isCapturing());
        EXPECT_EQ(caption(InputSettings::kBrake), "Keyboard d");
        EXPECT_EQ(mapper->getKey("AKM_Brake"), SDLK_d);
    }
}

// The capture belongs to the mapper and outlives the screen's interest in it. A key pressed after
// hiding, or even after the screen is deleted, is still bound, but its report must not touch the
// screen.
TEST_F(InputSettingsTest, HidingOrDeletingTheScreenDropsTheCapturesReport)
{
    start();
    click(keyButton(InputSettings::kJump));
    // The prompt gives way to the old key at once, because the new one has not been chosen yet.
    settings->hide();
    EXPECT_FALSE(settings->isCapturing());
    EXPECT_EQ(caption(InputSettings::kJump), "Keyboard Space");
    update({qbtest::keyDown(SDLK_k), qbtest::keyUp(SDLK_k)});
    // The mapper took the key; the screen shows it when it comes back.
    EXPECT_EQ(mapper->getKey("AKM_Jump"), SDLK_k);
    // Showing reads the bindings afresh, which is how the key taken in the meantime gets onto the
    // button.
    settings->showCentred();
    EXPECT_EQ(caption(InputSettings::kJump), "Keyboard k");

    click(keyButton(InputSettings::kJump));
    // Deleted in the middle of a capture, so the mapper finishes it with no screen to report to.
    settings.reset();
    update({qbtest::keyDown(SDLK_j), qbtest::keyUp(SDLK_j)}); // the report finds no screen
    EXPECT_EQ(mapper->getKey("AKM_Jump"), SDLK_j);
}

TEST(InputSensitivity, TheSliderScaleRunsFromATenthToTenAroundOne)
{
    // The scale is exponential, not linear: the values fit 0.1 * 100^(value / 255). The middle,
    // 128, therefore gives about 1.009 and not exactly 1, hence the wider tolerance.
    EXPECT_NEAR(RiderControlHandler::sensitivityFactor(128), 1.01f, 0.005f);
    EXPECT_NEAR(RiderControlHandler::sensitivityFactor(0), 0.1f, 1e-5f);
    EXPECT_NEAR(RiderControlHandler::sensitivityFactor(255), 10.0f, 1e-4f);
}

// Moving a slider and acting on it are two steps: the rider's factor changes when the slider is
// released. "Reset" moves the sliders and restores the keys but leaves the factors in force.
TEST_F(InputSettingsTest, ReleasedSliderSetsItsFactorAndResetLeavesTheFactors)
{
    start();
    slider(0).setValue(255);
    slider(0).sliderReleased.emit();
    EXPECT_NEAR(rider().getSteerFactorX(), 10.0f, 1e-4f);
    slider(1).setValue(0);
    slider(1).sliderReleased.emit();
    EXPECT_NEAR(rider().getSteerFactorY(), 0.1f, 1e-5f);
    // Releasing the second slider must not write the first axis again.
    EXPECT_NEAR(rider().getSteerFactorX(), 10.0f, 1e-4f);

    mapper->setKey("AKM_Jump", SDLK_k);
    settings->onReset();
    // Back at the middle of the scale, while the factors below still hold the extremes set by the
    // releases.
    EXPECT_EQ(slider(0).value(), 128);
    EXPECT_EQ(slider(1).value(), 128);
    EXPECT_EQ(mapper->getKey("AKM_Jump"), SDLK_SPACE);
    EXPECT_EQ(caption(InputSettings::kJump), "Keyboard Space");
    EXPECT_NEAR(rider().getSteerFactorX(), 10.0f, 1e-4f);
    EXPECT_NEAR(rider().getSteerFactorY(), 0.1f, 1e-5f);
}

TEST_F(InputSettingsTest, OkSavesTheRecordAndASavedSensitivityActsAfterARestart)
{
    start();
    // Set without a release, so what is saved must come from the sliders' positions and not from
    // the rider's present factors.
    slider(0).setValue(200);
    slider(1).setValue(60);
    mapper->setKey("AKM_Jump", SDLK_k);
    std::vector<std::string> lines;
    {
        // The save goes to a path relative to the working directory, so the switch to the test's
        // folder must cover the whole call.
        InFolder here(dir.path());
        StdoutLines out;
        settings->onOk();
        lines = out.take();
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "sensX = 200"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "sensY = 60"), lines.end());
    EXPECT_EQ(doneCounter.count, 1);

    setupdata saved;
    {
        InFolder here(dir.path());
        StdoutLines quiet;
        // Read back from the same folder into a fresh record; an ASSERT, because the checks after
        // it mean nothing if the load failed.
        ASSERT_TRUE(loadSetupData(saved, "setupdatab", true));
    }
    EXPECT_EQ(saved.sensX, 200);
    EXPECT_EQ(saved.sensY, 60);
    EXPECT_EQ(saved.keyJump, SDLK_k);

    // The next start of the game: the rider control takes the record's factors at once.
    settings.reset();
    // Both must go before start() replaces the mapper they refer to.
    input.reset();
    theSetupData() = saved;
    start();
    // 0.1 * 100^(200 / 255) is about 3.70; no slider is released here, so the factor can only come
    // from the record.
    EXPECT_NEAR(rider().getSteerFactorX(), 3.70f, 0.01f);
    EXPECT_NEAR(rider().getSteerFactorY(), RiderControlHandler::sensitivityFactor(60), 1e-5f);
}

TEST_F(InputSettingsTest, AFailedSaveKeepsTheScreenOpen)
{
    start();
    // A file where the user-data folder should be: nothing can be written below it.
    std::ofstream(dir.file("userdata")) << "not a folder";
    {
        InFolder here(dir.path());
        StdoutLines quiet;
        settings->onOk();
    }
    // The done signal must be held back when the save fails, so that a listener does not take the
    // settings as finished.
    EXPECT_EQ(doneCounter.count, 0);
}

// The parts stand in one column: mode bar, key table, sensitivity table, "Ok" bar. Each top is the
// sum of the heights above it, measured from the windows, so a change in one part's height moves
// those below.
TEST_F(InputSettingsTest, ShowCentredStacksThePartsUnderTheModeBar)
{
    start();
    InputSettingsHUD& hud = *settings->getHUD();
    // Checked first and as an ASSERT, since a centred left edge depends on the width.
    ASSERT_FLOAT_EQ(hud.getOkBar()->window()->size().x, 400.0f);
    const Vector2 bar = hud.getModeBar()->window()->position();
    EXPECT_FLOAT_EQ(bar.x, 200.0f);
    EXPECT_FLOAT_EQ(bar.y, 200.0f);
    const float keysTop = bar.y + hud.getModeBar()->window()->size().y;
    EXPECT_FLOAT_EQ(hud.getKeyTable()->window()->position().y, keysTop);
    const float okTop = keysTop + hud.getKeyTable()->window()->size().y + hud.getSensitivityTable()->window()->size().y;
    EXPECT_FLOAT_EQ(hud.getOkBar()->window()->position().y, okTop);
    EXPECT_TRUE(hud.getOkBar()->window()->isVisible());
    // The bar keeps a second button that this screen does not use, so it must stay hidden while
    // the bar itself is shown.
    EXPECT_FALSE(hud.getOkBar()->buttons_[1]->isVisible()); // " Cancel "
}
