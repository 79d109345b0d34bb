// Pictures of the drop-point and base-camp screens in the generated skins over a snow slope under
// a blue sky (test output folder): hud_droppoint.png (both scouting panels, the fly-to and drop-in
// questions and the drop-zone label), hud_timeweather.png (the F4 window and the forecast line),
// hud_progress.png (the progress report), hud_course_labels.png (a label for each of the four
// race kinds and the grey one) and hud_scouting_window.png (the scouting flight's report, status
// line, information and notice boxes), hud_input_settings.png (the pause's input settings in the
// keyboard mode, the Jump button waiting for a key), hud_lesson.png (the "Basic Rider Controls"
// lesson page) and hud_story_bar.png (the story messages' bar). Each window must draw something of
// its own there.
#include "ScreenPictureSupport.h"
#include "ui/hud/HudTestSupport.h"

#include "input/AbstractKeyMapper.h"
#include "mesh/MeshConfigObject.h"
#include "services/SetupData.h"
#include "ui/screens/DropPointScreens.h"
#include "ui/screens/HeliSelectDroppointHUD.h"
#include "ui/screens/InfoLabels.h"
#include "ui/screens/InputSettings.h"
#include "ui/screens/LearnToRideHUD.h"
#include "ui/screens/PushRiderTutorialHUD.h"
#include "ui/screens/Riderstats_overallHUD.h"
#include "ui/screens/TimeScreens.h"

#include "frostgui/GLTestSupport.h"

#include <filesystem>

using namespace Frost;

namespace {

struct FixedClock : WeatherClock {
    void getTime(int& h, int& m) const override
    {
        h = 10;
        m = 30;
    }
    void setTime(int, int) override {}
    float getBadWeather() const override { return 0.35f; }
    void changeWeather(float, float, bool) override {}
};

using ScreenPictures = screenpictures::PictureTest;

} // namespace

TEST_F(ScreenPictures, DropPointPanelsQuestionsAndTheDropZoneLabel)
{
    SelectDroppointHUD select;
    AskFlyToHUD fly;
    AskDropInFreerideHUD dropIn;
    FreerideInfoLabelHUD label;
    select.build();
    fly.build();
    dropIn.build();
    label.build();
    select.setLine1("Drop zone ready...");
    select.setLine2("Perfect powder below");
    select.setLine3("1840 meter / 28 degrees");
    select.setInfoLine1("10:30 AM");
    select.setInfoLine2("Central Nordland");
    select.setInfoLine3("Player: Rider7");
    fly.setFirstDescent("Virgin Powderfield", "GPS 1200/1840/-900");
    dropIn.setChallenge("Rider7", 1234);
    label.setText("Freeride Drop Zone");
    label.setPosition(Vector2(610, 330));
    select.show();
    select.showInfo();
    // The two questions never show together in the game; here the fly-to question stands aside.
    fly.question()->window()->setPosition(Vector2(20, 110));
    fly.show();
    dropIn.show();
    label.show();
    picture("hud_droppoint.png", {select.mainPanel()->window(), select.infoPanel()->window(), fly.question()->window(),
                                  dropIn.question()->window(), &label});
}

TEST_F(ScreenPictures, TimeAndWeatherWindowAndForecastLine)
{
    FixedClock weather;
    TimeHUD time;
    time.setWeatherClock(&weather);
    time.build();
    time.refresh();
    TimeMiniHUD line;
    line.build();
    line.setTexts("Today's weather: Upcoming snowfall", "Press F4 to change time & weather (BETA)");
    time.show();
    line.show();
    picture("hud_timeweather.png", {&time, line.product()->window()});
}

TEST_F(ScreenPictures, ProgressReportInLetsGoMode)
{
    Riderstats_overallHUD report;
    report.build();
    MeshConfigObject rider(12);
    for (int board = 0; board < 5; ++board)
        rider.InsertAvailable(MeshConfigObject::kBoardCategory, board);
    for (int category : {2, 3, 4, 5, 7, 9, 10})
        for (int item = 0; item < 4; ++item)
            rider.InsertAvailable(category, item);
    rider.SetBoardRange(1);
    rider.SetFreestyleScore(4200);
    rider.SetTotalHightmeters(1250);
    rider.SetSongRange(2);
    rider.SetTotalTimePlayed(3723000);
    report.updateReport(&rider);
    report.setButtonMode(true);
    report.show();
    picture("hud_progress.png", {report.product()->window()});
}

TEST_F(ScreenPictures, CourseLabelsOfTheFourRaceKinds)
{
    const char* names[] = {"Grey Course", "Free Race Ridge", "Buoy Race Bowl", "Trick Style Park", "Freeride Face"};
    std::vector<std::unique_ptr<ChallengeInfoLabelHUD>> labels;
    std::vector<const Window*> windows;
    for (int kind = 0; kind <= 4; ++kind) {
        auto label = std::make_unique<ChallengeInfoLabelHUD>();
        label->buildForRaceType(kind, 200, 25);
        label->setSize(Vector2(200, 25));
        label->setLabel(names[kind]);
        label->setPosition(Vector2(180.0f + kind * 130.0f, 200.0f + kind * 90.0f));
        label->show();
        windows.push_back(label.get());
        labels.push_back(std::move(label));
    }
    picture("hud_course_labels.png", windows);
}

TEST_F(ScreenPictures, ScoutingWindowWithAllFourParts)
{
    HeliSelectDroppointHUD heli;
    heli.build();
    // The player can drag the report; here it stands above the status line it overlaps.
    heli.setPosition(Vector2(heli.position().x, 420));
    heli.show();
    heli.showStatusLine();
    heli.showNoticeAt(400, 160);
    heli.showInfoAt(4, 8, "Difficult Terrain");
    picture("hud_scouting_window.png", {&heli, &heli.statusLine(), &heli.noticeBox(), &heli.infoBox()});
}

TEST_F(ScreenPictures, InputSettingsWaitingForTheJumpKey)
{
    const setupdata saved = theSetupData();
    setupdata& record = theSetupData();
    record.screenWidth = kW;
    record.screenHeight = kH;
    record.controlMode = AbstractKeyMapper::kKeyboardMode;
    AbstractKeyMapper mapper([](int id) { return GlobalMessageDatabase::instance()->getMessage(id); });
    AKMHandler capture;
    mapper.setCaptureHandler(&capture);
    {
        InputSettings settings(mapper, [] { return nullptr; });
        settings.build();
        settings.onReset(); // the keyboard's default keys
        settings.showCentred();
        settings.remapJump();
        EXPECT_TRUE(settings.isCapturing());
        InputSettingsHUD& hud = *settings.getHUD();
        picture("hud_input_settings.png", {hud.getModeBar()->window(), hud.getKeyTable()->window(),
                                           hud.getSensitivityTable()->window(), hud.getOkBar()->window()});
    }
    mapper.setCaptureHandler(nullptr);
    theSetupData() = saved;
}

TEST_F(ScreenPictures, LessonPageOfTheRiderControls)
{
    const setupdata saved = theSetupData();
    theSetupData().screenWidth = kW;
    theSetupData().screenHeight = kH;
    LearnToRideHUD page;
    page.build();
    page.showRiderControlsPage();
    page.show();
    picture("hud_lesson.png", {page.product()->window()});
    theSetupData() = saved;
}

TEST_F(ScreenPictures, StoryMessageBar)
{
    PushRiderTutorialHUD bar;
    bar.build();
    bar.setTexts("unidentified flying objects in NORDLAND?", "Press [SPACE] to continue");
    bar.show();
    picture("hud_story_bar.png", {&bar});
}
