// The base camp's main menu: the rider it finds decides between the menu and the new-player
// window; the name typed for a new rider; the buttons' state changes, each once per pending
// change; the menu's place on the screen.
#include "MenuTestSupport.h"

#include "support/LogCapture.h"

#include "mesh/MeshConfigObject.h"
#include "ui/menus/MainMenuHUD.h"

#include "frostgui/core/EditField.h"
#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace hudtest;
using namespace menutest;

namespace {

// Builds the main menu once per case and drives it by the handlers behind its buttons.
// showForRider() puts a rider name into the setup record and lets the menu look for that rider's
// file, which decides between the menu window and the new-player window. Handlers queue state
// changes, and applyCommands() has to run before entries() can count them. Screen transitions,
// song locks and the pending rider name are read from the fixture's shared objects.
class MainMenuTest : public MenuTest {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first, because build() relies on the environment it prepares.
        MenuTest::SetUp();
        StdoutLines quiet;
        menu.build();
    }
    // Writes a rider's file as the rider configuration code does.
    void writeRider(const std::string& name, int unlockedSongs)
    {
        MeshConfigObject rider(riders.getCategoryCount());
        rider.SetName(name);
        rider.SetSongRange(unlockedSongs);
        // The path is the rider folder, the name and ".cfg". showForRider() with the same name
        // then finds this file, while a name that was not written here counts as a missing rider.
        ASSERT_TRUE(saveMeshConfigFile(riderFolder() + name + ".cfg", rider));
    }
    std::vector<std::string> showForRider(const std::string& name)
    {
        // The name must be in the record before the call, since showForCurrentRider() takes no
        // argument.
        theSetupData().meshConfigName = name;
        StdoutLines out;
        menu.showForCurrentRider();
        return out.take();
    }
    std::string caption(Frost::Window* w) { return GlobalMessageDatabase::toAscii(w->text()); }
    FrameWindow& menuWindow() { return *menu.menu()->window(); }
    FrameWindow& newPlayerWindow() { return *menu.newPlayer()->window(); }
    // The field after an edit: its whole text, then its text-changed signal.
    void type(const std::string& text)
    {
        EditField& field = *menu.newPlayer()->pEditField_;
        field.setText(bytePairs(text));
        field.textChanged.emit(field.text());
    }

    // A member of the derived fixture, so it is destroyed before the members of the base fixture.
    MainMenuHUD menu;
};

