// The base-camp menus drawn in the generated skin over a sky backdrop, for a person to look at
// (menu_credits.png, menu_settings_audio.png in the test output folder), each checked loosely to
// draw over its area.
#include "../hud/HudTestSupport.h"

#include "MenuPictures.h"

#include "services/SetupData.h"
#include "ui/menus/CreditsGameHUD.h"
#include "ui/menus/UserSettingsHUD.h"

#include "frostgui/core/Slideable.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace Frost;
using namespace hudtest;

namespace {

// Draws the credits and the audio settings menus over the sky backdrop and checks by pixel count
// that each one covers its area. The fixture keeps a copy of the global setup record, because the
// test writes the screen size into it, and puts that copy back afterwards. Each menu lives in a
// block of its own and is taken off the screen before the block ends, so the second picture does
// not include the first menu.
class MenusGLTest : public guitest::SkinnedGuiTest {
  protected:
    void SetUp() override
    {
        guitest::SkinnedGuiTest::SetUp();
        savedRecord = theSetupData();
        clock.advance(10000);
    }
    void TearDown() override
    {
        theSetupData() = savedRecord;
        guitest::SkinnedGuiTest::TearDown();
    }
    int drawAndCount(const Rectangle& area) { return menupictures::drawAndCount(clock, area); }

    guitest::FakeClock clock;
    setupdata savedRecord;
};

} // namespace

TEST_F(MenusGLTest, TheCreditsAndTheAudioSettingsDraw)
{
    theSetupData().screenWidth = guitest::kScreenWidth;
    theSetupData().screenHeight = guitest::kScreenHeight;
    {
        StdoutLines quiet;
        CreditsGameHUD credits;
        credits.build();
        credits.show();
        // The sky is compared as 107, 163, 229, 255 (0.42 * 255 = 107.1, cut to 107). The limit is
        // a loose floor, so changes to the skin or the text rarely matter.
        EXPECT_GT(drawAndCount(credits.product()->window()->rectangle()), 2000);
        guitest::saveScreenshot("menu_credits");
        credits.hide();
    }
    {
        StdoutLines quiet;
        UserSettingsHUD settings;
        WindowManager::instance()->addWindow(&settings);
        settings.show();
        settings.audioPressed();
        EXPECT_GT(drawAndCount(settings.topBar().rectangle()), 1000) << "the bar";
        EXPECT_GT(drawAndCount(settings.audioWindow().rectangle()), 2000) << "the audio window";
        // Every control lies inside the frame's borders, where it is drawn and takes clicks.
        const Rectangle client = settings.audioWindow().clientRectangle();
        const std::pair<const char*, const Window*> controls[] = {{"music", &settings.musicSlider()},
                                                                  {"effects", &settings.sfxSlider()},
                                                                  {"Ok", &settings.audioOkButton()},
                                                                  {"Reset", &settings.audioResetButton()}};
        for (const auto& [name, control] : controls) {
            const Rectangle r = control->rectangle();
            // Touching the border passes: with a client area at x 10 and width 300, a control may
            // end at 310 but not at 311.
            EXPECT_GE(r.x, client.x) << name;
            EXPECT_GE(r.y, client.y) << name;
            EXPECT_LE(r.x + r.width, client.x + client.width) << name;
            EXPECT_LE(r.y + r.height, client.y + client.height) << name;
            EXPECT_GT(r.height, 20.0f) << name << " keeps room for its caption";
        }
        guitest::saveScreenshot("menu_settings_audio");
        // The settings window is a local that the window manager knows by pointer, so it must be
        // unregistered before the block destroys it.
        settings.detachWindows();
        WindowManager::instance()->removeWindow(&settings);
    }
}
