// The progress report: counts and goals from a rider configuration and the unlock tables (one
// table of cases), the placeholder texts, the button's two modes and the modal window.
#include "ScreenTestSupport.h"

#include "mesh/MeshConfigObject.h"
#include "ui/hud/HudButton.h"
#include "ui/screens/Riderstats_overallHUD.h"

#include "frostgui/core/StaticText.h"

#include <functional>

using namespace Frost;
using namespace screentest;

namespace {

// Derives from SlotHolder so that a signal can be connected to its method; it counts how often the
// signal fires.
struct Counter : SlotHolder {
    void onSignal() { ++count; }
    int count = 0;
};

class RiderstatsTest : public ScreenTest {
  protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        report.build();
        // These entries are the totals behind the slash: five boards give "/5". The seven
        // categories below get three items each, and the expected 9 and 12 are three and four
        // categories of three.
        for (int board = 0; board < 5; ++board)
            config.InsertAvailable(MeshConfigObject::kBoardCategory, board);
        for (int category : {2, 3, 4, 5, 7, 9, 10})
            for (int item = 0; item < 3; ++item)
                config.InsertAvailable(category, item);
    }
    // The array follows the elements' numbers, so an index is the number in pText0_ to pText15_.
    // There is no range check: the index must lie between 0 and 15.
    std::string line(int index) const
    {
        RiderProgressHUD& r = *report.product();
        StaticText* texts[] = {r.pText0_,  r.pText1_,  r.pText2_,  r.pText3_, r.pText4_,  r.pText5_,
                               r.pText6_,  r.pText7_,  r.pText8_,  r.pText9_, r.pText10_, r.pText11_,
                               r.pText12_, r.pText13_, r.pText14_, r.pText15_};
        return textOf(texts[index]);
    }

    Riderstats_overallHUD report;
    MeshConfigObject config{12};
};

} // namespace

TEST_F(RiderstatsTest, CountsAndGoalsFollowTheConfigurationAndTheUnlockTables)
{
    struct Case {
        const char* what;
        std::function<void(MeshConfigObject&)> set;
        int element;
        std::string text;
    };
    // A board or base range is the highest open index, so the count shown is one more: board range
    // 1 reads 2/5. A song range of 7 reads 7/7. Played time is in milliseconds: 3723000 is 3600 +
    // 120 + 3 seconds, shown as 1 h 2 m 3 s.
    const Case cases[] = {
        {"a new rider", [](MeshConfigObject&) {}, 1, "Helibases: 1/3"},
        {"a new rider", [](MeshConfigObject&) {}, 2,
         "Goal: 2000 height meters to gain access to next basecamp: Science Base"},
        {"the science base open",
         [](MeshConfigObject& c) {
             c.SetHelibaseRange(1);
             // The next base opens at 3000 metres, so 3000 - 1800 = 1200 remain.
             c.SetTotalHightmeters(1800);
         },
         2, "Goal: 1200 height meters to gain access to next basecamp: Military Base"},
        {"every base camp", [](MeshConfigObject& c) { c.SetHelibaseRange(2); }, 1, "Helibases: 3/3"},
        {"every base camp", [](MeshConfigObject& c) { c.SetHelibaseRange(2); }, 2,
         " Cool Man ... You unlocked all Helibases"},
        {"score past the next board",
         [](MeshConfigObject& c) {
             c.SetBoardRange(1);
             // With the score past the next board the sentence stays the same and shows -1, while
             // the song goal changes to another sentence.
             c.SetFreestyleScore(12000);
         },
         4, "Goal: -1 free style scores to unlock next board  "},
        {"score past the next board", [](MeshConfigObject& c) { c.SetBoardRange(1); }, 3, "Boards: 2/5"},
        {"score short of the next board",
         [](MeshConfigObject& c) {
             c.SetBoardRange(3);
             // The goal is what is still lacking: 45000 - 20000 = 25000.
             c.SetFreestyleScore(20000);
         },
         4, "Goal: 25000 free style scores to unlock next board  "},
        {"bonus short of a song",
         [](MeshConfigObject& c) {
             c.SetSongRange(1);
             // The next song needs 35 icons, so 35 - 20 = 15 remain.
             c.SetGeneralParam(MeshConfigObject::MCO_GLOBAL_BONUS, 20);
         },
         10, "Goal: 15 bonus icons to unlock next song"},
        {"bonus past a song",
         [](MeshConfigObject& c) {
             c.SetSongRange(1);
             // 40 is past the same 35, so the goal gives way to the unlock text.
             c.SetGeneralParam(MeshConfigObject::MCO_GLOBAL_BONUS, 40);
         },
         10, "New song unlocked!"},
        {"every song", [](MeshConfigObject& c) { c.SetSongRange(7); }, 9, "Songs: 7/7"},
        {"every song", [](MeshConfigObject& c) { c.SetSongRange(7); }, 10, " Gratulations, you played all songs "},
        {"an hour played", [](MeshConfigObject& c) { c.SetTotalTimePlayed(3723000); }, 14,
         "1 h 2 m 3 s  Total Time Played"},
        {"protection", [](MeshConfigObject&) {}, 5, "Impact Protection: 3/9"},
        {"protection", [](MeshConfigObject&) {}, 6, "Goal: Look around the mountain to collect more impacts"},
        {"gear", [](MeshConfigObject&) {}, 7, "Riding Gears: 4/12"},
        {"totals", [](MeshConfigObject& c) { c.SetTotalHightmeters(2500); }, 12, "2500 Height Meters"},
        {"totals", [](MeshConfigObject& c) { c.SetGeneralParam(MeshConfigObject::MCO_GLOBAL_BONUS, 3); }, 15,
         "3 Bonus Symbols "},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that settings do not add up. The report itself is shared,
        // so updateReport() must replace what the case before it wrote.
        MeshConfigObject rider = config;
        c.set(rider);
        report.updateReport(&rider);
        EXPECT_EQ(line(c.element), c.text) << c.what;
        // The report keeps the caller's pointer and not a copy, so a configuration must live as
        // long as the report may use it.
        EXPECT_EQ(report.configuration(), &rider);
        // Sent after a real configuration, so that both the text and the kept pointer could be
        // seen to change.
        report.updateReport(nullptr);
        EXPECT_EQ(line(c.element), c.text) << "a null configuration changes nothing";
        EXPECT_EQ(report.configuration(), &rider);
    }
    // Read after all the cases, so it also shows that no update touched the two headings.
    EXPECT_EQ(line(0), "Game Progress Report");
    EXPECT_EQ(line(11), "Current Rider Stats:");
}

