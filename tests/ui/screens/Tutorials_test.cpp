// The learn-to-ride pages and the lessons: the page texts and placement, the "Don't show again"
// box as the closing signal reports it, the tutorial manager's start and close rules with the
// "Tutorial" state on a real state stack and real rider files, and the story messages' bar.
#include "../menus/MenuTestSupport.h"

#include "game/DropPointScreens.h"
#include "game/FreeRideScreens.h"
#include "game/Tutorial.h"
#include "mesh/MeshConfigObject.h"
#include "ui/screens/LearnToRideHUD.h"
#include "ui/screens/PushRiderTutorialHUD.h"
#include "ui/screens/RideScreenSupport.h"
#include "ui/screens/TutorialManager.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/StaticText.h"

#include <algorithm>

using namespace Frost;
using namespace hudtest;
using namespace menutest;

namespace {

// The tests work at two levels. PageTest builds the lesson page or the story bar alone and checks
// texts, placement and the closing signal. TutorialTest runs the manager with a state stack and
// rider files: offering a lesson shows the page and queues the "Tutorial" state, applyCommands
// enters it, and closing the page queues the way back. State changes stay pending until
// applyCommands runs, so a test calls it before looking at the top state. Rider files are read
// back to see what was really recorded.
std::string ascii(const Window* window)
{
    return window ? GlobalMessageDatabase::toAscii(window->text()) : "<none>";
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Keeps each reported value in order, so the length of the list also tells how often the signal
// fired. It derives from SlotHolder so that a signal can connect to its method.
class ClosingRecorder : public SlotHolder {
  public:
    void onClosing(bool dontShowAgain) { values.push_back(dontShowAgain); }
    std::vector<bool> values;
};

class PageTest : public HudTest {
  protected:
    void click(const Window& window)
    {
        // The centre is cut to whole pixels. The clock moves on first, so successive clicks carry
        // different times, and the move precedes the press as with a real mouse.
        const Vector2 c = window.rectangle().center();
        clock.advance(1000);
        wm->onMouseMove(static_cast<int>(c.x), static_cast<int>(c.y));
        wm->onLeftButtonDown(static_cast<int>(c.x), static_cast<int>(c.y));
        wm->onLeftButtonUp(static_cast<int>(c.x), static_cast<int>(c.y));
    }
};

class TutorialTest : public MenuTest {
  protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The state must be known to the stack before a lesson can enter it by name. The manager
        // is created last, when states and rider files are in place.
        states.addState(new Tutorial);
        applyCommands(); // "Bottom" entered
        ridescreens::setStateManager(&states);
        writeRider("Anna");
        writeRider("Bert");
        StdoutLines quiet;
        manager = std::make_unique<TutorialManager>();
    }
    void TearDown() override
    {
        // The manager goes while the state stack is still reachable. Resetting twice is harmless,
        // as when a test has already dropped it.
        manager.reset();
        ridescreens::setStateManager(nullptr);
        MenuTest::TearDown();
    }
    void writeRider(const std::string& name)
    {
        MeshConfigObject rider(riders.getCategoryCount());
        rider.SetName(name);
        // A failed ASSERT returns from this helper alone, but Google Test then skips the test body
        // because the failure happened during SetUp.
        ASSERT_TRUE(saveMeshConfigFile(riderFolder() + name + ".cfg", rider));
    }
    // The rider's file as it is on disk now.
    bool learnedOnDisk(const std::string& name, int lesson)
    {
        // A separate object is filled from the file, so a lesson marked merely in the manager's
        // memory cannot pass as saved. The check is an EXPECT because ASSERT needs a function
        // returning void.
        MeshConfigObject rider(riders.getCategoryCount());
        StdoutLines quiet;
        EXPECT_TRUE(loadMeshConfigFile(riderFolder() + name + ".cfg", rider));
        return rider.IsLessonLearned(lesson);
    }
    // Loads the rider into the list and then names it in the setup data, which is where the
    // manager looks for the current rider. A negative index means that loading failed.
    void makeCurrent(const std::string& name)
    {
        StdoutLines quiet;
        ASSERT_GE(riders.loadConfig(name), 0);
        theSetupData().meshConfigName = name;
    }
    // Offers the lesson as the game states do; the lines written meanwhile.
    std::vector<std::string> offer(int lesson)
    {
        // The captured lines tell a refusal from a start. An accepted lesson leaves its state
        // change pending, so the caller still has to apply the commands.
        StdoutLines out;
        offerLesson(lesson);
        return out.take();
    }
    // The player closes the page, with the box ticked or not.
    void closePage(bool tick)
    {
        // Calls the page's handler directly instead of clicking, so it also works when the page is
        // hidden. Without tick the box is left as it is, which relies on each show clearing it.
        LearnToRideHUD& page = manager->getPage();
        if (tick)
            page.product()->pCheckBox_->check();
        StdoutLines quiet;
        page.onContinue();
    }
    std::string top() { return states.getCurrentState()->getName(); }

    std::unique_ptr<TutorialManager> manager;
};

} // namespace

