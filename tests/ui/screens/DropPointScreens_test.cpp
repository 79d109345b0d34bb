// The drop-point panels and questions: the challenge and first-descent fillings, the buttons'
// messages at the next flush, and the places taken from the screen size at build time.
#include "ScreenTestSupport.h"

#include "ui/screens/DropPointScreens.h"

#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace screentest;

namespace {
using DropPointScreensTest = ScreenTest;
}

// Builds the drop-point screens, fills or presses them, and reads back texts, places and
// visibility. A press travels from a button through its screen into the fixture's message queue,
// and its kind reaches the recorder only when the queue is flushed, so the press tests flush
// before they look. Places are worked out during the build, so a test that cares about them sets
// the screen size first. Filling a question and showing it are separate steps, and a build alone
// leaves the windows hidden.
TEST_F(DropPointScreensTest, TheDropInQuestionNamesTheRecordHolderBetweenItsApostrophes)
{
    AskDropInFreerideHUD ask;
    ask.build();
    struct Case {
        std::string name;
        int heightMeters;
        std::string line;
    };
    // The space before the closing apostrophe belongs to the line, not to the name, so an empty
    // name still leaves "' '". A height of 0 is written out as a number.
    const Case cases[] = {
        {"Rider7", 1234, "Player 'Rider7 'scored 1234 heightmeters"},
        {"", 1234, "Player ' 'scored 1234 heightmeters"},
        {"Rider7", 0, "Player 'Rider7 'scored 0 heightmeters"},
    };
    // One question is filled three times, so each call has to replace the whole line; text left
    // from the case before would fail the comparison.
    for (const Case& c : cases) {
        ask.setChallenge(c.name, c.heightMeters);
        EXPECT_EQ(textOf(ask.question()->pText1_), c.line);
    }
    EXPECT_EQ(textOf(ask.question()->pText0_), "Freeride Challenge");
    EXPECT_EQ(textOf(ask.question()->pText2_), "Make more heightmeters to win");
    EXPECT_EQ(textOf(ask.question()->pButton0_), "YES let me try");
    EXPECT_EQ(textOf(ask.question()->pButton1_), "NO bring me back");

    // Called on a question that still holds the challenge texts, so this filling must overwrite
    // the first button's caption as well as the lines.
    ask.setFirstDescent();
    EXPECT_EQ(textOf(ask.question()->pText0_), "First Descent");
    EXPECT_EQ(textOf(ask.question()->pText1_), "Be the first to touch this");
    EXPECT_EQ(textOf(ask.question()->pText2_), "virgin powderfields");
    // The fourth line has to be empty too, or the panel would mix two fillings.
    EXPECT_EQ(textOf(ask.question()->pText3_), "");
    EXPECT_EQ(textOf(ask.question()->pButton0_), "YES drop here");
}

TEST_F(DropPointScreensTest, EachPressPostsOneMessageForTheNextFlush)
{
    AskDropInFreerideHUD ask;
    ask.build();
    ask.setFirstDescent();
    ask.show();
    // Two presses before a single flush: the queue must keep both and not merge equal messages.
    click(*ask.question()->pButton0_);
    click(*ask.question()->pButton0_);
    EXPECT_TRUE(kinds->kinds.empty()) << "nothing before the flush";
    queue.flush();
    EXPECT_EQ(kinds->kinds, (std::vector<std::string>{"AcceptDropPt", "AcceptDropPt"}));
    EXPECT_TRUE(isShown(*ask.question()->window())) << "the state hides the question";

    // The recorder is not cleared between flushes, so the expected list below repeats the two
    // acceptances before the rejection and also proves the order of arrival.
    click(*ask.question()->pButton1_);
    queue.flush();
    EXPECT_EQ(kinds->kinds, (std::vector<std::string>{"AcceptDropPt", "AcceptDropPt", "RejectDropPt"}));
}

// The category and terrain prefixes are added by the screen, while the GPS text is shown exactly
// as the caller passed it.
TEST_F(DropPointScreensTest, TheFlyToQuestionOffersAFirstDescent)
{
    AskFlyToHUD fly;
    fly.build();
    fly.setFirstDescent("Virgin Powderfield", "GPS 10/20/30");
    EXPECT_EQ(textOf(fly.question()->pText0_), "Category: FIRST DESCENT");
    EXPECT_EQ(textOf(fly.question()->pText1_), "Terrain type: Virgin Powderfield");
    EXPECT_EQ(textOf(fly.question()->pText2_), "GPS 10/20/30");
    EXPECT_EQ(textOf(fly.question()->pButton0_), "Click to drop");
    fly.show();
    click(*fly.question()->pButton0_);
    queue.flush();
    EXPECT_EQ(kinds->kinds, std::vector<std::string>{"FlytoDropPt"});
}