// Compares whole lines, so leading spaces count and a line that merely contains the text does not
// match.
bool printed(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST_F(MainMenuTest, BuiltHiddenWithItsCaptionsAndPlacedAtTheBottomCentre)
{
    EXPECT_FALSE(shown(menuWindow()));
    EXPECT_FALSE(shown(newPlayerWindow()));
    EXPECT_EQ(caption(menu.menu()->pText0_), "Central Nordland Basecamp 09:30 AM");
    EXPECT_EQ(caption(menu.menu()->pButton0_), "Start Game");
    EXPECT_EQ(caption(menu.menu()->pButton3_), "Exit");
    EXPECT_EQ(caption(menu.newPlayer()->pText0_), "Create A New Player");
    menu.setHeadline("Eastern Ridge Basecamp 11:15 AM");
    menu.setInfoText("11:15 - light snow");
    EXPECT_EQ(caption(menu.menu()->pText0_), "Eastern Ridge Basecamp 11:15 AM");
    EXPECT_EQ(caption(menu.menu()->pText1_), "11:15 - light snow");

    setScreen({1024, 768});
    // A second menu is built after the screen size changes, so that its placement comes from the
    // new size. With a width of 450 the left edge is (1024 - 450) / 2 = 287, and 518 lies 250
    // above the bottom edge of 768.
    MainMenuHUD wide;
    {
        StdoutLines quiet;
        wide.build();
    }
    EXPECT_EQ(wide.menu()->window()->size().x, 450.0f);
    EXPECT_EQ(wide.menu()->window()->position(), Vector2(287, 518));
    EXPECT_EQ(wide.newPlayer()->window()->position(), Vector2(337, 518));
}

TEST_F(MainMenuTest, WithoutARiderTheNewPlayerWindowAsksForOne)
{
    // A leftover name is planted so that the empty name below proves it was cleared.
    riders.setPendingRiderName("stale");
    showForRider("");
    EXPECT_FALSE(shown(menuWindow()));
    EXPECT_TRUE(shown(newPlayerWindow()));
    EXPECT_EQ(caption(menu.menu()->pButton1_), "Setup New Rider");
    EXPECT_FALSE(menu.isRiderLoaded());
    EXPECT_TRUE(riders.getPendingRiderName().empty());

    // A name whose file is missing asks the same.
    showForRider("Ghost");
    EXPECT_TRUE(shown(newPlayerWindow()));
    EXPECT_FALSE(menu.menu()->pButton0_->isEnabled());
}

TEST_F(MainMenuTest, ANameHasTwoToTwelveCharactersThatMakeAFileName)
{
    showForRider("");
    // Thirteen letters go in and the first twelve remain.
    type("abcdefghijklm");
    EXPECT_EQ(GlobalMessageDatabase::toAscii(menu.newPlayer()->pEditField_->text()), "abcdefghijkl");

    // Refused names clear the pending name and keep the window, which then says which names it
    // takes, and the log names the name. "........tmps" is what the field keeps of a typed path;
    // a name of letters it cannot show comes out empty.
    for (const char* refused : {"a", ".x", "a..b", "", "....", "........tmps"}) {
        // Planted again on each pass, because the refusal before has already cleared it.
        riders.setPendingRiderName("stale");
        type(refused);
        // Opened after the typing, so the log holds what the Ok press writes.
        qbtest::LogCapture log;
        menu.playerNameSetupOkPressed();
        EXPECT_TRUE(riders.getPendingRiderName().empty()) << refused;
        EXPECT_TRUE(shown(newPlayerWindow())) << refused;
        EXPECT_FALSE(states.hasPendingCommands()) << refused;
        EXPECT_EQ(caption(menu.newPlayer()->pText1_), "Use A-Z, a-z, 0-9, space, . - @ or underscore") << refused;
        EXPECT_EQ(caption(menu.newPlayer()->pText2_), "2 to 12 characters, no dot first, no two dots") << refused;
        EXPECT_NE(log.text().find("MainMenu: the rider name \"" + std::string(refused) + "\" is refused"),
                  std::string::npos)
            << log.text();
    }
    // None of the six refusals started a transition.
    EXPECT_EQ(services.transitions, 0);
    // Asked again, the window asks as at first.
    showForRider("");
    EXPECT_EQ(caption(menu.newPlayer()->pText1_), "Choose an unique identifier");
    EXPECT_EQ(caption(menu.newPlayer()->pText2_), "with max 12 characters");

    qbtest::LogCapture log;
    // Two characters is the shortest name accepted. The transition starts with the press, but the
    // state is entered once applyCommands() has run.
    type("ab");
    menu.playerNameSetupOkPressed();
    EXPECT_EQ(riders.getPendingRiderName(), "ab");
    EXPECT_FALSE(shown(newPlayerWindow()));
    EXPECT_EQ(services.transitions, 1);
    applyCommands();
    EXPECT_EQ(entries("RiderConfig"), 1);
    EXPECT_NE(log.text().find("GameStateManager::changeState(RiderConfig)"), std::string::npos);
}

TEST_F(MainMenuTest, CancelShowsTheMenuWithoutStartAndPlayerConfigAsksAgain)
{
    showForRider("");
    StdoutLines out;
    menu.playerNameSetupCancelPressed();
    EXPECT_TRUE(printed(out.take(), "playerNameSetupCancelPressed"));
    EXPECT_TRUE(shown(menuWindow()));
    EXPECT_FALSE(shown(newPlayerWindow()));
    EXPECT_FALSE(menu.menu()->pButton0_->isEnabled());
    EXPECT_EQ(caption(menu.menu()->pButton1_), "Setup New Rider");

    // Without a loaded rider this button leads back to the new-player window and queues no state
    // change.
    menu.playerConfigPressed();
    EXPECT_FALSE(shown(menuWindow()));
    EXPECT_TRUE(shown(newPlayerWindow()));
    EXPECT_FALSE(states.hasPendingCommands());
}

TEST_F(MainMenuTest, ALoadedRiderStartsTheGameWithItsSongsUnlocked)
{
    writeRider("ace", 2);
    services.riderFigure = true;
    riders.setPendingRiderName("stale");
    const std::vector<std::string> lines = showForRider("ace");
    EXPECT_TRUE(printed(lines, "LOADED RIDER CFG: ace"));
    EXPECT_TRUE(menu.isRiderLoaded());
    EXPECT_TRUE(shown(menuWindow()));
    EXPECT_FALSE(shown(newPlayerWindow()));
    EXPECT_TRUE(menu.menu()->pButton0_->isEnabled());
    EXPECT_EQ(caption(menu.menu()->pButton1_), "Rider: ace");
    EXPECT_TRUE(riders.getPendingRiderName().empty());

    {
        StdoutLines out;
        menu.startGamePressed();
        EXPECT_TRUE(printed(out.take(), " Player Config Allready Loaded ace"));
    }
    // The 2 written into the rider's file arrives here as the single song setting passed on when
    // the game starts.
    EXPECT_EQ(services.locks, std::vector<int>{2});
    EXPECT_EQ(services.transitions, 1);
    EXPECT_FALSE(shown(menuWindow()));
    applyCommands();
    EXPECT_EQ(entries("SelectDropPoint"), 1);

    // Player Config now opens the configurator (and its transition).
    menu.playerConfigPressed();
    EXPECT_EQ(services.transitions, 2);
    applyCommands();
    EXPECT_EQ(entries("RiderConfig"), 1);
}

TEST_F(MainMenuTest, APressDuringAPendingChangeChangesNothingAndExitQuits)
{
    writeRider("ace", 0);
    showForRider("ace");
    // The first press leaves a change pending. The second press and the start that follows must be
    // ignored until it is applied, so "CreditsState" is entered once and "SelectDropPoint" not at
    // all.
    menu.creditsPressed();
    menu.creditsPressed();
    EXPECT_TRUE(shown(menuWindow())) << "Credits leaves the menu to its state";
    {
        StdoutLines quiet;
        menu.startGamePressed();
    }
    applyCommands();
    EXPECT_EQ(entries("CreditsState"), 1);
    EXPECT_EQ(entries("SelectDropPoint"), 0);

    EXPECT_FALSE(states.isQuitRequested());
    // The quit request is set by the press itself, with no applyCommands() in between.
    menu.exitPressed();
    EXPECT_TRUE(states.isQuitRequested());
}
