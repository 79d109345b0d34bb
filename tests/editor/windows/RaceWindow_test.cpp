// The race window and its buoy window over the real race editor: places, captions, the buttons'
// commands, the spin boxes' ranges and the buoy window's commands, Close while a buoy is open.

#include "../RaceEditorSupport.h"

#include "../../ui/widgets/WidgetTestSupport.h"
#include "editor/windows/RaceEditorHUD.h"
#include "support/TestSupport.h"

#include <filesystem>

using namespace racetest;
using editorui::RaceEditorHUD;
using editorui::RaceWindowGuard;

namespace {

// The drop guard's switches as the window used them, then passed on to the test's tools.
FakeRaceServices* g_services = nullptr;
std::vector<std::string>& guardCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::unique_ptr<RaceWindow> makeWindow(RaceEditor* owner)
{
    RaceWindowGuard guard;
    guard.setBonusDropMode = [](bool on) {
        guardCalls().push_back(std::string("bonusDrop ") + (on ? "on" : "off"));
        if (g_services)
            g_services->setBonusDropMode(on);
    };
    guard.setBuoyOpenRaceMode = [](bool on) {
        guardCalls().push_back(std::string("openRace ") + (on ? "on" : "off"));
        if (g_services)
            g_services->setBuoyOpenRaceMode(on);
    };
    return std::make_unique<RaceEditorHUD>(owner, std::move(guard));
}

std::string shown(const Frost::Window& window)
{
    return GlobalMessageDatabase::toAscii(window.text());
}

std::string table(int id)
{
    return GlobalMessageDatabase::toAscii(GlobalMessageDatabase::instance()->getMessage(id));
}

using widgettest::isShown;

struct RaceWindowTest : RaceEditorTest {
    void SetUp() override
    {
        RaceEditorTest::SetUp();
        setScreen({1024, 768});
        setRaceWindowMaker(&makeWindow);
        start();
        g_services = services;
        hud = dynamic_cast<RaceEditorHUD*>(editor->raceWindow());
        ASSERT_NE(hud, nullptr);
    }
    void TearDown() override
    {
        g_services = nullptr;
        guardCalls().clear();
        RaceEditorTest::TearDown();
    }
    // A new race of that name with that many buoys, open in the window.
    void openSlope(int buoys, const std::string& name = "Slope")
    {
        editor->onNameEntered(hudtest::bytePairs(name));
        for (int i = 0; i < buoys; ++i)
            ASSERT_TRUE(editor->insertBuoy(at(-12.9f * i, 100.0f - i, 20.0f * i)));
        course = current().course_name;
    }
    void clickOn(const Frost::Window& window)
    {
        const Frost::Vector2 c = window.rectangle().center();
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        clock.advance(1000);
        wm->onMouseMove(x, y);
        wm->onLeftButtonDown(x, y);
        wm->onLeftButtonUp(x, y);
    }
    void pressOn(const Frost::Window& window)
    {
        const Frost::Vector2 c = window.rectangle().center();
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        clock.advance(1000);
        wm->onMouseMove(x, y);
        wm->onLeftButtonDown(x, y);
    }
    void releaseAt(const Frost::Window& window)
    {
        const Frost::Vector2 c = window.rectangle().center();
        wm->onLeftButtonUp(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    fakeworld::FakeBuoy* buoy(int index)
    {
        return fakeworld::FakeWorldScope::findAs<fakeworld::FakeBuoy>("buoy" + course + std::to_string(index));
    }

    RaceEditorHUD* hud = nullptr;
    std::string course;
};

} // namespace

TEST_F(RaceWindowTest, BothWindowsAreBuiltHiddenInTheirPlacesWithTheirCaptions)
{
    // 210 from the right edge, moved left until all 250 of it lie on the 1024-wide screen.
    EXPECT_EQ(hud->rectangle(), Frost::Rectangle::fromSize(774, 478, 250, 210));
    EXPECT_EQ(hud->buoyWindow().rectangle(), Frost::Rectangle::fromSize(724, 334, 200, 220));
    EXPECT_FALSE(isShown(*hud));
    EXPECT_FALSE(isShown(hud->buoyWindow()));
    EXPECT_TRUE(hud->isMovable());
    EXPECT_TRUE(hud->buoyWindow().isMovable());
    EXPECT_EQ(shown(hud->buoyWindow()), table(1722));
    const std::pair<Frost::Window*, int> captions[] = {
        {&hud->addBuoyButton(), 1712}, {&hud->addBonusButton(), 1713}, {&hud->highScoresButton(), 1714},
        {&hud->addTabsButton(), 1715}, {&hud->typeValue(), 1717},      {&hud->buoyCountText(), 1717},
        {&hud->saveButton(), 1798},    {&hud->closeButton(), 1799},    {&hud->okButton(), 1761},
        {&hud->cancelButton(), 2102},  {&hud->deleteButton(), 1814},   {&hud->buoyNumberText(), 1765}};
    for (const auto& [widget, id] : captions) {
        EXPECT_EQ(shown(*widget), table(id)) << id;
        EXPECT_FALSE(table(id).empty()) << id;
    }
    // Every race-window button lies inside the race window, every buoy-window one inside that.
    for (Frost::Window* w :
         {static_cast<Frost::Window*>(&hud->addBuoyButton()), static_cast<Frost::Window*>(&hud->addBonusButton()),
          static_cast<Frost::Window*>(&hud->highScoresButton()), static_cast<Frost::Window*>(&hud->addTabsButton()),
          static_cast<Frost::Window*>(&hud->saveButton()), static_cast<Frost::Window*>(&hud->closeButton())})
        EXPECT_TRUE(hud->rectangle().contains(w->rectangle().center())) << shown(*w);
    for (Frost::Window* w :
         {static_cast<Frost::Window*>(&hud->okButton()), static_cast<Frost::Window*>(&hud->cancelButton()),
          static_cast<Frost::Window*>(&hud->deleteButton()), static_cast<Frost::Window*>(&hud->xBox()),
          static_cast<Frost::Window*>(&hud->zBox()), static_cast<Frost::Window*>(&hud->headingBox())})
        EXPECT_TRUE(hud->buoyWindow().rectangle().contains(w->rectangle().center())) << shown(*w);
    EXPECT_EQ(hud->headingBox().minimum(), -100);
    EXPECT_EQ(hud->headingBox().maximum(), 100);
}

TEST_F(RaceWindowTest, TitleAndTypeLineFollowTheRaceAndItsBuoyCount)
{
    openSlope(0);
    EXPECT_TRUE(isShown(*hud));
    EXPECT_EQ(shown(*hud), table(1711) + course);
    EXPECT_EQ(shown(hud->buoyCountText()), "0");
    EXPECT_EQ(shown(hud->typeValue()), RaceEditor::typeText(0));
    const char* const typeIds[] = {"", "1774", "1774", "1773", "1773"};
    for (int buoys = 1; buoys <= 4; ++buoys) {
        ASSERT_TRUE(editor->insertBuoy(at(0, 100.0f - buoys, 10.0f * buoys)));
        EXPECT_EQ(shown(hud->buoyCountText()), std::to_string(buoys));
        EXPECT_EQ(shown(hud->typeValue()), table(std::stoi(typeIds[buoys]))) << buoys;
        EXPECT_EQ(shown(*hud), table(1711) + course);
    }
}

// Each race-window button once: what it leaves in the race editor and the drop guard.
TEST_F(RaceWindowTest, EachRaceButtonReachesItsCommandsOncePerClick)
{
    openSlope(2);
    editor->setSelectMode(true);

    clickOn(hud->addBuoyButton());
    EXPECT_TRUE(editor->isAddBuoyArmed());
    EXPECT_TRUE(buoyTool->getDropMode());
    EXPECT_FALSE(buoyTool->getSelectMode());

    clickOn(hud->addBonusButton());
    EXPECT_EQ(guardCalls(), std::vector<std::string>{"bonusDrop on"});
    EXPECT_TRUE(bonusTool->getDropMode());
    // The bonus the editor adds switches the tool off again: one click, one bonus.
    EXPECT_TRUE(editor->placeBonus(at(5, 95, 5)));
    EXPECT_FALSE(bonusTool->getDropMode());

    // Add Tabs is disabled: a click reaches nothing.
    guardCalls().clear();
    EXPECT_FALSE(hud->addTabsButton().isEnabled());
    clickOn(hud->addTabsButton());
    EXPECT_TRUE(guardCalls().empty());

    // Save acts once per press, before the release.
    const std::string file = "userdata/" + course + ".qbc";
    std::filesystem::remove(file);
    pressOn(hud->saveButton());
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    releaseAt(hud->saveButton());
    EXPECT_FALSE(std::filesystem::exists(file)) << "the release saves nothing again";

    // High Scores shows the list and hides the window; the race stays current.
    const int race = editor->getCurrent();
    clickOn(hud->highScoresButton());
    EXPECT_TRUE(editor->highscoreList()->isVisible());
    EXPECT_FALSE(isShown(*hud));
    EXPECT_EQ(editor->getCurrent(), race);
    editor->highscoreList()->hide();
    hud->show();

    // Close takes the race out of the world and closes it.
    guardCalls().clear();
    pressOn(hud->closeButton());
    EXPECT_EQ(editor->getCurrent(), -1);
    EXPECT_FALSE(editor->isAddBuoyArmed());
    EXPECT_TRUE(buoyTool->isOpenRaceMode());
    EXPECT_EQ(guardCalls(), std::vector<std::string>{"openRace on"});
    EXPECT_FALSE(isShown(*hud));
    releaseAt(hud->closeButton());
}

TEST_F(RaceWindowTest, SpinBoxesCentreOnTheSelectedBuoyAndReachNoEditorBeforeItIsShown)
{
    struct Case {
        int x, z;
        int shownX, minX, maxX;
    };
    // The race editor hands over each coordinate cut toward zero (37.9 -> 37, -37.9 -> -37).
    const Case cases[] = {{37, 5, 37, 17, 57}, {-37, -200, -37, -57, -17}, {500, 0, 500, 480, 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        hud->headingBox().setValue(33);
        EXPECT_NO_THROW(hud->setBuoyPosition(c.x, 7, c.z));
        EXPECT_EQ(hud->xBox().value(), c.shownX);
        EXPECT_EQ(hud->xBox().minimum(), c.minX);
        EXPECT_EQ(hud->xBox().maximum(), c.maxX);
        EXPECT_EQ(hud->zBox().value(), c.z);
        EXPECT_EQ(hud->zBox().minimum(), c.z - 20);
        EXPECT_EQ(hud->zBox().maximum(), c.z + 20);
        EXPECT_EQ(hud->headingBox().value(), 0);
        EXPECT_EQ(shown(hud->xBox().textField()), std::to_string(c.shownX));
    }
    // Before a buoy is shown no box reaches the editor.
    openSlope(3);
    fakeworld::log().clear();
    hud->xBox().setValue(3);
    hud->headingBox().setValue(12);
    EXPECT_TRUE(fakeworld::log().empty());
    EXPECT_EQ(editor->getBuoyHeading(), 0);
}

TEST_F(RaceWindowTest, TheBuoyWindowMovesTurnsAndOnlyTheLastBuoyCanBeDeleted)
{
    openSlope(3);
    editor->selectBuoy(course, 1);
    EXPECT_TRUE(isShown(hud->buoyWindow()));
    EXPECT_TRUE(hud->isBuoyEditing());
    EXPECT_EQ(hud->buoyEntityName(), "buoy" + course + "1");
    EXPECT_EQ(shown(hud->buoyNumberText()), "1");
    EXPECT_FALSE(hud->deleteButton().isEnabled());
    EXPECT_EQ(hud->xBox().value(), -12);
    EXPECT_EQ(hud->zBox().value(), 20);

    hud->headingBox().setValue(40);
    EXPECT_EQ(editor->getBuoyHeading(), 40);
    hud->xBox().setValue(-2);
    EXPECT_FLOAT_EQ(buoy(1)->getPosition().x, -2.0f);
    EXPECT_FLOAT_EQ(buoy(1)->heading, 40.0f);
    hud->zBox().setValue(30);
    EXPECT_FLOAT_EQ(buoy(1)->getPosition().z, 30.0f);

    // A second selection re-centres without moving the buoy still open.
    editor->selectBuoy(course, 2);
    EXPECT_FLOAT_EQ(buoy(1)->getPosition().x, -2.0f);
    EXPECT_EQ(hud->xBox().value(), -25);
    EXPECT_EQ(hud->headingBox().value(), 0);
    EXPECT_TRUE(hud->deleteButton().isEnabled());

    // A race that is not a local course deletes nothing.
    hud->showBuoy("debug debug", 0);
    EXPECT_FALSE(hud->deleteButton().isEnabled());
}

// OK, Cancel and Delete each: what they leave in the race and that they close the buoy window.
TEST_F(RaceWindowTest, EachBuoyButtonEndsTheEditingWithItsCommand)
{
    struct Case {
        const char* name;
        Frost::Button& (RaceEditorHUD::*button)();
        float xAfter; // of buoy 2, moved to x = -10 before the click
        int buoysAfter;
    };
    const Case cases[] = {{"ok", &RaceEditorHUD::okButton, -10.0f, 3},
                          {"cancel", &RaceEditorHUD::cancelButton, -25.8f, 3},
                          {"delete", &RaceEditorHUD::deleteButton, -10.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSlope(3, std::string("Slope") + c.name);
        editor->selectBuoy(course, 2);
        hud->xBox().setValue(-10);
        services->posted.clear();
        clickOn(((*hud).*(c.button))());
        EXPECT_FALSE(isShown(hud->buoyWindow()));
        EXPECT_FALSE(hud->isBuoyEditing());
        EXPECT_EQ(services->leaves(), std::vector<bool>{true});
        EXPECT_EQ(current().num_buoys, c.buoysAfter);
        if (c.buoysAfter == 3)
            EXPECT_NEAR(buoy(2)->getPosition().x, c.xAfter, 1e-4f);
        else
            EXPECT_EQ(buoy(2), nullptr);
        EXPECT_EQ(shown(hud->buoyCountText()), std::to_string(c.buoysAfter));
        // Boxes changed after the window closed reach nothing.
        fakeworld::log().clear();
        hud->xBox().setValue(1);
        EXPECT_TRUE(fakeworld::log().empty());
        pressOn(hud->closeButton());
        releaseAt(hud->closeButton());
    }
}

// Closing the race with a buoy open would leave OK, Cancel and Delete naming a race that left
// the world: Close first reverts that buoy and closes the buoy window.
TEST_F(RaceWindowTest, CloseWithTheBuoyWindowOpenRevertsTheBuoyFirst)
{
    openSlope(3);
    const Matrix4 before = buoy(2)->getWorldMatrix();
    editor->selectBuoy(course, 2);
    hud->xBox().setValue(-10);
    hud->zBox().setValue(50);
    ASSERT_NE(buoy(2)->getWorldMatrix().m[12], before.m[12]);
    // Kept alive past its leaving the world, to see where it was left.
    RefPtr<fakeworld::FakeBuoy> moved(buoy(2));
    services->posted.clear();
    pressOn(hud->closeButton());
    releaseAt(hud->closeButton());
    EXPECT_FALSE(isShown(hud->buoyWindow()));
    EXPECT_FALSE(isShown(*hud));
    EXPECT_FALSE(hud->isBuoyEditing());
    EXPECT_EQ(services->leaves(), std::vector<bool>{true}) << "the zoom view is left";
    EXPECT_EQ(editor->getCurrent(), -1);
    for (int i = 12; i < 15; ++i)
        EXPECT_NEAR(moved->getWorldMatrix().m[i], before.m[i], 1e-4f) << "reverted before it left, " << i;
    // Nothing is left to act on it.
    fakeworld::log().clear();
    hud->zBox().setValue(45);
    EXPECT_TRUE(fakeworld::log().empty());
}

TEST_F(RaceWindowTest, WithoutAnEditorNoCommandActs)
{
    RaceWindowGuard guard;
    int guardCallsSeen = 0;
    guard.setBonusDropMode = [&](bool) { ++guardCallsSeen; };
    RaceEditorHUD lonely(nullptr, guard);
    wm->addWindow(&lonely);
    lonely.show();
    lonely.showBuoy("Nowhere", 0);
    for (Frost::Window* w :
         {static_cast<Frost::Window*>(&lonely.okButton()), static_cast<Frost::Window*>(&lonely.addBuoyButton()),
          static_cast<Frost::Window*>(&lonely.highScoresButton()), static_cast<Frost::Window*>(&lonely.saveButton()),
          static_cast<Frost::Window*>(&lonely.closeButton())})
        clickOn(*w);
    lonely.xBox().setValue(4);
    EXPECT_TRUE(isShown(lonely));
    EXPECT_TRUE(lonely.isBuoyEditing());
    clickOn(lonely.addBonusButton());
    EXPECT_EQ(guardCallsSeen, 1) << "the drop guard needs no editor";
    lonely.removeBuoyWindow();
    wm->removeWindow(&lonely);
}
