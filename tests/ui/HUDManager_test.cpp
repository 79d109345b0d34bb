// The HUD manager: its instance, the screens it builds in their order (hidden), hiding them all
// or the ride screens, the cinema flag, and the rider controls' info line.
#include "ui/hud/HudTestSupport.h"

#include "ui/HUDManager.h"
#include "ui/hud/InfoTextHUD.h"
#include "ui/menus/CreditsGameHUD.h"

#include "frostgui/core/StaticText.h"
#include "utils/Assert.h"

using namespace Frost;
using namespace hudtest;

namespace {

using HUDManagerTest = HudTest;

// Gives null both for a screen that is null and for one without a product, so a caller has to
// check the result before dereferencing it.
template <class Screen> FrameWindow* windowOf(Screen* screen)
{
    return screen && screen->product() ? screen->product()->window() : nullptr;
}

} // namespace

TEST(HUDManagerDeathTest, TheInstanceBeforeTheManagerIsFatal)
{
    // The call runs in a child process, since it ends the program. The test passes only if the
    // child exits with this code and its error output contains "InstancePtr_".
    EXPECT_EXIT(HUDManager::instance(), testing::ExitedWithCode(qb::kFatalExitCode), "InstancePtr_");
}

TEST_F(HUDManagerTest, BuildsItsScreensInOrderAllHidden)
{
    StdoutLines quiet;
    {
        // The inner scope ends the manager's life before the last check, which looks at the window
        // manager without it.
        HUDManager hud;
        EXPECT_EQ(HUDManager::instance(), &hud);
        const std::vector<FrameWindow*> rows = {windowOf(hud.getInfo1LinerHUD()), windowOf(hud.getInfo2LinerHUD()),
                                                windowOf(hud.getInfo3LinerHUD()), windowOf(hud.getInfoTextHUD()),
                                                windowOf(hud.getCreditsGameHUD())};
        // Starts below zero so that a first window at z value 0 still passes the strict
        // comparison.
        int previousZ = -1;
        for (FrameWindow* window : rows) {
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(isRegistered(window));
            EXPECT_FALSE(window->isVisible());
            EXPECT_GT(wm->zValue(window), previousZ) << "built in the order of the rows";
            previousZ = wm->zValue(window);
        }
        EXPECT_FALSE(hud.isCinemaMode());
        EXPECT_TRUE(hud.getStatusText().empty());
    }
    EXPECT_TRUE(wm->topLevelWindows().empty()) << "the screens leave the window manager with the manager";
}

TEST_F(HUDManagerTest, HideAllAndHideRideHudsHideWhatExists)
{
    StdoutLines quiet;
    HUDManager hud;
    hud.getInfo1LinerHUD()->show();
    hud.getInfo2LinerHUD()->show();
    hud.getInfo3LinerHUD()->show();
    hud.getInfoTextHUD()->show();
    // The ride screens are hidden on their own first, while the info text is still up. After
    // hideAll() the difference could no longer be seen.
    hud.hideRideHUDs();
    EXPECT_TRUE(windowOf(hud.getInfoTextHUD())->isVisible()) << "not a ride screen";
    hud.enterCinemaMode();
    hud.setStatusText("Bailed - No Score");
    hud.hideAll();
    for (FrameWindow* window : {windowOf(hud.getInfo1LinerHUD()), windowOf(hud.getInfo2LinerHUD()),
                                windowOf(hud.getInfo3LinerHUD()), windowOf(hud.getInfoTextHUD())})
        EXPECT_FALSE(isShown(*window));
    EXPECT_TRUE(hud.isCinemaMode()) << "flags stay";
    EXPECT_EQ(hud.getStatusText(), "Bailed - No Score");
    hud.leaveCinemaMode();
    EXPECT_FALSE(hud.isCinemaMode());
    // Nothing is expected of the result; the call only has to run through with the screens hidden.
    hud.update();
}

TEST_F(HUDManagerTest, TheInfoLineIsTwelvePixelsPerByteAndCentredBelowTheMiddle)
{
    StdoutLines quiet;
    for (const ScreenSize& screen : kScreenSizes) {
        setScreen(screen);
        InfoTextHUD info;
        info.build();
        EXPECT_EQ(info.product()->pText0_->text(), bytePairs(""));
        // The text has 30 characters, and as byte pairs it takes 60 bytes: 60 * 12 = 720.
        EXPECT_EQ(info.setText("Keyboard rider-controls ACTIVE"), 720.0f);
        FrameWindow* window = info.product()->window();
        EXPECT_EQ(window->size().x, 720.0f);
        // The spare width is split evenly: a screen 1024 wide would put the left edge at (1024 -
        // 720) / 2 = 152.
        EXPECT_EQ(window->position().x, (screen.width - 720.0f) / 2.0f);
        // This is the window's top edge, at 330 on a screen 600 high. 0.55 has no exact binary
        // form, hence the comparison with a tolerance.
        EXPECT_FLOAT_EQ(window->position().y, 0.55f * screen.height);
        EXPECT_EQ(info.product()->pText0_->text(), bytePairs("Keyboard rider-controls ACTIVE"));
    }
}
