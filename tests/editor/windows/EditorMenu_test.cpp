// The editor menu: its frames on two screens, one open panel at a time, the file actions with
// and without editors, the help bar, Exit, and nothing left registered after detaching.

#include "EditorWindowTestSupport.h"

#include "editor/windows/EditorMenu.h"

#include "services/MessageQueue.h"
#include "states/GameStateManager.h"

using namespace Frost;
using Menu = editorui::EditorMenu;
using namespace editortest;

namespace {

// Gives each test a 1024 by 768 screen and a state manager wired to a message queue, plus a way to
// bring up the menu in its starting state. The tests then press the menu's own buttons and read
// the result back from frame visibility, captions, captured output, a shared call log or the quit
// flag. A menu is held by the test body, so it is destroyed before the queue and state manager it
// points to.
class EditorMenuTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        wm->setScreenSize(1024, 768);
    }
    // As the editor state enters: everything hidden, then the bar and the help line.
    std::unique_ptr<Menu> enter()
    {
        auto menu = std::make_unique<Menu>(&states, &messages);
        menu->hide();
        menu->hideSubMenus();
        // Building the menu registers its frames but not the menu itself, so it is added here by
        // raw pointer; the returned unique_ptr stays the owner.
        wm->addWindow(menu.get());
        menu->showMenu();
        return menu;
    }
    // Declared before the state manager, which is built with its address and must be destroyed
    // first.
    MessageQueue messages;
    GameStateManager states{&messages};
};

using Id = Menu::FrameId;

} // namespace

TEST_F(EditorMenuTest, FramesSitUnderTheirButtonsOnEachScreen)
{
    // Expected left edges of the three centred panels. The bar is split into five whole-pixel
    // columns and each panel is centred in its own: at 1024 a column is 204 wide, so the race
    // panel (140 wide, second column) starts at 204 + (204 - 140) / 2 = 236. At 800 the column is
    // 160 and the options panel fills it exactly, starting at 3 * 160 = 480.
    struct Case {
        int width, height;
        float race, cloud, options;
    };
    for (const Case& c : {Case{1024, 768, 236, 435, 634}, Case{800, 600, 170, 325, 480}}) {
        SCOPED_TRACE(c.width);
        wm->setScreenSize(c.width, c.height);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        // Built only after the screen size is set, so that the positions checked below belong to
        // this case's screen.
        Menu menu(&states, &messages);
        EXPECT_EQ(menu.frame(Menu::Bar).rectangle(), Rectangle::fromSize(0, 0, w, 60));
        EXPECT_EQ(menu.frame(Menu::World).rectangle(), Rectangle::fromSize(5, 60, 180, 215));
        EXPECT_EQ(menu.frame(Menu::Race).rectangle(), Rectangle::fromSize(c.race, 60, 140, 100));
        EXPECT_EQ(menu.frame(Menu::Cloud).rectangle(), Rectangle::fromSize(c.cloud, 60, 150, 40));
        EXPECT_EQ(menu.frame(Menu::Options).rectangle(), Rectangle::fromSize(c.options, 60, 160, 130));
        EXPECT_EQ(menu.frame(Menu::Help).rectangle(), Rectangle::fromSize(0, h - 40, w, 40));
        for (int f = 0; f < Menu::FrameCount; ++f)
            EXPECT_TRUE(wm->isTopLevel(&menu.frame(static_cast<Id>(f))));
        EXPECT_FALSE(isShown(menu.frame(Menu::World)));
        EXPECT_FALSE(wm->isTopLevel(&menu));
        EXPECT_EQ(shownText(menu.helpLine()), "INITIALIZING EDITOR");
        EXPECT_EQ(menu.worldEditorButton().text(), tableText(1600));
        EXPECT_EQ(menu.titleText().text(), tableText(6));
        EXPECT_EQ(shownText(menu.unitTestButton()), "Unit Test");
    }
}

