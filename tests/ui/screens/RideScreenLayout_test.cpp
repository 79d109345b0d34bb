// Where the ride screens sit and how wide they are on the two checked screen sizes, their texts,
// and the bar values they store.
#include "RideScreenTestSupport.h"

#include "services/SetupData.h"
#include "ui/screens/EndOfRunScreens.h"
#include "ui/screens/FreerideRunPanels.h"
#include "ui/screens/RideIndicators.h"
#include "ui/screens/RunEndQuestions.h"
#include "ui/screens/StatusLines.h"

#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace hudtest;
using namespace ridetest;

namespace {

using RideScreenLayoutTest = RideScreenTest;

// Takes the Window base, so it serves text elements and buttons alike, and turns the toolkit's
// text into ASCII for comparison with plain literals.
std::string textOf(const Window* element)
{
    return GlobalMessageDatabase::toAscii(element->text());
}

// A template because it needs only product() from a screen. NetClientInfoHUD is asked for its
// position directly instead.
template <class Screen> Vector2 positionOf(const Screen& screen)
{
    return screen.product()->window()->position();
}

template <class Screen> Vector2 sizeOf(const Screen& screen)
{
    return screen.product()->window()->size();
}

} // namespace

TEST_F(RideScreenLayoutTest, TheBailMessageIsSizedFromItsTextAtBuild)
{
    OnBailHUD bail;
    bail.build();
    EXPECT_EQ(textOf(bail.product()->pText0_), "Bailing... Press SPACE to recover");
    // The text has 33 characters at 24 pixels each: 33 * 24 = 792. On a screen 800 x 600 that
    // leaves (800 - 792) / 2 = 4 on the left, and 480 is 0.8 of the height.
    EXPECT_FLOAT_EQ(sizeOf(bail).x, 792.0f);
    EXPECT_EQ(positionOf(bail), Vector2(4, 480));
    EXPECT_FALSE(bail.product()->window()->isVisible());
}

TEST_F(RideScreenLayoutTest, LinesAreCentredAtTheirWidthsOnBothScreens)
{
    for (const ScreenSize& screen : kScreenSizes) {
        SCOPED_TRACE(screen.width);
        // Set before the screens are built, since build() already uses the screen size for several
        // of them. Every screen is built anew in each pass for the same reason.
        setScreen(screen);
        const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
        TrickTextHUD trick;
        trick.build();
        // This line has no place of its own until setText() gives it a width to centre.
        EXPECT_EQ(positionOf(trick), Vector2(0, 0));
        trick.setText("Frontside1"); // 10 characters
        // 10 characters at 24 pixels make 240, so the left edge stands 120 left of the middle.
        EXPECT_FLOAT_EQ(sizeOf(trick).x, 240.0f);
        EXPECT_EQ(positionOf(trick), Vector2(0.5f * W - 120.0f, 0.7f * H));

        RunInfoTextHUD line;
        line.build();
        line.setText("0123456789");
        // The run line counts 22 pixels for a character: 10 * 22 = 220.
        EXPECT_FLOAT_EQ(sizeOf(line).x, 220.0f);
        EXPECT_EQ(positionOf(line), Vector2(0.5f * W - 110.0f, 0.8f * H));

        ImpactMeterHUD impact;
        impact.build();
        impact.setText("Impact", "a note far longer than the caption above the bar");
        // "Impact" has 6 characters, 6 * 24 = 144. Counting the note as well would make the window
        // several times wider.
        EXPECT_FLOAT_EQ(sizeOf(impact).x, 144.0f) << "sized from the caption only";
        EXPECT_EQ(positionOf(impact), Vector2(0.5f * W - 72.0f, 0.15f * H));
        impact.setValue(150);
        EXPECT_FLOAT_EQ(impact.product()->pProgressBar_->value, 150.0f) << "stored as given";

        SpeedHUD speed;
        speed.build();
        // The height is read from the built window, so the check is that its bottom edge meets the
        // screen's, whatever the height is.
        EXPECT_EQ(positionOf(speed), Vector2(W - 300.0f, H - sizeOf(speed).y));
        EXPECT_EQ(textOf(speed.product()->pText0_), "Speed");
        EXPECT_EQ(textOf(speed.product()->pText2_), "Avalanche Risk: 1/5");

        EdgePressureHUD edge;
        edge.build();
        EXPECT_FLOAT_EQ(sizeOf(edge).x, 300.0f);
        EXPECT_EQ(positionOf(edge), Vector2(0.5f * W - 150.0f, 0.9f * H));
        EXPECT_EQ(textOf(edge.product()->pText0_), "Edge Pressure");
        edge.setValue(150);
        EXPECT_FLOAT_EQ(edge.product()->pProgressBar_->value, 150.0f);

        MusicPlayerHUD music;
        music.build();
        EXPECT_EQ(textOf(music.product()->pText0_), "");
        // Only the y is checked before a title is set; setTitle() then moves the line to the
        // bottom.
        EXPECT_EQ(positionOf(music).y, 0.0f);
        music.setTitle(std::string(40, 'x'));
        // A title counts 12 pixels for a character: 40 * 12 = 480.
        EXPECT_FLOAT_EQ(sizeOf(music).x, 480.0f);
        EXPECT_EQ(positionOf(music), Vector2(0.5f * W - 240.0f, H - 40.0f));

        NetClientInfoHUD box;
        box.build();
        EXPECT_EQ(box.size(), Vector2(200, 20));
        EXPECT_EQ(box.position(), Vector2(W - 200.0f, 0));
        // Every status the client sets stands on one line inside the box.
        Frost::StaticText* text = box.textElement();
        EXPECT_EQ(text->size(), Vector2(196, 16));
        Frost::TextDesc* look = text->look()->textDesc.get();
        for (const char* status : {"Server update started", "Still Connected to Server!", "Server is not reachable!",
                                   "Unknown Server Failure!"}) {
            // Written straight into the element's text description, so textSize() measures it at
            // once in the element's own look. setText() would only queue the change until the next
            // drain.
            look->text = GlobalMessageDatabase::toUnicode(status);
            const Vector2 extent = look->textSize();
            // The room is the element's width less 2 and less the margin on both sides; with a
            // margin of 2 it would be 196 - 2 - 4 = 190. The comparison is strict, so a text that
            // just fills the room fails.
            EXPECT_LT(extent.x, text->size().x - 2.0f - 2.0f * look->margin) << status;
            EXPECT_LE(extent.y, text->size().y) << status;
        }
        // build() already registers the box with the window manager but leaves it hidden until it
        // is asked for.
        EXPECT_TRUE(isRegistered(&box));
        EXPECT_FALSE(isShown(box));
    }
}