TEST_F(DropPointScreensTest, WithoutAQueueAPressPostsNothingAndLeaksNothing)
{
    screens::setMessageQueue(nullptr); // no hub in this program either
    AskFlyToHUD fly;
    fly.build();
    // Calls the button's handler directly, with no queue set for the screens; it has to return
    // without posting.
    fly.onClickToDrop();
    // Flushing the fixture's own queue shows that the press did not reach it by another way.
    queue.flush();
    EXPECT_TRUE(kinds->kinds.empty());
}

TEST_F(DropPointScreensTest, PlacesComeFromTheScreenSizeAtBuildTime)
{
    // The size must be set before the three builds, because they read it once and keep the result.
    setScreen({1024, 768});
    SelectDroppointHUD select;
    AskFlyToHUD fly;
    AskDropInFreerideHUD dropIn;
    select.build();
    fly.build();
    dropIn.build();
    EXPECT_EQ(select.infoPanel()->window()->position().x, 424.0f);
    EXPECT_EQ(select.infoPanel()->window()->position().y, 0.0f);
    EXPECT_EQ(select.mainPanel()->window()->position().x, 0.0f);
    // 568 is 200 pixels above the bottom of a 768-pixel screen; the drop-in question, at 468,
    // starts 300 above it.
    EXPECT_EQ(fly.question()->window()->position().y, 568.0f);
    EXPECT_EQ(dropIn.question()->window()->position().y, 468.0f);
    // Checks the centre and not the left edge: x plus half the width must be 512, half of 1024,
    // whatever the window's width is.
    EXPECT_FLOAT_EQ(fly.question()->window()->position().x + 0.5f * fly.question()->window()->size().x, 512.0f);
    EXPECT_FLOAT_EQ(dropIn.question()->window()->position().x + 0.5f * dropIn.question()->window()->size().x, 512.0f);

    setScreen({800, 600});
    EXPECT_EQ(select.infoPanel()->window()->position().x, 424.0f) << "a later size moves nothing";

    // Registration and visibility are separate: the build enters each window in the window manager
    // but leaves it hidden.
    for (FrameWindow* w : {select.infoPanel()->window(), select.mainPanel()->window(), fly.question()->window(),
                           dropIn.question()->window()}) {
        EXPECT_TRUE(isRegistered(w));
        EXPECT_FALSE(isShown(*w)) << "hidden until a state shows it";
    }
}

// The main and the info panel each have three lines and a visibility of their own. Six different
// texts are used, so a setter that wrote to the wrong line or panel would show.
TEST_F(DropPointScreensTest, ThePanelsLinesAndVisibilityAreTheirOwn)
{
    SelectDroppointHUD select;
    select.build();
    EXPECT_EQ(textOf(select.mainPanel()->pText0_), "");
    select.setLine1("Drop zone ready...");
    select.setLine2("Too steep...");
    select.setLine3("1800 meter / 31 degrees");
    select.setInfoLine1("9:30 AM");
    select.setInfoLine2("Central Nordland");
    select.setInfoLine3("Player: Rider7");
    EXPECT_EQ(textOf(select.mainPanel()->pText0_), "Drop zone ready...");
    EXPECT_EQ(textOf(select.mainPanel()->pText1_), "Too steep...");
    EXPECT_EQ(textOf(select.mainPanel()->pText2_), "1800 meter / 31 degrees");
    EXPECT_EQ(textOf(select.infoPanel()->pText0_), "9:30 AM");
    EXPECT_EQ(textOf(select.infoPanel()->pText1_), "Central Nordland");
    EXPECT_EQ(textOf(select.infoPanel()->pText2_), "Player: Rider7");
    select.showInfo();
    EXPECT_TRUE(isShown(*select.infoPanel()->window()));
    EXPECT_FALSE(isShown(*select.mainPanel()->window()));
    // From here the two panels swap: the main one appears and the info one goes, which shows that
    // neither call drags the other panel along.
    select.show();
    select.hideInfo();
    EXPECT_TRUE(isShown(*select.mainPanel()->window()));
    EXPECT_FALSE(isShown(*select.infoPanel()->window()));
}