TEST_F(PageTest, EachPageWritesItsHeadlineAndFiveLinesAndTheWindowSitsAboveTheBottom)
{
    LearnToRideHUD page;
    page.build();
    struct Case {
        // A pointer to the page operation, so one loop can run all five.
        void (LearnToRideHUD::*write)();
        const char* headline;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {&LearnToRideHUD::showHelicopterControlsPage, "Helicopter Controls",
         "Scan the mountain for a suitable drop zone",
         "Hint: Use RMB (rightmousebutton) to stop the flight or look around"},
        {&LearnToRideHUD::showDropZonePage, "Choosing the right drop zone",
         "It's crucial to choose a drop zone fitting to your abilities",
         "Hint: Press RMB for fine-tuning the expected landing zone"},
        {&LearnToRideHUD::showRiderControlsPage, "Basic Rider Controls", "Move mouse left/right for steering controls",
         "Hint: start in easy terrain to get used to the controls"},
        {&LearnToRideHUD::showMultiplayerPage, "Multiplayer Feature", "Submit your run to the game's server and make",
         "Internet connection is required to use this feature"},
        {&LearnToRideHUD::showChallengeBrowserPage, "The challenge browser",
         "Use this dialog do download freeride runs from other players around the world",
         "The goal is to reach more heightmeters than the run's owner."},
    };
    IngameCtrlHUDTutorial& p = *page.product();
    for (const Case& c : cases) {
        (page.*c.write)();
        EXPECT_EQ(ascii(p.pText0_), c.headline);
        EXPECT_EQ(ascii(p.pText1_), c.first);
        EXPECT_EQ(ascii(p.pText5_), c.last);
        EXPECT_FALSE(p.window()->isVisible()) << "a page operation does not show the window";
    }
    // The loop ended on the challenge browser, so the rider page is written again to check one of
    // its middle lines.
    page.showRiderControlsPage();
    EXPECT_EQ(ascii(p.pText2_), "Apply edgepresse by hitting LMB but take care of cutting the edge");

    EXPECT_EQ(ascii(p.pCheckBox_), "Don't show again");
    EXPECT_EQ(ascii(p.pButton0_), "Continue game");
    const Vector2 size = p.window()->size();
    EXPECT_FLOAT_EQ(size.x, 650.0f);
    // Centred on 800 by 600 with 150 left below. The height is taken from the window, so the
    // formula holds for any height; at 280 it gives x = 400 - 325 = 75 and y = 600 - 150 - 280 =
    // 170.
    EXPECT_FLOAT_EQ(p.window()->position().x, 400.0f - size.x / 2);
    EXPECT_FLOAT_EQ(p.window()->position().y, 600.0f - 150.0f - size.y);
    if (size.y == 280.0f) {
        EXPECT_FLOAT_EQ(p.window()->position().x, 75.0f);
        EXPECT_FLOAT_EQ(p.window()->position().y, 170.0f);
    }
}

TEST_F(PageTest, ContinueReportsTheBoxAndEachShowClearsIt)
{
    LearnToRideHUD page;
    page.build();
    ClosingRecorder recorder;
    page.closing.connect(&recorder, &ClosingRecorder::onClosing);
    IngameCtrlHUDTutorial& p = *page.product();

    page.show();
    EXPECT_EQ(wm->modalWindow, p.window());
    // Nothing connected here hides the page, so it stays open after the first report. Continue,
    // tick, continue therefore yields false and then true.
    click(*p.pButton0_);
    click(*p.pCheckBox_);
    click(*p.pButton0_);
    EXPECT_EQ(recorder.values, (std::vector<bool>{false, true}));

    // The box is still ticked at this point, so finding it clear afterwards proves that show
    // resets it.
    page.hide();
    page.show();
    EXPECT_FALSE(p.pCheckBox_->isChecked());
}

TEST_F(TutorialTest, ALessonTickedOnceIsNotShownAgain)
{
    makeCurrent("Anna");
    offer(TutorialManager::kRiderControls);
    applyCommands();
    EXPECT_EQ(top(), "Tutorial");
    EXPECT_TRUE(manager->getPage().isShown());
    EXPECT_EQ(ascii(manager->getPage().product()->pText0_), "Basic Rider Controls");

    closePage(true);
    EXPECT_FALSE(manager->getPage().isShown());
    applyCommands();
    EXPECT_EQ(top(), "Bottom");
    EXPECT_TRUE(learnedOnDisk("Anna", TutorialManager::kRiderControls));

    // The refusal is seen twice: in the line written and in the absence of a pending state change.
    EXPECT_TRUE(hasLine(offer(TutorialManager::kRiderControls), " Lesson already learned "));
    EXPECT_FALSE(states.hasPendingCommands());
}