TEST_F(RideScreenLayoutTest, RunPanelsSitInTheirCorners)
{
    for (const ScreenSize& screen : kScreenSizes) {
        SCOPED_TRACE(screen.width);
        setScreen(screen);
        const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
        FreerideInfoHUD info;
        info.build();
        EXPECT_EQ(positionOf(info), Vector2(0, 0));
        EXPECT_EQ(textOf(info.product()->pText0_), "Freeride");

        FreerideChallengeHUD challenge;
        challenge.build();
        EXPECT_FLOAT_EQ(sizeOf(challenge).x, 400.0f);
        // Checked before setVerticalPosition(), which takes the panel out of this corner.
        EXPECT_EQ(positionOf(challenge), Vector2(W - 400.0f, 0));
        challenge.setLine2("Record: 812 m");
        EXPECT_EQ(textOf(challenge.product()->pText1_), "Record: 812 m");
        challenge.setVerticalPosition(3.0f, 50.0f);
        // The panel is centred instead: on a screen 1024 wide, 512 - 200 = 312, not the 3 passed
        // in.
        EXPECT_EQ(positionOf(challenge), Vector2(0.5f * W - 200.0f, 50.0f)) << "x is ignored";

        FreerideBonusHUD bonus;
        bonus.build();
        EXPECT_EQ(positionOf(bonus), Vector2(0, H - sizeOf(bonus).y));
        EXPECT_EQ(textOf(bonus.product()->pText0_), "");
        EXPECT_EQ(textOf(bonus.product()->pText1_), "Q*U*E*L*B*Y");
        EXPECT_EQ(textOf(bonus.product()->pText2_), "Bonus found: 4/32");
        // setText() writes the middle line only, so the count below must stay as build() left it.
        bonus.setText("");
        EXPECT_EQ(textOf(bonus.product()->pText1_), "");
        EXPECT_EQ(textOf(bonus.product()->pText2_), "Bonus found: 4/32");
    }
}

