// The pause's settings: the bar over the backdrop, the audio window and its volumes (the engine's
// at once, the record's on "Ok"), and the two ways out of the pause, each saving the record and
// queuing its state commands once.
#include "MenuTestSupport.h"

#include "ui/menus/UserSettingsHUD.h"
#include "ui/screens/InputSettings.h"

#include "frostgui/core/Slideable.h"

#include <filesystem>

using namespace Frost;
using namespace hudtest;
using namespace menutest;

namespace {

// Drives a real UserSettingsHUD through its press handlers and sliders, with no simulated clicks.
// The HUD is built after the shared setup record holds known volumes, is registered with the
// window manager and starts hidden. What it does is read back from its windows, from the recorded
// services (engine volume, report) and from the record in memory or on disk. State commands wait
// in a queue until applyCommands(), so a test can press a button twice before the first press
// takes effect.
class UserSettingsTest : public MenuTest {
  protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The two volumes differ from each other and from the reset values 50 and 200, so a
        // swapped slider or an unwanted reset shows up in the numbers.
        theSetupData().musicVolume = 90;
        theSetupData().sfxVolume = 180;
        StdoutLines quiet;
        settings = std::make_unique<UserSettingsHUD>();
        wm->addWindow(settings.get());
        settings->hideAll();
    }
    void TearDown() override
    {
        // The manager was given a raw pointer to an object the unique_ptr owns, so the HUD's
        // windows and the HUD itself must leave the manager before the object is destroyed.
        settings->detachWindows();
        wm->removeWindow(settings.get());
        settings.reset();
        MenuTest::TearDown();
    }
    std::string savedFile() const { return dir.path() + "/userdata/setupdatab"; }
    // Presses a button with the game's working directory in the test's folder.
    void pressSaving(void (UserSettingsHUD::*press)())
    {
        InFolder here(dir.path());
        StdoutLines quiet;
        (settings.get()->*press)();
    }
    // Reads the file into a fresh record instead of looking at theSetupData(), so a test sees what
    // reached the disk. A failed load is reported, but the record is still returned.
    setupdata savedRecord()
    {
        setupdata record;
        InFolder here(dir.path());
        StdoutLines quiet;
        EXPECT_TRUE(loadSetupData(record, "setupdatab", true));
        return record;
    }

    std::unique_ptr<UserSettingsHUD> settings;
};

} // namespace

TEST_F(UserSettingsTest, EnteringShowsTheBarOverTheBackdropAndAudioToggles)
{
    EXPECT_TRUE(isRegistered(&settings->topBar()));
    EXPECT_TRUE(isRegistered(&settings->audioWindow()));
    settings->show();
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(settings->topBar().isVisible());
    EXPECT_FALSE(settings->audioWindow().isVisible());
    EXPECT_GT(wm->zValue(&settings->topBar()), wm->zValue(settings.get())) << "the bar above the backdrop";
    EXPECT_EQ(settings->topBar().size(), Vector2(800, 50));
    EXPECT_EQ(settings->audioWindow().position(), Vector2(200, 200));
    EXPECT_EQ(settings->musicSlider().value(), 90);
    EXPECT_EQ(settings->sfxSlider().value(), 180);

    settings->audioPressed();
    EXPECT_TRUE(settings->audioWindow().isVisible());
    // The audio window and the report take turns: opening one hides the other, and the second
    // press brings the report back.
    EXPECT_FALSE(services.reportShown);
    settings->audioPressed();
    EXPECT_FALSE(settings->audioWindow().isVisible());
    EXPECT_TRUE(services.reportShown);

    // "Input" closes the audio window and the report.
    settings->audioPressed();
    settings->inputPressed();
    EXPECT_FALSE(settings->audioWindow().isVisible());
    EXPECT_FALSE(services.reportShown);
    settings->inputSettingsDone();
    EXPECT_TRUE(services.reportShown);

    settings->hideAll();
    EXPECT_FALSE(settings->isVisible());
    EXPECT_FALSE(settings->topBar().isVisible());
}