TEST_F(EditorMenuTest, OnePanelIsOpenAtATimeAndItsButtonClosesIt)
{
    auto menu = enter();
    EXPECT_TRUE(isShown(menu->frame(Menu::Bar)));
    EXPECT_TRUE(isShown(menu->frame(Menu::Help)));
    // Joins the ids of the open panels, so a single digit proves both that this panel is open and
    // that the other three are closed; World and Race together would read "12". The bar and the
    // help line are left out because they stay shown throughout.
    auto openPanels = [&] {
        std::string open;
        for (Id id : {Menu::World, Menu::Race, Menu::Cloud, Menu::Options})
            open += isShown(menu->frame(id)) ? std::to_string(id) : "";
        return open;
    };
    EXPECT_EQ(openPanels(), "");
    clickOn(menu->worldEditorButton());
    EXPECT_EQ(openPanels(), "1");
    clickOn(menu->raceEditorButton());
    EXPECT_EQ(openPanels(), "2");
    clickOn(menu->cloudEditorButton());
    EXPECT_EQ(openPanels(), "3");
    clickOn(menu->optionsButton());
    EXPECT_EQ(openPanels(), "4");
    clickOn(menu->optionsButton());
    EXPECT_EQ(openPanels(), "");
    // One physical press toggles once, however long it is held or wherever it is released.
    pressLeaveReturnRelease(menu->worldEditorButton());
    // No panel was open before the press, so a second toggle would close the world panel again and
    // give an empty string.
    EXPECT_EQ(openPanels(), "1");

    // The world panel is still open here, which shows that hiding the main buttons closes an open
    // panel too, while the title stays.
    menu->hideMainButtons();
    EXPECT_EQ(openPanels(), "");
    EXPECT_FALSE(menu->exitButton().isVisible());
    EXPECT_TRUE(menu->titleText().isVisible());
    menu->setHelpText(1994);
    EXPECT_EQ(menu->helpLine().text(), tableText(1994));
    menu->showMainButtons();
    EXPECT_TRUE(menu->exitButton().isVisible());
}

TEST_F(EditorMenuTest, FileButtonsCloseTheirPanelAndReachTheirEditorOncePerPress)
{
    struct Case {
        Id panel;
        // Pointer to the accessor rather than to a button, so one table serves the fresh menu of
        // each pass.
        PressButton& (Menu::*button)();
        const char* call;
    };
    const Case cases[] = {
        {Menu::World, &Menu::newWorldButton, "openNewWorldDialog"},
        {Menu::World, &Menu::selectWorldButton, "openLoadWorldList"},
        {Menu::World, &Menu::deleteWorldButton, "openDeleteWorldList"},
        {Menu::World, &Menu::newTerrainButton, "newTerrainSet"},
        {Menu::World, &Menu::selectTerrainButton, "chooseTerrainSetToLoad"},
        {Menu::World, &Menu::deleteTerrainButton, "chooseTerrainSetToDelete"},
        {Menu::Race, &Menu::newRaceButton, "newRace"},
        {Menu::Race, &Menu::selectRaceButton, "chooseRaceToOpen"},
        {Menu::Race, &Menu::deleteRaceButton, "chooseRaceToDelete"},
    };
    // All three recorders write to one log, so a call that reaches the wrong editor shows up as
    // well as a missing or repeated one.
    CallLog log;
    RecordingTerrain terrain(log);
    RecordingWorld world(log);
    RecordingRace race(log);
    for (bool withEditors : {false, true}) {
        auto menu = enter();
        if (withEditors)
            menu->setEditors(&terrain, &world, &race);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.call) + (withEditors ? " with editors" : " without"));
            log.calls.clear();
            // Opens the panel each time, because the previous case's press has closed it.
            menu->togglePanel(&menu->frame(c.panel));
            ASSERT_TRUE(isShown(menu->frame(c.panel)));
            pressLeaveReturnRelease(((*menu).*c.button)());
            EXPECT_FALSE(isShown(menu->frame(c.panel)));
            // Compares the whole list: exactly one call with editors set, and none without them,
            // though the panel closes either way.
            EXPECT_EQ(log.calls, withEditors ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        }
    }
}