TEST_F(RideScreenLayoutTest, QuestionWindowsStandAboveTheBottom)
{
    for (const ScreenSize& screen : kScreenSizes) {
        SCOPED_TRACE(screen.width);
        setScreen(screen);
        const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
        HeliPickupHUD pickup;
        pickup.build();
        HeliBaseEnteredHUD base;
        base.build();
        BonusAssetFoundHUD asset;
        asset.build();
        FreerideStats_EndOfRunHUD stats;
        stats.build();
        GameOverHUD over;
        over.build();
        // With a window 200 high on 1024 x 768: 543, 418, 418 and 388.
        const struct {
            Vector2 position, size;
            float gap;
        } rows[] = {{positionOf(pickup), sizeOf(pickup), 25.0f},
                    {positionOf(base), sizeOf(base), 150.0f},
                    {positionOf(asset), sizeOf(asset), 150.0f},
                    {positionOf(stats), sizeOf(stats), 180.0f},
                    {positionOf(over), sizeOf(over), 150.0f}};
        for (const auto& row : rows) {
            EXPECT_FLOAT_EQ(row.position.x, 0.5f * W - 0.5f * row.size.x);
            EXPECT_FLOAT_EQ(row.position.y, H - row.gap - row.size.y);
        }
        EXPECT_FLOAT_EQ(sizeOf(asset).x, 550.0f);
        EXPECT_EQ(textOf(pickup.product()->pText0_), "Freeride Run Over");
        EXPECT_EQ(textOf(pickup.product()->pButton1_), "Restart Run");
        // The lower case "run" differs from the pick-up screen's caption, and the comparison is
        // exact.
        EXPECT_EQ(textOf(base.product()->pButton0_), "Restart run");
        EXPECT_EQ(textOf(over.product()->pText1_), "You've bailed to hard...");
    }
}

TEST_F(RideScreenLayoutTest, TheBonusSongTableAndItsPlace)
{
    // Written before build(), which works out the place; the window is checked before anything
    // else moves it.
    theSetupData().screenWidth = 800;
    theSetupData().screenHeight = 600;
    BonusSongHUD song;
    song.build();
    const Vector2 size = sizeOf(song);
    EXPECT_FLOAT_EQ(positionOf(song).x, 400.0f - 0.5f * size.x);
    // Top plus height is the bottom edge: 600 - 150 = 450.
    EXPECT_FLOAT_EQ(positionOf(song).y + size.y, 450.0f) << "bottom 150 px above the screen's";

    // The index counts from 0 and the text from 1, so 0 reads 1/7 and 6 reads 7/7.
    song.setSong(0);
    const IngameCtrlHUDBonusSong& p = *song.product();
    EXPECT_EQ(textOf(p.pText0_), "You unlocked a new song (1/7)");
    EXPECT_EQ(textOf(p.pText1_), "Artist: The Glacier Drifters");
    EXPECT_EQ(textOf(p.pText2_), "Song: Powder Morning");
    EXPECT_EQ(textOf(p.pText8_), "support independent artists!");
    song.setSong(6);
    EXPECT_EQ(textOf(p.pText0_), "You unlocked a new song (7/7)");
    EXPECT_EQ(textOf(p.pText2_), "Song: Last Lift Home");
    // The nearest values outside 0 to 6. Song 6 was set just before, so its text must still stand;
    // a -1 taken as the first song would read 1/7.
    for (int outside : {7, -1}) {
        song.setSong(outside);
        EXPECT_EQ(textOf(p.pText0_), "You unlocked a new song (7/7)") << outside;
    }

    song.show();
    EXPECT_EQ(wm->modalWindow, song.product()->window());
    EXPECT_TRUE(song.product()->window()->isVisible());
    song.hide();
    EXPECT_EQ(wm->modalWindow, song.product()->window()) << "hiding keeps the modal window";
    // Since hide() leaves the pointer set, it is cleared by hand before the window is destroyed.
    wm->modalWindow = nullptr;
}

TEST_F(RideScreenLayoutTest, TheEndOfGameScreenIsCentredOnTheSetupRecord)
{
    theSetupData().screenWidth = 1024;
    theSetupData().screenHeight = 768;
    EndGameHUD end;
    end.build();
    const Vector2 size = sizeOf(end);
    // Half of 1024 x 768 is 512 and 384; half the window's own size is taken off to get its top
    // left corner.
    EXPECT_EQ(positionOf(end), Vector2(512.0f - 0.5f * size.x, 384.0f - 0.5f * size.y));
    EXPECT_EQ(textOf(end.product()->pText0_), "Congratulations");
    end.show();
    EXPECT_EQ(wm->modalWindow, end.product()->window());
    wm->modalWindow = nullptr;
    // The setup record is shared by the whole process, so the size is put back for the tests that
    // follow.
    theSetupData().screenWidth = 800;
    theSetupData().screenHeight = 600;
}
