// The answers of the run-end, pick-up and question screens: each caption posts its message once
// for the next flush, disabled buttons take no clicks, the end of the game queues the main menu,
// the base question's buttons do nothing, and the network box takes its text from any thread.
#include "RideScreenTestSupport.h"

#include "services/MainThreadTasks.h"
#include "states/GameStateManager.h"
#include "ui/screens/EndOfRunScreens.h"
#include "ui/screens/RunEndQuestions.h"
#include "ui/screens/ScreenMessages.h"
#include "ui/screens/StatusLines.h"

#include "frostgui/core/StaticText.h"

#include <functional>
#include <thread>

using namespace Frost;
using namespace hudtest;
using namespace ridetest;

namespace {

using RideScreenButtonTest = RideScreenTest;

// Gives the same string TypeRecorder stores through typeid(*message), so a delivered message can
// be compared with an expected class. The text of a typeid name depends on the compiler, so it is
// only ever compared with another typeid name.
template <class Message> std::string nameOf()
{
    return typeid(Message).name();
}

// Every screen with buttons, built and shown.
struct ButtonScreens {
    // Builds the screens before their products are read, then hides every window, so a test shows
    // just the one it clicks and no other window lies over the button.
    ButtonScreens()
    {
        over.build();
        song.build();
        stats.build();
        pickup.build();
        base.build();
        asset.build();
        // The list type is spelled out because the products are of different classes, and a bare
        // brace list of their pointers would have no common type to deduce.
        for (GuiProduct* p : std::initializer_list<GuiProduct*>{over.product(), song.product(), stats.product(),
                                                                pickup.product(), base.product(), asset.product()})
            p->window()->hide();
    }
    GameOverHUD over;
    BonusSongHUD song;
    FreerideStats_EndOfRunHUD stats;
    HeliPickupHUD pickup;
    HeliBaseEnteredHUD base;
    BonusAssetFoundHUD asset;
};

} // namespace

