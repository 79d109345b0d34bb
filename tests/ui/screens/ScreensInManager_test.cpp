// The drop-point and base-camp screens in the HUD manager: built hidden at start-up, reached
// through its accessors, hidden in a body (the fly-to question stays), the drop-point panels
// hidden under the cinema bars, the forecast line a ride hides, and the forecast view it hands
// to the weather.
#include "ScreenTestSupport.h"

#include "sky/ForecastView.h"
#include "ui/HUDManager.h"
#include "ui/screens/DropPointScreens.h"
#include "ui/screens/InfoLabels.h"
#include "ui/screens/Riderstats_overallHUD.h"
#include "ui/screens/TimeScreens.h"

using namespace Frost;
using namespace screentest;

namespace {

using ScreensInManagerTest = ScreenTest;

// These tests build a HUDManager on the fixture's window manager and watch which of its screen
// windows are visible as modes change. Screens collects the nine windows once through the
// manager's accessors, so a test can loop over them or name one. Its pointers are borrowed, so
// each test declares it after the manager and it goes first.
struct Screens {
    explicit Screens(HUDManager& hud)
        : time(hud.getTimeHUD()), mini(hud.getTimeMiniHUD()->product()->window()),
          panel(hud.getSelectDroppointHUD()->mainPanel()->window()),
          info(hud.getSelectDroppointHUD()->infoPanel()->window()),
          dropIn(hud.getAskDropInFreerideHUD()->question()->window()),
          flyTo(hud.getAskFlyToHUD()->question()->window()),
          report(hud.getRiderstats_overallHUD()->product()->window()), course(hud.getChallengeInfoLabelHUD()),
          dropZone(hud.getFreerideInfoLabelHUD())
    {
    }
    std::vector<FrameWindow*> all() const { return {time, mini, panel, info, dropIn, flyTo, report, course, dropZone}; }
    FrameWindow *time, *mini, *panel, *info, *dropIn, *flyTo, *report, *course, *dropZone;
};

} // namespace

TEST_F(ScreensInManagerTest, BuiltHiddenAndHiddenInABodyButTheFlyToQuestion)
{
    // Declared before the manager, so it is destroyed after it and spans both its building and its
    // teardown.
    StdoutLines quiet;
    HUDManager hud;
    const Screens s(hud);
    for (FrameWindow* w : s.all()) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(isRegistered(w));
        EXPECT_FALSE(isShown(*w));
    }
    EXPECT_LT(wm->zValue(s.time), wm->zValue(s.panel)) << "the rows' order";
    EXPECT_LT(wm->zValue(s.dropIn), wm->zValue(s.flyTo));
    EXPECT_LT(wm->zValue(s.course), wm->zValue(s.dropZone));
    for (FrameWindow* w : s.all())
        w->show();
    // All nine were shown just above because they start hidden; otherwise this check would pass
    // even if hideAll did nothing.
    hud.hideAll();
    for (FrameWindow* w : s.all())
        EXPECT_EQ(isShown(*w), w == s.flyTo);
}

TEST_F(ScreensInManagerTest, TheCinemaBarsHideThePanelsAndARideHidesTheForecastLine)
{
    StdoutLines quiet;
    HUDManager hud;
    const Screens s(hud);
    s.panel->show();
    s.info->show();
    // An update outside cinema mode leaves the panel up, so the hiding checked below comes from
    // the mode.
    hud.update();
    EXPECT_TRUE(isShown(*s.panel));
    hud.enterCinemaMode();
    hud.update();
    EXPECT_FALSE(isShown(*s.panel));
    EXPECT_FALSE(isShown(*s.info));

    s.mini->show();
    s.time->show();
    // No update runs in between, so this call alone must hide the forecast line and spare the time
    // window.
    hud.hideRideHUDs();
    EXPECT_FALSE(isShown(*s.mini));
    EXPECT_TRUE(isShown(*s.time));
}

TEST_F(ScreensInManagerTest, TheForecastViewShowsTheLineOnlyWithoutBars)
{
    StdoutLines quiet;
    HUDManager hud;
    ForecastView* view = hud.getForecastView();
    ASSERT_NE(view, nullptr);
    view->setTexts("Today's weather: Heavy snowfall and fog", "Press F4 to change time & weather (BETA)");
    EXPECT_EQ(textOf(hud.getTimeMiniHUD()->product()->pText0_), "Today's weather: Heavy snowfall and fog");
    hud.enterCinemaMode(); // without a query the cinema flag tells
    view->showIfCinemaBarsHidden();
    EXPECT_FALSE(hud.getTimeMiniHUD()->isVisible());
    hud.leaveCinemaMode();
    view->showIfCinemaBarsHidden();
    EXPECT_TRUE(hud.getTimeMiniHUD()->isVisible());
    // Hidden again so that the check after the query starts from a hidden line.
    view->hide();
    EXPECT_FALSE(isShown(*hud.getTimeMiniHUD()->product()->window()));

    bool barsHidden = false;
    // Cinema mode has been left, so the flag alone would let the line show. The query answers
    // false and wins over the flag.
    hud.setCinemaBarsHiddenQuery([&] { return barsHidden; });
    view->showIfCinemaBarsHidden();
    EXPECT_FALSE(isShown(*hud.getTimeMiniHUD()->product()->window())) << "the root's bars are up";
    view->hideNowPlaying(); // no jukebox line yet: nothing to hide, nothing breaks
}
