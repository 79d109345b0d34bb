// The playlist customisation window and the network connection window.

#include "LauncherTestSupport.h"

#include "ui/launcher/CustomizePlaylistClient.h"
#include "ui/launcher/NetConnectionHUD.h"

using namespace launchertest;

// The window is made by the test itself on top of a built launcher. Three buttons must leave the
// launcher running, and Done must end it with launchAction still 0.
TEST_F(LauncherTest, CustomisingDoneEndsTheLauncherAndTheAddButtonsChangeNothing)
{
    build();
    theSetupData().launchAction = 0;
    CustomizePlaylistClient window(launcher.get());
    EXPECT_EQ(window.size().x, 400);
    EXPECT_EQ(window.size().y, 250);
    EXPECT_EQ(ascii(window.defaultText()), "Default Playlist:");
    launcher->hideWindow(SetupClient::kMainWindow);
    window.setVisible(true);
    EXPECT_TRUE(window.isVisible());

    const setupdata before = theSetupData();
    // Each click is delivered before the next is queued, so that a button ending the launcher or
    // hiding the window would show in the checks below.
    for (LauncherButton* b : {&window.addFileButton(), &window.addStreamButton(), &window.addPlaylistButton()}) {
        platform.click(*b);
        pump();
    }
    EXPECT_FALSE(launcher->isDone());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(theSetupData().playlistFile, before.playlistFile);
    EXPECT_EQ(theSetupData().launchAction, 0);

    EXPECT_EQ(ascii(window.doneButton()), "[Done]");
    platform.click(window.doneButton());
    pump();
    EXPECT_TRUE(launcher->isDone());
    EXPECT_EQ(theSetupData().launchAction, 0) << "the game starts";
    window.setVisible(false);
    EXPECT_FALSE(window.isVisible());
}

// Cancel hides the window without destroying it, so show() can bring the same object back with its
// texts intact.
TEST_F(LauncherTest, TheConnectionWindowHidesOnCancelAndShowsTheSameTextsAgain)
{
    build();
    // The owner is just an address to the test: an int will do, as the check is that the same
    // pointer comes back.
    int owner = 0;
    NetConnectionHUD window(&owner);
    EXPECT_EQ(window.owner(), &owner);
    EXPECT_EQ(window.size().x, 200);
    EXPECT_EQ(window.size().y, 150);
    EXPECT_EQ(window.position().x, 50);
    EXPECT_EQ(window.position().y, 100);
    EXPECT_EQ(ascii(window), "");
    const std::vector<std::string> texts = {ascii(window.firstLine()), ascii(window.emptyLine()),
                                            ascii(window.secondLine()), ascii(window.cancelButton())};
    // The button's caption is compared with itself, which leaves its wording free; the next check
    // asks that it is not empty.
    EXPECT_EQ(texts, (std::vector<std::string>{"Connected FIX", "", "Connected FIX", ascii(window.cancelButton())}));
    EXPECT_FALSE(texts[3].empty());
    // Hiding the main window must not take this one with it.
    launcher->hideWindow(SetupClient::kMainWindow);
    EXPECT_TRUE(window.isVisible());

    platform.click(window.cancelButton());
    pump();
    EXPECT_FALSE(window.isVisible());
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ((std::vector<std::string>{ascii(window.firstLine()), ascii(window.emptyLine()),
                                        ascii(window.secondLine()), ascii(window.cancelButton())}),
              texts);
}