TEST_F(TutorialTest, ALessonClosedUntickedIsRecordedNowhereAndOfferedAgain)
{
    makeCurrent("Anna");
    offer(TutorialManager::kDropZone);
    applyCommands();
    closePage(false);
    applyCommands();
    EXPECT_EQ(top(), "Bottom");
    // Both the rider in memory and the file are checked, since either could have been marked
    // alone.
    EXPECT_FALSE(manager->getMeshConfig()->IsLessonLearned(TutorialManager::kDropZone));
    EXPECT_FALSE(learnedOnDisk("Anna", TutorialManager::kDropZone));

    offer(TutorialManager::kDropZone);
    applyCommands();
    EXPECT_EQ(top(), "Tutorial");
}

TEST_F(TutorialTest, WithoutARiderNoLessonStarts)
{
    // No rider file of this name was written, so the lookup finds nothing and the offer ends
    // before the page or the state is touched.
    theSetupData().meshConfigName = "Nobody";
    EXPECT_TRUE(hasLine(offer(TutorialManager::kRiderControls), " Error in Tutorial Manager: No MeshConfig Object "));
    EXPECT_FALSE(states.hasPendingCommands());
    EXPECT_FALSE(manager->getPage().isShown());

    // No configuration: a close still hides the page and records nothing.
    closePage(true);
    EXPECT_FALSE(manager->getPage().isShown());
}

TEST_F(TutorialTest, AnEmptyRiderNameKeepsTheRiderFoundBefore)
{
    makeCurrent("Anna");
    // Null does not clear the rider: it makes the manager look up the current one by name, as the
    // non-null result shows.
    manager->setMeshConfig(nullptr);
    MeshConfigObject* anna = manager->getMeshConfig();
    ASSERT_NE(anna, nullptr);
    theSetupData().meshConfigName.clear();
    // With an empty name the lookup keeps the earlier result, so the very same pointer comes back.
    manager->setMeshConfig(nullptr);
    EXPECT_EQ(manager->getMeshConfig(), anna);
}

TEST_F(TutorialTest, TheTickedLessonGoesIntoTheFileOfTheRiderItWasShownTo)
{
    makeCurrent("Anna");
    offer(TutorialManager::kHelicopterControls);
    applyCommands();
    makeCurrent("Bert"); // another rider made current while the page is open
    // The manager must hold on to the rider from the time of the offer. Looking up the current
    // name at closing would mark Bert instead of Anna.
    closePage(true);
    applyCommands();
    EXPECT_TRUE(learnedOnDisk("Anna", TutorialManager::kHelicopterControls));
    EXPECT_FALSE(learnedOnDisk("Bert", TutorialManager::kHelicopterControls));
}

TEST_F(TutorialTest, EscapeLeavesTutorialClosingThePageWithoutRecording)
{
    makeCurrent("Anna");
    offer(TutorialManager::kMultiplayer);
    applyCommands();
    ASSERT_EQ(top(), "Tutorial");
    states.popState(1); // what escape does
    applyCommands();
    EXPECT_EQ(top(), "Bottom");
    EXPECT_FALSE(manager->getPage().isShown());

    // A close that still arrives pops nothing below.
    closePage(true);
    EXPECT_FALSE(states.hasPendingCommands());
}

TEST_F(TutorialTest, TheGameStatesReachTheLessonsThroughTheirSeams)
{
    makeCurrent("Anna");
    // The manager registered itself here when it was built in SetUp; the game states know it
    // through this pointer alone.
    ASSERT_NE(runLessons(), nullptr);
    runLessons()->showRidingLesson();
    // The lesson is set at once, before the pending state change is applied.
    EXPECT_EQ(manager->getCurrentLesson(), TutorialManager::kRiderControls);
    // The first lesson is entered, closed and left completely, so the second one starts from
    // "Bottom" again.
    applyCommands();
    closePage(false);
    applyCommands();

    offer(kLessonChallengeBrowser);
    // The game's own lesson constant must lead to the matching page. Its headline is already
    // written before the state is entered.
    EXPECT_EQ(ascii(manager->getPage().product()->pText0_), "The challenge browser");
    applyCommands();
    EXPECT_EQ(top(), "Tutorial");
    // A manager that goes takes its lessons out of the states' seams.
    manager.reset();
    EXPECT_EQ(runLessons(), nullptr);
}

TEST_F(PageTest, TheStoryBarSpansTheScreenAboveTheBottom)
{
    PushRiderTutorialHUD bar;
    bar.build();
    EXPECT_TRUE(isRegistered(&bar));
    EXPECT_FALSE(isShown(bar));
    EXPECT_FLOAT_EQ(bar.position().x, 0.0f);
    // On the 600 high screen a bar of 70 at y = 500 leaves 30 free below it.
    EXPECT_FLOAT_EQ(bar.position().y, 500.0f);
    EXPECT_FLOAT_EQ(bar.size().x, 800.0f);
    EXPECT_FLOAT_EQ(bar.size().y, 70.0f);

    bar.setTexts("unidentified flying objects in NORDLAND?", "Press [SPACE] to continue");
    EXPECT_EQ(ascii(&bar.upperText()), "unidentified flying objects in NORDLAND?");
    EXPECT_EQ(ascii(&bar.lowerText()), "Press [SPACE] to continue");
}