TEST_F(RiderstatsTest, BuiltCentredWithPlaceholdersAndTheBackModeButton)
{
    setScreen({1024, 768});
    // A second report, because the fixture's own was built in SetUp, before this screen size was
    // set.
    Riderstats_overallHUD centred;
    centred.build();
    FrameWindow* w = centred.product()->window();
    EXPECT_FLOAT_EQ(w->position().x + 0.5f * w->size().x, 512.0f);
    EXPECT_FLOAT_EQ(w->position().y + 0.5f * w->size().y, 384.0f);
    EXPECT_FALSE(isShown(*w));
    // The placeholder has no colon, while updateReport() writes "Helibases: 1/3", so this shows
    // that no configuration has been applied yet.
    EXPECT_EQ(textOf(centred.product()->pText1_), "Helibases 1/3");
    EXPECT_EQ(textOf(centred.product()->pText9_), "Bonus Icons");
    EXPECT_EQ(textOf(centred.product()->pButton0_), "Let's go");
    // The mode is off although the caption reads "Let's go"; setButtonMode() replaces that caption
    // with "LET'S GO" or "Back".
    EXPECT_FALSE(centred.buttonMode());
}

TEST_F(RiderstatsTest, LetsGoSkipsTheLiftOffOnceThenGoesBack)
{
    Counter back;
    report.back.connect(&back, &Counter::onSignal);
    report.setButtonMode(true);
    EXPECT_EQ(textOf(report.product()->pButton0_), "LET'S GO");
    report.show();
    EXPECT_EQ(wm->modalWindow, report.product()->window());
    // The first click uses up the mode and posts the skip message; the second, on the same button
    // with the same caption, fires the back signal. Two clicks therefore give one message and one
    // signal.
    click(*report.product()->pButton0_);
    click(*report.product()->pButton0_);
    queue.flush();
    EXPECT_EQ(kinds->kinds, std::vector<std::string>{"SkipHeliLiftOff"});
    EXPECT_EQ(back.count, 1);
    EXPECT_EQ(textOf(report.product()->pButton0_), "LET'S GO") << "the caption stays";

    // Setting the mode is what changes the caption, which the clicks left alone.
    report.setButtonMode(false);
    EXPECT_EQ(textOf(report.product()->pButton0_), "Back");
    report.hideButton();
    EXPECT_FALSE(report.product()->pButton0_->isVisible());
    report.showButton();
    EXPECT_TRUE(report.product()->pButton0_->isVisible());
    report.hide();
    EXPECT_FALSE(isShown(*report.product()->window()));
    EXPECT_EQ(wm->modalWindow, report.product()->window()) << "a hidden modal window takes no input";
}
