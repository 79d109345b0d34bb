// The drop-zone scouting window: where its four windows stand on three screen sizes, that the
// build leaves all of them hidden, the information text placed apart from its box, the notice
// box moved and shown, and the texts it starts with.
#include "ScreenTestSupport.h"

#include "ui/screens/HeliSelectDroppointHUD.h"

using namespace Frost;
using namespace screentest;

namespace {
using HeliSelectDroppointTest = ScreenTest;
}

// Follows the scouting window from its build, which places four windows by the screen size,
// through showing them one by one, to the changing of its texts. The report window is the screen
// object itself; the status line, information box and notice box are windows it owns, each with
// its own visibility. The screen size has to be set before the build, and destroying the object
// takes its windows out of the window manager.
TEST_F(HeliSelectDroppointTest, TheWindowsStandWhereTheScreenSizePutsThem)
{
    struct Case {
        ScreenSize screen;
        Vector2 report, status, notice;
        float statusWidth;
    };
    // The report's bottom edge lies at nine tenths of the screen height: 0.9 * 768 - 140 = 551.2.
    // The status line starts 120 above the bottom. The notice's x equals the width divided by
    // three plus the remainder: 341 + 1, 266 + 2 and 341 + 0. The odd size pins the rounding: the
    // report keeps its half pixel at 111.5, and the full-width status line lands at -0.5.
    const Case cases[] = {
        {{1024, 768}, {112, 551.2f}, {0, 648}, {342, 160}, 1024},
        {{800, 600}, {0, 400}, {0, 480}, {268, 160}, 800},
        {{1023, 767}, {111.5f, 550.3f}, {-0.5f, 647}, {341, 160}, 1023},
    };
    for (const Case& c : cases) {
        setScreen(c.screen);
        // Created inside the loop so that each build sees the new size and the windows are gone
        // again before the next case; the check after the loop relies on this.
        HeliSelectDroppointHUD heli;
        heli.build();
        // Compared with a float tolerance because 551.2 and 550.3 have no exact binary form; whole
        // and half pixels can be compared exactly.
        EXPECT_FLOAT_EQ(heli.position().x, c.report.x) << c.screen.width;
        EXPECT_FLOAT_EQ(heli.position().y, c.report.y) << c.screen.width;
        EXPECT_EQ(heli.size().x, 800.0f);
        EXPECT_EQ(heli.size().y, 140.0f);
        EXPECT_EQ(heli.statusLine().position().x, c.status.x) << c.screen.width;
        EXPECT_EQ(heli.statusLine().position().y, c.status.y);
        EXPECT_EQ(heli.statusLine().size().x, c.statusWidth);
        EXPECT_EQ(heli.statusLine().size().y, 35.0f);
        EXPECT_EQ(heli.noticeBox().position().x, c.notice.x) << c.screen.width;
        EXPECT_EQ(heli.noticeBox().position().y, c.notice.y);
        EXPECT_EQ(heli.noticeBox().size().x, 220.0f);
        EXPECT_EQ(heli.infoBox().position().x, 0.0f);
        EXPECT_EQ(heli.infoBox().position().y, 0.0f);
        EXPECT_EQ(heli.infoBox().size().x, 250.0f);
        EXPECT_TRUE(heli.isMovable());
        EXPECT_TRUE(heli.infoBox().isMovable());
        EXPECT_TRUE(heli.noticeBox().isMovable());
        EXPECT_FALSE(heli.statusLine().isMovable());
    }
    EXPECT_TRUE(wm->topLevelWindows().empty()) << "each window leaves the window manager with it";
}

TEST_F(HeliSelectDroppointTest, NothingShowsAfterTheBuildAndEachPartShowsOnItsOwn)
{
    HeliSelectDroppointHUD heli;
    heli.build();
    // The cast gives the braced list one element type; the loop could not deduce it from a derived
    // pointer among frame pointers.
    for (FrameWindow* w : {static_cast<FrameWindow*>(&heli), &heli.statusLine(), &heli.infoBox(), &heli.noticeBox()}) {
        EXPECT_TRUE(isRegistered(w));
        EXPECT_FALSE(isShown(*w));
    }
    // One call both moves and shows the notice, so a caller needs no separate show.
    heli.showNoticeAt(300, 220);
    EXPECT_TRUE(isShown(heli.noticeBox()));
    EXPECT_EQ(heli.noticeBox().position().x, 300.0f);
    EXPECT_EQ(heli.noticeBox().position().y, 220.0f);
    heli.hideNotice();
    EXPECT_FALSE(isShown(heli.noticeBox()));

    heli.showInfoAt(500, 300, "Difficult Terrain");
    EXPECT_TRUE(isShown(heli.infoBox()));
    EXPECT_EQ(heli.infoBox().position().x, 0.0f) << "the box stays";
    EXPECT_EQ(heli.infoBox().position().y, 0.0f);
    EXPECT_EQ(heli.infoText().position().x, 500.0f) << "the text moves";
    EXPECT_EQ(heli.infoText().position().y, 300.0f);
    EXPECT_EQ(textOf(&heli.infoText()), "Difficult Terrain");

    heli.showStatusLine();
    EXPECT_TRUE(isShown(heli.statusLine()));
    // The report window stays hidden although three of its companions have been shown by now, so
    // showing a part must not show the owner.
    EXPECT_FALSE(isShown(heli));
    heli.hideStatusLine();
    EXPECT_FALSE(isShown(heli.statusLine()));
}

TEST_F(HeliSelectDroppointTest, TheTextsItStartsWithAndTheTextsSetLater)
{
    HeliSelectDroppointHUD heli;
    heli.build();
    // These texts come from the build alone; no setter has run yet.
    EXPECT_EQ(textOf(&heli.reportLine(0)), "Central Nordland Weather Report at 8.30 am");
    EXPECT_EQ(textOf(&heli.reportLine(1)), "HEAVY WEATHER WARNING");
    EXPECT_EQ(textOf(&heli.reportLine(2)), "Scan for a drop zone using the mouse cursor");
    EXPECT_EQ(textOf(&heli.reportLine(3)), "Press SPACE to continue");
    EXPECT_EQ(textOf(&heli.statusText()), "Drop zone reached - press SPACE button");
    EXPECT_EQ(textOf(&heli.infoText()), "Easy Terrain");
    EXPECT_EQ(textOf(&heli.noticeText()), "Disabled");

    // Report lines are given as plain text, while the status text below must already be converted
    // by the caller; passing plain text there would break this difference between the two setters.
    heli.setReportTexts("One", "Two", "Three", "Four");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(textOf(&heli.reportLine(i)), (std::vector<std::string>{"One", "Two", "Three", "Four"})[i]);
    heli.setStatusText(bytePairs("Hold on"));
    EXPECT_EQ(textOf(&heli.statusText()), "Hold on") << "taken in screen form, unchanged";
}