TEST_F(EditorMenuTest, HideHelpTogglesTheHelpBarAndItsCaption)
{
    auto menu = enter();
    menu->togglePanel(&menu->frame(Menu::Options));
    clickOn(menu->hideHelpButton());
    EXPECT_FALSE(isShown(menu->frame(Menu::Help)));
    EXPECT_EQ(menu->hideHelpButton().text(), tableText(1997));
    clickOn(menu->hideHelpButton());
    EXPECT_TRUE(isShown(menu->frame(Menu::Help)));
    EXPECT_EQ(menu->hideHelpButton().text(), tableText(1998));
    // The options panel stays open for both presses; its boxes only toggle themselves.
    EXPECT_TRUE(isShown(menu->frame(Menu::Options)));
    clickOn(menu->disableFowBox());
    EXPECT_TRUE(menu->disableFowBox().isChecked());
}

TEST_F(EditorMenuTest, ExitSetsTheQuitFlagAndCreateCloudOnlyReportsItself)
{
    auto menu = enter();
    menu->togglePanel(&menu->frame(Menu::Cloud));
    const std::string out = dialogtest::capturedOutput([&] { clickOn(menu->createCloudButton()); });
    EXPECT_EQ(out, "Cloud not implemented yet\n");
    EXPECT_FALSE(isShown(menu->frame(Menu::Cloud)));
    // Checked before the Exit click, so the flag seen afterwards can only come from that click.
    EXPECT_FALSE(states.isQuitRequested());
    clickOn(menu->exitButton());
    EXPECT_TRUE(states.isQuitRequested());
}

// The options panel's "Unit Test" button is there and does nothing: no message, no output, and
// the panel stays open.
TEST_F(EditorMenuTest, UnitTestButtonDoesNothing)
{
    auto menu = enter();
    menu->togglePanel(&menu->frame(Menu::Options));
    // Stops the test if the button is hidden, since a click that reaches nothing would satisfy
    // every check below.
    ASSERT_TRUE(menu->unitTestButton().isVisible());
    const std::string out = dialogtest::capturedOutput([&] { clickOn(menu->unitTestButton()); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(messages.pendingCount(), 0u);
    EXPECT_TRUE(isShown(menu->frame(Menu::Options)));
    EXPECT_FALSE(states.isQuitRequested());
}

TEST_F(EditorMenuTest, NoFrameStaysRegisteredAfterDetachingOrDestroying)
{
    auto menu = enter();
    // Plain addresses kept aside, so the frames can still be looked up in the window manager once
    // the menu is gone.
    FrameWindow* frames[Menu::FrameCount];
    for (int f = 0; f < Menu::FrameCount; ++f)
        frames[f] = &menu->frame(static_cast<Id>(f));
    menu->hideSubMenus();
    menu->detachFrames();
    for (FrameWindow* frame : frames) {
        EXPECT_FALSE(wm->isTopLevel(frame));
        EXPECT_EQ(frame->clientWindow(), nullptr);
    }
    wm->removeWindow(menu.get());
    menu.reset();

    // Destroyed without detaching (a state left in an error path): nothing stays behind either.
    menu = enter();
    // The second menu has frames of its own, so the addresses are collected again.
    for (int f = 0; f < Menu::FrameCount; ++f)
        frames[f] = &menu->frame(static_cast<Id>(f));
    menu.reset();
    // The menu is destroyed by now, so the saved pointers must not be read through; the
    // clientWindow() check made after detaching is left out here.
    for (FrameWindow* frame : frames)
        EXPECT_FALSE(wm->isTopLevel(frame));
}
