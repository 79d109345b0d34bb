// The network progress window: a text above a progress bar, shown and fed by its owner.

#include "ScreenTestSupport.h"

#include "ui/screens/NetClientProgress.h"

#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

using namespace screentest;

namespace {

using NetClientProgressTest = ScreenTest;

} // namespace

// Before build() there is no HUD object and getHUD() returns null, so the tests call build()
// before they dereference it. Building registers the window but leaves it hidden until show().
TEST_F(NetClientProgressTest, BuiltHiddenEmptyAndAtZero)
{
    RefPtr<NetClientProgress> progress = new NetClientProgress(queue);
    EXPECT_EQ(progress->getHUD(), nullptr);
    progress->build(300);
    IngameCtrlHUD1T1P1B& hud = *progress->getHUD();
    EXPECT_TRUE(isRegistered(hud.window()));
    EXPECT_FALSE(isShown(*hud.window()));
    EXPECT_EQ(textOf(hud.pText0_), "");
    EXPECT_FLOAT_EQ(hud.pProgressBar_->value, 0.0f);
    EXPECT_EQ(textOf(hud.pButton0_), "");
}

TEST_F(NetClientProgressTest, TheBarFillsByPercentAndAboveAHundredIsFull)
{
    RefPtr<NetClientProgress> progress = new NetClientProgress(queue);
    progress->build(300);
    Frost::ProgressBar& bar = *progress->getHUD()->pProgressBar_;
    progress->setProgress(100);
    // The length at 100 is measured rather than written as a pixel count, so the checks hold for a
    // bar of another width. The tolerance of 1 covers the integer halving: a full length of 201
    // gives 100.
    const int full = bar.filledLength();
    ASSERT_GT(full, 0);
    progress->setProgress(50);
    EXPECT_NEAR(bar.filledLength(), full / 2, 1);
    progress->setProgress(150);
    EXPECT_EQ(bar.filledLength(), full);
}

TEST_F(NetClientProgressTest, TextChangesWithoutShowingAndShowsWhenShown)
{
    RefPtr<NetClientProgress> progress = new NetClientProgress(queue);
    progress->build(300);
    Frost::FrameWindow& window = *progress->getHUD()->window();
    progress->setText(bytePairs("Downloading"));
    EXPECT_EQ(textOf(progress->getHUD()->pText0_), "Downloading");
    EXPECT_FALSE(isShown(window));
    progress->show();
    EXPECT_TRUE(isShown(window));
    progress->hide();
    EXPECT_FALSE(isShown(window));
}

TEST_F(NetClientProgressTest, DestroyingShutsDownOnlyABuiltWindow)
{
    {
        // The capture must outlive the inner scope, because the unbuilt window is destroyed at
        // that closing brace and its output is read afterwards.
        StdoutLines lines;
        {
            RefPtr<NetClientProgress> unbuilt = new NetClientProgress(queue);
        }
        EXPECT_TRUE(lines.take().empty()); // no "not valid to shut down" line
    }
    RefPtr<NetClientProgress> progress = new NetClientProgress(queue);
    progress->build(300);
    // The window's address is taken while the HUD can still be asked for it. After the release it
    // serves only as a key for the lookup and must not be dereferenced.
    const Frost::Window* window = progress->getHUD()->window();
    progress = nullptr;
    EXPECT_FALSE(isRegistered(window));
}
