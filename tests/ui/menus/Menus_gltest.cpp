// The base-camp menus drawn in the generated skin over a sky backdrop, for a person to look at
// (menu_credits.png, menu_settings_audio.png in the test output folder), each checked loosely to
// draw over its area.
#include "../hud/HudTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "core/SetupData.h"
#include "ui/menus/CreditsGameHUD.h"
#include "ui/menus/UserSettingsHUD.h"

#include <algorithm>
#include <array>

using namespace Frost;
using namespace hudtest;

namespace {

const std::array<float, 3> kSky{0.42f, 0.64f, 0.90f};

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
    // A few frames, the toolkit clock past every fade; the pixels of the area unlike the sky.
    int drawAndCount(const Rectangle& area)
    {
        for (int i = 0; i < 3; ++i) {
            clock.advance(1000);
            guitest::clearScreen(kSky[0], kSky[1], kSky[2]);
            WindowManager::instance()->render();
        }
        const std::array<int, 4> sky{static_cast<int>(kSky[0] * 255), static_cast<int>(kSky[1] * 255),
                                     static_cast<int>(kSky[2] * 255), 255};
        // Clipped to the screen: the credits are wider than the test's screen.
        const int x0 = std::max(0, static_cast<int>(area.x));
        const int y0 = std::max(0, static_cast<int>(area.y));
        const int x1 = std::min(guitest::kScreenWidth, static_cast<int>(area.x + area.width));
        const int y1 = std::min(guitest::kScreenHeight, static_cast<int>(area.y + area.height));
        return guitest::pixelsDifferentFrom(x0, y0, x1, y1, sky);
    }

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
        guitest::saveScreenshot("menu_settings_audio");
        settings.detachWindows();
        WindowManager::instance()->removeWindow(&settings);
    }
}
