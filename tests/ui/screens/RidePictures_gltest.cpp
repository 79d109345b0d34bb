// Pictures of the ride screens in the generated skins over a snow slope (test output folder):
// hud_ride.png (score panel, record panel, bonus letters, speed panel, edge bar, impact meter,
// trick and run lines, the jukebox line and the network box, as a rider sees them mid-run) and
// hud_runend.png (the run statistics with the pick-up question, the game-over, base-camp,
// bonus-asset, bonus-song and end-of-game screens and the base question). Each window must draw
// something of its own there.
#include "ScreenPictureSupport.h"
#include "ui/hud/HudTestSupport.h"

#include "services/MainThreadTasks.h"
#include "services/SetupData.h"
#include "ui/screens/EndOfRunScreens.h"
#include "ui/screens/FreerideRunPanels.h"
#include "ui/screens/RideIndicators.h"
#include "ui/screens/RunEndQuestions.h"
#include "ui/screens/StatusLines.h"

#include "frostgui/GLTestSupport.h"

#include <filesystem>

using namespace Frost;

namespace {

using RidePictures = screenpictures::PictureTest;

template <class Screen> const Window* windowOf(const Screen& screen)
{
    return screen.product()->window();
}

} // namespace

TEST_F(RidePictures, EveryRideIndicatorAndPanel)
{
    FreerideInfoHUD info;
    FreerideChallengeHUD challenge;
    FreerideBonusHUD bonus;
    SpeedHUD speed;
    EdgePressureHUD edge;
    ImpactMeterHUD impact;
    TrickTextHUD trick;
    RunInfoTextHUD run;
    MusicPlayerHUD music;
    NetClientInfoHUD net;
    for (auto build : std::initializer_list<std::function<void()>>{
             [&] { info.build(); }, [&] { challenge.build(); }, [&] { bonus.build(); }, [&] { speed.build(); },
             [&] { edge.build(); }, [&] { impact.build(); }, [&] { trick.build(); }, [&] { run.build(); },
             [&] { music.build(); }, [&] { net.build(); }})
        build();
    info.setScoreText("Score: 4250");
    info.setHeightText("Heightmeters: 312");
    challenge.setLine1("Record of Rider7");
    challenge.setLine2("Score: 6100");
    challenge.setLine3("Heightmeters: 540");
    bonus.setText("Rudi");
    speed.setSpeedText("52 km/h");
    edge.setValue(64);
    impact.setText("Impact-O-Meter", "Indicator for hard landings and collisions");
    impact.setValue(45);
    trick.setText("Backflip");
    run.setText("landing OK - 350 points scored");
    music.setTitle("now playing: Powder Morning by The Glacier Drifters");
    net.setText("Still Connected to Server!");
    net.showBox();
    MainThreadTasks::instance().drain();
    info.show();
    challenge.show();
    bonus.show();
    speed.show();
    edge.show();
    impact.show();
    trick.show();
    run.show();
    music.show();
    picture("hud_ride.png", {windowOf(info), windowOf(challenge), windowOf(bonus), windowOf(speed), windowOf(edge),
                             windowOf(impact), windowOf(trick), windowOf(run), windowOf(music), &net});
}

TEST_F(RidePictures, EveryQuestionScreen)
{
    FreerideStats_EndOfRunHUD stats;
    HeliPickupHUD pickup;
    GameOverHUD over;
    HeliBaseEnteredHUD base;
    BonusAssetFoundHUD asset;
    BaseTriggeredHUD question;
    stats.build();
    pickup.build();
    over.build();
    base.build();
    asset.build();
    question.build();
    stats.setHeadline("First Descent Successful");
    stats.setLine1("Score: 4250");
    stats.setLine2("Heightmeters: 312");
    stats.setLine3("Time: 01:42:17");
    stats.setLine4("Tricks: 7");
    stats.setSubmitEnabled(0);
    asset.setTexts("Bonus found", "Impact protection", "Back protector, level 2", "Bails hurt less now");
    base.disableEnterBase();
    // Side by side so that each can be seen: the states show them one or two at a time.
    stats.product()->window()->setPosition(Vector2(4, 4));
    pickup.product()->window()->setPosition(Vector2(4, 290));
    over.product()->window()->setPosition(Vector2(364, 4));
    base.product()->window()->setPosition(Vector2(364, 240));
    asset.product()->window()->setPosition(Vector2(470, 500));
    question.setPosition(Vector2(4, 530));
    for (GuiProduct* p : std::initializer_list<GuiProduct*>{stats.product(), pickup.product(), over.product(),
                                                            base.product(), asset.product()})
        p->window()->show();
    question.show();
    picture("hud_runend.png",
            {windowOf(stats), windowOf(pickup), windowOf(over), windowOf(base), windowOf(asset), &question});
}

TEST_F(RidePictures, TheUnlockScreens)
{
    BonusSongHUD song;
    EndGameHUD end;
    song.build();
    end.build();
    song.setSong(1);
    end.product()->window()->setPosition(Vector2(187, 4));
    end.show();
    song.show(); // the modal one, in front
    picture("hud_unlocks.png", {windowOf(song), windowOf(end)});
}
