// The credits: centred on the record's screen size, modal while shown, "Back to game" back to the
// main menu; built and hidden by the HUD manager.
#include "MenuTestSupport.h"

#include "ui/HUDManager.h"
#include "ui/menus/CreditsGameHUD.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace hudtest;
using namespace menutest;

namespace {

using CreditsTest = MenuTest;

} // namespace

// Checks the credits window on its own and through its manager. The first two cases build a
// CreditsGameHUD directly and read the window and texts from product(), while the last one takes
// the HUD that HUDManager has already built. Showing and hiding is followed through the window's
// visibility and the window manager's modal slot.
TEST_F(CreditsTest, CentredOnTheRecordsScreenAndModalWhileShown)
{
    theSetupData().screenWidth = 1024;
    theSetupData().screenHeight = 768;
    CreditsGameHUD credits;
    {
        StdoutLines quiet;
        credits.build();
    }
    FrameWindow& window = *credits.product()->window();
    EXPECT_FALSE(window.isVisible());
    // The centre is the corner plus half the size, so a 1024 by 768 record gives 512, 384. Half a
    // pixel of tolerance leaves room for a rounded position.
    const Vector2 centre = window.position() + window.size() * 0.5f;
    EXPECT_NEAR(centre.x, 512.0f, 0.5f);
    EXPECT_NEAR(centre.y, 384.0f, 0.5f);
    EXPECT_EQ(GlobalMessageDatabase::toAscii(credits.product()->pText2_->text()),
              "The first freeride snowboarding game was developed by:");
    EXPECT_EQ(GlobalMessageDatabase::toAscii(credits.product()->pText11_->text()),
              "Gameplay physics are powered by our physics layer over Bullet 3");
    EXPECT_TRUE(credits.product()->pText7_->text().empty());
    EXPECT_EQ(GlobalMessageDatabase::toAscii(credits.product()->pButton0_->text()), "Back to game");

    credits.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(wm->modalWindow, &window);
    credits.hide();
    EXPECT_EQ(wm->modalWindow, nullptr) << "a hidden window gives the modal place back";
}

TEST_F(CreditsTest, EachBackPressQueuesAChangeToTheMainMenu)
{
    CreditsGameHUD credits;
    {
        StdoutLines quiet;
        credits.build();
    }
    // Two presses come before applyCommands(), and the count of 2 shows that the second is queued
    // beside the first rather than dropped.
    credits.backPressed();
    credits.backPressed();
    applyCommands();
    EXPECT_EQ(entries("MainMenu"), 2);
}

TEST_F(CreditsTest, TheHudManagerBuildsTheCreditsHiddenAndHidesThem)
{
    StdoutLines quiet;
    HUDManager hud;
    CreditsGameHUD* credits = hud.getCreditsGameHUD();
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(isRegistered(credits->product()->window()));
    EXPECT_FALSE(credits->product()->window()->isVisible());
    // Shown first, so that hideAll() has a visible window to hide.
    credits->show();
    hud.hideAll();
    EXPECT_FALSE(isShown(*credits->product()->window()));
}
