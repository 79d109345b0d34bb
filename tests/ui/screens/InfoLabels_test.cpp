// The drop-zone and course labels: widths by the text, the race kinds' panels, the drop-zone
// label's fixed size and place, and the course-label factory the HUD manager installs for the
// buoy manager.
#include "ScreenTestSupport.h"

#include "data/BuoyManager.h"
#include "ui/HUDManager.h"
#include "ui/screens/InfoLabels.h"

#include "frostgui/core/Panel.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace screentest;

namespace {
using InfoLabelsTest = ScreenTest;
}

// Checks two kinds of label, which differ in how they size themselves: the course label takes its
// width from its text, while the drop-zone label keeps a fixed size. The last test goes the whole
// way from the HUD manager, which installs the label factory, through the buoy manager, which asks
// it for a label, to the window on screen. That path works only while the HUD manager lives.
TEST_F(InfoLabelsTest, ACourseLabelIsTwelvePixelsPerCharacterAndKeepsItsHeight)
{
    ChallengeInfoLabelHUD label;
    label.buildForRaceType(2, 200, 25);
    EXPECT_EQ(label.size().x, 200.0f);
    EXPECT_EQ(label.size().y, 25.0f);
    EXPECT_EQ(label.position().x, 0.0f);
    label.setLabel("Course Name");
    // "Course Name" has 11 characters, so 11 * 12 = 132; the 200 given at the build is only the
    // starting width.
    EXPECT_EQ(label.size().x, 132.0f);
    EXPECT_EQ(label.size().y, 25.0f);
    EXPECT_EQ(textOf(&label.text()), "Course Name");
    // An empty text gives 0 * 12 = 0 pixels, with no minimum width, and the height still stays.
    label.setLabel("");
    EXPECT_EQ(label.size().x, 0.0f);
    EXPECT_EQ(label.size().y, 25.0f);
    EXPECT_TRUE(isRegistered(&label));
    EXPECT_FALSE(isShown(label));
}

TEST_F(InfoLabelsTest, EachRaceKindHasItsPanelAndOtherKindsAreGrey)
{
    // 0 and 5 lie just outside the known kinds 1 to 4, so both ends of the range fall back to
    // grey.
    EXPECT_STREQ(ChallengeInfoLabelHUD::raceTypeLook(0), "panel_grey");
    EXPECT_STREQ(ChallengeInfoLabelHUD::raceTypeLook(5), "panel_grey");
    EXPECT_STREQ(ChallengeInfoLabelHUD::raceTypeLook(1), "panel_freerace");
    EXPECT_STREQ(ChallengeInfoLabelHUD::raceTypeLook(2), "panel_buoyrace");
    EXPECT_STREQ(ChallengeInfoLabelHUD::raceTypeLook(3), "panel_trickstyle");
    EXPECT_STREQ(ChallengeInfoLabelHUD::raceTypeLook(4), "panel_freeride");
    ChallengeInfoLabelHUD grey;
    // An unknown kind still gets a real panel and keeps the caller's size.
    grey.buildForRaceType(5, 120, 30);
    ASSERT_NE(grey.panel(), nullptr);
    EXPECT_EQ(grey.labelWidth(), 120.0f);
    EXPECT_EQ(grey.labelHeight(), 30.0f);
}

TEST_F(InfoLabelsTest, TheManagersCourseLabelHasTheBuoyManagersSize)
{
    ChallengeInfoLabelHUD label;
    // The build without arguments has to supply the 200 by 25 itself.
    label.build();
    EXPECT_EQ(label.labelWidth(), 200.0f);
    EXPECT_EQ(label.labelHeight(), 25.0f);
    EXPECT_EQ(label.size().x, 200.0f);
    EXPECT_EQ(label.size().y, 25.0f);
    EXPECT_FALSE(isShown(label));
}

TEST_F(InfoLabelsTest, TheDropZoneLabelKeepsItsSizeAtTheBottomLeft)
{
    setScreen({1024, 768});
    FreerideInfoLabelHUD label;
    label.build();
    label.setText("Freeride Drop Zone - a much longer text than the label can hold");
    EXPECT_EQ(label.size().x, 140.0f);
    EXPECT_EQ(label.size().y, 22.0f);
    EXPECT_EQ(label.position().x, 0.0f);
    // 768 - 22 = 746 puts the label's lower edge on the bottom of the screen.
    EXPECT_EQ(label.position().y, 746.0f);
    EXPECT_EQ(textOf(&label.text()), "Freeride Drop Zone - a much longer text than the label can hold");
    EXPECT_EQ(textOf(&label), "") << "the frame's own title is empty";
    EXPECT_TRUE(label.isMovable());
    EXPECT_TRUE(isRegistered(&label));
    EXPECT_FALSE(isShown(label));
}

TEST_F(InfoLabelsTest, TheManagerGivesTheBuoyManagerItsCourseLabels)
{
    StdoutLines quiet;
    {
        // Declared before the buoy manager, so it is destroyed after it when the block ends; the
        // block exists so that the factory's removal can be checked behind it.
        HUDManager hud;
        BuoyManager buoys;
        buoys.createLabelWindow(3);
        // The buoy manager hands out a general label; the cast proves that the HUD manager's
        // factory made it and gives access to the window.
        auto* label = dynamic_cast<ChallengeCourseLabel*>(buoys.getLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->window()->size().x, 132.0f) << "\"Course Name\" until the course's name comes";
        EXPECT_EQ(label->window()->size().y, 25.0f);
        // Counts the entries because a plain "is registered" check would also pass if the window
        // had been entered twice.
        int entries = 0;
        for (const TopLevelEntry& e : wm->topLevelWindows())
            entries += e.window == label->window();
        EXPECT_EQ(entries, 1) << "registered once";
        buoys.setLabelText("Powder Ridge");
        EXPECT_EQ(textOf(&label->label().text()), "Powder Ridge");
        label->show();
        EXPECT_TRUE(label->isVisible());
        // The label can leave the window manager before it is destroyed.
        label->removeFromWindowManager();
        EXPECT_FALSE(isRegistered(label->window()));
    }
    EXPECT_EQ(makeCourseLabel(), nullptr) << "no labels once the screens are gone";
}