TEST_F(RideScreenButtonTest, EachCaptionPostsItsMessageOnceForTheNextFlush)
{
    ButtonScreens s;
    // The same message is posted by several screens (the restart by three, the call for a pickup
    // by four), so the message alone does not tell which button was hit. Each row therefore names
    // its screen, its button and the exact caption, upper and lower case included.
    const struct {
        const char* caption;
        GuiProduct* screen;
        HudButton* button;
        std::string message;
    } rows[] = {
        {"Restart Run", s.over.product(), s.over.product()->pButton0_, nameOf<MsgSDP_FreerideRestartRun>()},
        {"Look for another drop zone", s.over.product(), s.over.product()->pButton1_,
         nameOf<MsgSDP_FreerideCallForPickup>()},
        {"Continue game", s.song.product(), s.song.product()->pButton0_, nameOf<MsgSDP_FreerideContinueRun>()},
        {"Submit to server ?", s.stats.product(), s.stats.product()->pButton0_, nameOf<MsgFR_FreerideSubmitRun>()},
        {"Continue Run", s.pickup.product(), s.pickup.product()->pButton0_, nameOf<MsgSDP_FreerideContinueRun>()},
        {"Restart Run", s.pickup.product(), s.pickup.product()->pButton1_, nameOf<MsgSDP_FreerideRestartRun>()},
        {"Look for another drop zone", s.pickup.product(), s.pickup.product()->pButton2_,
         nameOf<MsgSDP_FreerideCallForPickup>()},
        {"Restart run", s.base.product(), s.base.product()->pButton0_, nameOf<MsgSDP_FreerideRestartRun>()},
        {"Look for another drop zone", s.base.product(), s.base.product()->pButton1_,
         nameOf<MsgSDP_FreerideCallForPickup>()},
        {"Enter basecamp", s.base.product(), s.base.product()->pButton2_, nameOf<MsgSDP_FreerideEnterHeliBase>()},
        {"Continue Run", s.asset.product(), s.asset.product()->pButton0_, nameOf<MsgSDP_FreerideContinueRun>()},
        {"Look for another drop zone", s.asset.product(), s.asset.product()->pButton1_,
         nameOf<MsgSDP_FreerideCallForPickup>()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(GlobalMessageDatabase::toAscii(row.button->text()), row.caption);
        row.screen->window()->show();
        // Each row starts without a modal window, so only the window shown above is in play for
        // the click.
        wm->modalWindow = nullptr;
        click(row.button);
        EXPECT_TRUE(types->types.empty()) << "delivered only at the flush";
        // The one-element list checks the class and the count together: a second post during the
        // press, leave, re-enter and release would make two entries. flushed() also empties the
        // recorder, which the next row's check before its flush relies on.
        EXPECT_EQ(flushed(), std::vector<std::string>{row.message});
        EXPECT_TRUE(row.screen->window()->isVisible()) << "the states hide the screen";
        row.screen->window()->hide();
    }
}

TEST_F(RideScreenButtonTest, DisabledButtonsIgnoreClicks)
{
    ButtonScreens s;
    s.stats.product()->window()->show();
    HudButton* submit = s.stats.product()->pButton0_;
    s.stats.setSubmitEnabled(0);
    click(submit);
    EXPECT_TRUE(flushed().empty());
    // The value 2 is tried from both states. From disabled alone, a 2 that disabled the button
    // would go unnoticed; from enabled alone, a 2 that enabled it would.
    s.stats.setSubmitEnabled(2);
    EXPECT_FALSE(submit->isEnabled()) << "2 changes nothing";
    s.stats.setSubmitEnabled(1);
    s.stats.setSubmitEnabled(2);
    EXPECT_TRUE(submit->isEnabled());
    click(submit);
    EXPECT_EQ(flushed().size(), 1u);
    // Taken away before the base screen is shown, so the next clicks cannot land on this window.
    s.stats.product()->window()->hide();

    s.base.product()->window()->show();
    s.base.disableEnterBase();
    click(s.base.product()->pButton2_);
    EXPECT_TRUE(flushed().empty());
    s.base.enableEnterBase();
    click(s.base.product()->pButton2_);
    EXPECT_EQ(flushed(), std::vector<std::string>{nameOf<MsgSDP_FreerideEnterHeliBase>()});
}

TEST_F(RideScreenButtonTest, WithoutAQueueSubmittingDoesNothing)
{
    // Undoes what SetUp set. The fixture's own queue still has its recorder, so a message that
    // reached it anyway would show up in flushed().
    ridescreens::setMessageQueue(nullptr); // and no hub
    FreerideStats_EndOfRunHUD stats;
    stats.build();
    // The handlers are called directly, so the missing queue is the only thing that can stop the
    // message.
    stats.onSubmit();
    GameOverHUD over;
    over.build();
    over.onRestartRun(); // released, not posted
    EXPECT_TRUE(flushed().empty());
}

TEST_F(RideScreenButtonTest, TheEndOfGameButtonQueuesTheMainMenu)
{
    // Declared before the screen, so it is destroyed after it. The screens keep only its address,
    // which TearDown clears.
    GameStateManager states(&queue);
    ridescreens::setStateManager(&states);
    EndGameHUD end;
    end.build();
    end.show();
    click(end.product()->pButton0_);
    EXPECT_TRUE(states.hasPendingCommands());
    end.onContinue(); // a command already pending: nothing more
    EXPECT_TRUE(flushed().empty()) << "a state command, not a message";
    // show() made this window modal; the pointer is cleared before the window goes out of scope.
    wm->modalWindow = nullptr;
}

TEST_F(RideScreenButtonTest, TheBaseQuestionsButtonsDoNothing)
{
    BaseTriggeredHUD question;
    question.build();
    EXPECT_FALSE(isShown(question));
    EXPECT_EQ(question.size(), Vector2(480, 230));
    // The x centres the 480 wide window on a screen 800 wide: (800 - 480) / 2 = 160.
    EXPECT_EQ(question.position(), Vector2(160, 300));
    EXPECT_EQ(GlobalMessageDatabase::toAscii(question.text()->text()), "Enter Basecamp aka Mainmenu?");
    question.show();
    click(question.yesButton());
    click(question.noButton());
    EXPECT_TRUE(flushed().empty());
}

TEST_F(RideScreenButtonTest, TheNetworkBoxTakesItsTextFromAnotherThread)
{
    // The task list is one instance for the whole process, so tasks left by earlier tests are run
    // off first.
    MainThreadTasks::instance().drain();
    NetClientInfoHUD box;
    box.build();
    // The box is captured by reference, so the thread must be joined before the box is destroyed.
    std::thread client([&box] {
        box.showBox();
        for (int i = 0; i < 100; ++i)
            box.setText(i % 2 ? "Still Connected to Server!" : "Server is not reachable!");
        // Queued last, so it must be the text that remains if the changes are applied in order.
        box.setText("Server update started");
    });
    // The main thread keeps drawing-side reads going while the client writes.
    for (int i = 0; i < 50; ++i) {
        // Queued changes are applied here, on the thread that also reads the text. How many of the
        // client's changes each pass meets varies from run to run, so nothing is checked inside
        // the loop.
        MainThreadTasks::instance().drain();
        (void)box.textElement()->text();
    }
    // Joining comes before the last drain: after it the client can queue nothing more, so one
    // drain leaves the final text in place.
    client.join();
    MainThreadTasks::instance().drain();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(GlobalMessageDatabase::toAscii(box.textElement()->text()), "Server update started");

    // A change still queued when the box goes is dropped.
    auto gone = std::make_unique<NetClientInfoHUD>();
    gone->build();
    gone->setText("late");
    gone.reset();
    // The count is 1 because the task outlives the box and still runs; it must find out by itself
    // that its box is gone.
    EXPECT_EQ(MainThreadTasks::instance().drain(), 1u);
}