TEST_F(UserSettingsTest, InputOpensTheInputSettingsAndEitherWindowClosesTheOther)
{
    settings->show();
    // The mode bar's window stands for the input settings as a whole in the checks below.
    const FrameWindow& modeBar = *settings->inputSettings().getHUD()->getModeBar()->window();
    EXPECT_FALSE(isShown(modeBar));
    settings->inputPressed();
    EXPECT_TRUE(isShown(modeBar));
    // This is the audio window's place too, so the two would cover each other if both were shown.
    EXPECT_EQ(modeBar.position(), Vector2(200, 200));

    settings->audioPressed();
    EXPECT_FALSE(isShown(modeBar));
    EXPECT_TRUE(settings->audioWindow().isVisible());
    settings->inputPressed();
    EXPECT_FALSE(settings->audioWindow().isVisible());
    EXPECT_TRUE(isShown(modeBar));

    // The input settings applied and saved: the report comes back in their place.
    settings->inputSettingsDone();
    EXPECT_FALSE(isShown(modeBar));
    EXPECT_TRUE(services.reportShown);
}

TEST_F(UserSettingsTest, SlidersSetTheEngineAtOnceAndOnlyOkWritesTheRecord)
{
    settings->show();
    settings->audioPressed();
    settings->musicSlider().setValue(0);
    EXPECT_EQ(services.music, 0) << "silent at once";
    EXPECT_EQ(theSetupData().musicVolume, 90);
    // Back writes the record as it stands in memory, where the music is still 90, although the
    // slider and the engine are at 0.
    pressSaving(&UserSettingsHUD::backPressed);
    EXPECT_EQ(services.music, 0) << "Back keeps the engine as it is";
    EXPECT_EQ(savedRecord().musicVolume, 90) << "and the saved volume";

    settings->audioResetPressed();
    EXPECT_EQ(settings->musicSlider().value(), 50);
    EXPECT_EQ(settings->sfxSlider().value(), 200);
    EXPECT_EQ(theSetupData().musicVolume, 90) << "Reset writes no record";

    // One slider moves after the reset and the other does not, so Ok must take 50 from the reset
    // and 33 from the slider.
    settings->sfxSlider().setValue(33);
    settings->audioOkPressed();
    EXPECT_EQ(theSetupData().musicVolume, 50);
    EXPECT_EQ(theSetupData().sfxVolume, 33);
    EXPECT_FALSE(settings->audioWindow().isVisible());
    EXPECT_TRUE(services.reportShown);
}

TEST_F(UserSettingsTest, MainMenuSavesThenLeavesEveryStateButTheBottomOnce)
{
    states.pushState("SelectDropPoint"); // above the first state registered, the bottom one
    states.pushState("Paused");
    applyCommands();
    ASSERT_EQ(states.getStackSize(), 3);
    // A field that has nothing to do with the volumes marks the record: finding 77 in the file
    // shows that leaving wrote the current record.
    theSetupData().sensX = 77;
    pressSaving(&UserSettingsHUD::mainMenuPressed);
    // The second press comes while the first one's commands still wait; queuing them again would
    // disturb the expected stack of two.
    pressSaving(&UserSettingsHUD::mainMenuPressed);
    EXPECT_EQ(savedRecord().sensX, 77) << "saved before leaving";
    applyCommands();
    EXPECT_EQ(states.getStackNames(), (std::vector<std::string>{"Bottom", "MainMenu"}));
}

TEST_F(UserSettingsTest, ADoubleBackPopsThePauseOnce)
{
    states.pushState("SelectDropPoint"); // above the first state registered, the bottom one
    states.pushState("Paused");
    applyCommands();
    // Two states lie above the bottom one, so a second pop would also take "SelectDropPoint" and
    // leave "Bottom" alone.
    pressSaving(&UserSettingsHUD::backPressed);
    pressSaving(&UserSettingsHUD::backPressed);
    applyCommands();
    EXPECT_EQ(states.getStackNames(), (std::vector<std::string>{"Bottom", "SelectDropPoint"}));
    EXPECT_TRUE(std::filesystem::exists(savedFile()));
}
