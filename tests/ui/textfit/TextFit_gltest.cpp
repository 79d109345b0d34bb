// Every layout the game builds, measured with the generated fonts in English and in German: the
// in-game screens (with the longest texts the game sets at run time: run end, progress report,
// lessons, credits), the pause's input settings, the base-camp menus and the launcher's windows.
// A text wider than its box, a word cut by a label's line break, a line below its box, two
// overlapping widgets of one panel and a window leaving the screen each fail, named.
#include "TextFitFixture.h"

#include "../launcher/LauncherTestSupport.h"

#include "frostgui/core/EditField.h"
#include "game/MainMenuState.h"
#include "game/RunBooking.h"
#include "input/AbstractKeyMapper.h"
#include "mesh/MeshConfigObject.h"
#include "net/CourseService.h"
#include "ui/HUDManager.h"
#include "ui/dialogs/NewDialog.h"
#include "ui/launcher/LauncherWindow.h"
#include "ui/launcher/SetupClientFileTransHUD.h"
#include "ui/launcher/SetupClientLangHUD.h"
#include "ui/menus/CreditsGameHUD.h"
#include "ui/menus/MainMenuHUD.h"
#include "ui/menus/MeshConfigHUD.h"
#include "ui/menus/MeshConfigTopHUD.h"
#include "ui/menus/UserSettingsHUD.h"
#include "ui/screens/EndOfRunScreens.h"
#include "ui/screens/InputSettings.h"
#include "ui/screens/LearnToRideHUD.h"
#include "ui/screens/Riderstats_overallHUD.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

using namespace Frost;
using namespace textfit;

namespace {

// Not parameterized: it builds the launcher in both languages itself.
using TextFitGermanLauncher = TextFitBase;

} // namespace

TEST_P(TextFitTest, EveryInGameScreenAsBuilt)
{
    HUDManager hud;
    textfit::Checker c = checker();
    c.checkAllTopLevel("in-game screens");
    expectFits(c);
}

TEST_P(TextFitTest, TheRunEndWithItsLongestTexts)
{
    HUDManager hud;
    textfit::Checker c = checker();
    FreerideStats_EndOfRunHUD& stats = *hud.getFreerideStats_EndOfRunHUD();
    // Every kind of run end: statistics of a long run, a record won and a record lost against
    // a rider with a long name.
    const std::string rider = "Maximilian Rider";
    for (const EndOfRunDisplay& d : {endOfRunDisplay(1888, 59 * 60000 + 59999, 9999999, -1, rider, true),
                                     endOfRunDisplay(1888, 3599999, 9999999, 1887, rider, true),
                                     endOfRunDisplay(1887, 3599999, 9999999, 1888, rider, true)}) {
        stats.setHeadline(d.headline);
        stats.setLine1(d.lines[0]);
        stats.setLine2(d.lines[1]);
        stats.setLine3(d.lines[2]);
        stats.setLine4(d.lines[3]);
        stats.setSubmitEnabled(d.submitEnabled ? 1 : 0);
        c.check("run end \"" + d.headline + "\"", windowOf(&stats));
    }
    c.check("pick-up question", windowOf(hud.getHeliPickupHUD()));
    expectFits(c);
}

TEST_P(TextFitTest, TheProgressReportOfAWellTravelledRider)
{
    HUDManager hud;
    textfit::Checker c = checker();
    MeshConfigObject rider(12);
    for (int board = 0; board < 5; ++board)
        rider.InsertAvailable(MeshConfigObject::kBoardCategory, board);
    for (int category : {2, 3, 4, 5, 7, 9, 10})
        for (int item = 0; item < 4; ++item)
            rider.InsertAvailable(category, item);
    rider.SetBoardRange(1);
    rider.SetFreestyleScore(9999999);
    rider.SetTotalHightmeters(999999);
    rider.SetSongRange(2);
    rider.SetTotalTimePlayed(359999000);
    Riderstats_overallHUD& report = *hud.getRiderstats_overallHUD();
    for (bool letsGo : {true, false}) {
        report.updateReport(&rider);
        report.setButtonMode(letsGo);
        c.check(letsGo ? "progress report (let's go)" : "progress report (back)", windowOf(&report));
    }
    expectFits(c);
}

TEST_P(TextFitTest, EveryLessonPage)
{
    HUDManager hud;
    textfit::Checker c = checker();
    LearnToRideHUD& page = *hud.getLearnToRideHUD();
    const std::pair<const char*, void (LearnToRideHUD::*)()> pages[] = {
        {"helicopter controls", &LearnToRideHUD::showHelicopterControlsPage},
        {"drop zone", &LearnToRideHUD::showDropZonePage},
        {"rider controls", &LearnToRideHUD::showRiderControlsPage},
        {"multiplayer", &LearnToRideHUD::showMultiplayerPage},
        {"challenge browser", &LearnToRideHUD::showChallengeBrowserPage},
    };
    for (const auto& [name, show] : pages) {
        (page.*show)();
        c.check(std::string("lesson ") + name, windowOf(&page));
    }
    expectFits(c);
}

TEST_P(TextFitTest, TheCredits)
{
    HUDManager hud;
    textfit::Checker c = checker();
    c.check("credits", windowOf(hud.getCreditsGameHUD()));
    expectFits(c);
}

TEST_P(TextFitTest, TheInputSettingsInEveryMode)
{
    setupdata& record = theSetupData();
    AbstractKeyMapper mapper([](int id) { return GlobalMessageDatabase::instance()->getMessage(id); });
    textfit::Checker c = checker();
    for (int mode : {AbstractKeyMapper::kMouseMode, AbstractKeyMapper::kKeyboardMode}) {
        record.controlMode = mode;
        InputSettings settings(mapper, [] { return nullptr; });
        settings.build();
        settings.onReset();
        settings.showCentred();
        for (const auto& entry : wm->topLevelWindows())
            c.check("input settings, mode " + std::to_string(mode) + "/" + textfit::className(*entry.window),
                    entry.window);
        picture("input_settings_mode_" + std::to_string(mode));
    }
    expectFits(c);
}

namespace {

// A service that is alive and answers the course list with what cannot be read.
class UnreadableCourseList : public CourseService {
  public:
    bool isAlive(const std::string&, int) override { return true; }
    int getServerVersion(std::string& version, const std::string&, int) override
    {
        version = "7";
        return 1;
    }
    using CourseService::getAvailableCourseFiles;
    int getAvailableCourseFiles(std::vector<CourseStruct>& courses, const std::string&, int,
                                std::string* failure) override
    {
        courses.clear();
        if (failure)
            *failure = "the answer is not an array";
        return 0;
    }
    int getBinaryCourseFiles(const std::string&, const std::vector<std::string>&, const std::string&, int) override
    {
        return 1;
    }
};

// Every window the launcher opens, shown one after the other, with its status lines in both
// states, walked by the checker.
// Measures every launcher window in the language of that index; `shown` runs while each window
// is shown (to draw it), when given.
void walkLauncher(Checker& c, int languageIndex, const std::function<void(const std::string&)>& shown = {})
{
    launchertest::FakePlatform platform;
    SetupClient launcher(platform);
    launcher.initGui();
    launcher.initRecord();
    // As a saved record's language is taken at start-up.
    launcher.setLanguageIndex(languageIndex);
    launcher.applyLanguage();
    // The options window is left out: the launcher builds it but never opens it, and it is
    // larger than the launcher's own window.
    const std::pair<int, const char*> windows[] = {
        {SetupClient::kMainWindow, "main"},         {SetupClient::kSetupWindow, "setup"},
        {SetupClient::kPlaylistWindow, "playlist"}, {SetupClient::kTransferWindow, "courses"},
        {SetupClient::kVideoWindow, "video"},       {SetupClient::kLanguageWindow, "language"},
    };
    for (const auto& [index, name] : windows) {
        launcher.showWindow(index);
        c.check(std::string("launcher ") + name, launcher.window(index));
        if (shown)
            shown(name);
        launcher.hideWindow(index);
    }
    // The course window's highscore part, which its Show Highscore brings up.
    c.check("launcher courses, highscores", &launcher.courseWindow()->highscoreWindow());
    // Its list part naming a course list that could not be read.
    launcher.setCourseService(std::make_shared<UnreadableCourseList>());
    launcher.showWindow(SetupClient::kDownloadWindow);
    launcher.courseWindow()->waitForService();
    c.check("launcher courses, unreadable answer", &launcher.courseWindow()->listWindow());
    launcher.hideWindow(SetupClient::kDownloadWindow);
    // The status lines with the longest figures the service gives.
    launcher.setConnected(true);
    launcher.setServerInfo(9999999, 9999999, 99, 99);
    c.check("launcher main, online", launcher.window(SetupClient::kMainWindow));
    launcher.setConnected(false);
    launcher.setServerInfo(-1, -1, -1, 99);
    c.check("launcher main, offline", launcher.window(SetupClient::kMainWindow));
    guitest::resetWindowManager();
}

} // namespace

TEST_P(TextFitTest, EveryLauncherWindow)
{
    // The launcher's own window, not the game's screen.
    Checker c = checker(SetupClient::kWindowWidth, SetupClient::kWindowHeight);
    walkLauncher(c, languageNumber() - 1, [&](const std::string& name) { picture("launcher_" + name); });
    expectFits(c);
}

namespace {

// The same controls walked in both languages: a German text equal to its English one is an
// English text left over, unless it reads the same in German (a word, a name, a figure).
std::string englishLeftOver(const Checker& english, const Checker& german, const std::set<std::string>& same)
{
    if (english.texts().size() != german.texts().size())
        return "(" + std::to_string(english.texts().size()) + " English texts, " +
               std::to_string(german.texts().size()) + " German ones)";
    std::string left;
    for (std::size_t i = 0; i < english.texts().size(); ++i) {
        const std::string text = GlobalMessageDatabase::toAscii(german.texts()[i]);
        std::string words = text;
        words.erase(
            std::remove_if(words.begin(), words.end(),
                           [](char ch) { return std::string("0123456789.:/- ").find(ch) != std::string::npos; }),
            words.end());
        if (!words.empty() && words.back() == 'X')
            words.pop_back(); // "X" stands for a figure the service did not give
        if (german.texts()[i] == english.texts()[i] && !words.empty() && !same.count(words) && !same.count(text))
            left += " \"" + text + "\"";
    }
    return left;
}

} // namespace

TEST_F(TextFitGermanLauncher, ShowsNoEnglishText)
{
    Checker english("English", SetupClient::kWindowWidth, SetupClient::kWindowHeight);
    walkLauncher(english, kEnglish - 1);
    Checker german("German", SetupClient::kWindowWidth, SetupClient::kWindowHeight);
    walkLauncher(german, kGerman - 1);
    endCapture();
    const std::string left = englishLeftOver(english, german, {"Shader", "Server", "Editor", "Ok", "Version"});
    EXPECT_TRUE(left.empty()) << "English on the German launcher:" << left;
}

namespace {

// The launcher started in English, the language of that row picked in its language window, and
// the course window opened in its "My Courses" mode (its mode captions are set as it opens):
// its four windows walked by the checker.
void pickLanguageAndOpenMyCourses(Checker& c, int languageRow)
{
    launchertest::FakePlatform platform;
    SetupClient launcher(platform);
    launcher.initGui();
    launcher.initRecord();
    launcher.setLanguageIndex(kEnglish - 1);
    launcher.applyLanguage();
    launcher.showWindow(SetupClient::kLanguageWindow);
    auto* languageWindow = dynamic_cast<SetupClientLangHUD*>(launcher.window(SetupClient::kLanguageWindow));
    ASSERT_NE(languageWindow, nullptr);
    languageWindow->languageSelected(languageRow);
    launcher.hideWindow(SetupClient::kLanguageWindow);
    SetupClientFileTransHUD& courses = *launcher.courseWindow();
    courses.setCourseFolder((std::filesystem::temp_directory_path() / "qb_textfit_no_courses").string());
    courses.setMode(SetupClientFileTransHUD::kUploadMode);
    courses.show();
    c.check("my courses", &courses);
    c.check("my courses, list", &courses.listWindow());
    c.check("my courses, details", &courses.detailsWindow());
    c.check("my courses, highscores", &courses.highscoreWindow());
    courses.close();
    guitest::resetWindowManager();
    GlobalMessageDatabase::instance()->currentLanguage_ = kEnglish;
}

} // namespace

// A language picked in the launcher's language window captions every launcher window at once:
// the course window, whose mode captions are set as it opens, does not show them beside buttons
// still in the language the launcher started with.
TEST_F(TextFitGermanLauncher, APickedLanguageCaptionsTheCourseWindowWhole)
{
    Checker english("English", SetupClient::kWindowWidth, SetupClient::kWindowHeight);
    pickLanguageAndOpenMyCourses(english, kEnglish - 1);
    Checker german("German", SetupClient::kWindowWidth, SetupClient::kWindowHeight);
    pickLanguageAndOpenMyCourses(german, kGerman - 1);
    endCapture();
    EXPECT_GT(german.texts().size(), 5u);
    const std::string left = englishLeftOver(english, german, {"Ok", "Server"});
    EXPECT_TRUE(left.empty()) << "English in the course window after picking German:" << left;
}

namespace {

// The base camp's and the run's own windows, built in the language of that number: the camp's
// menu with a camp's headline and conditions, the new-player window, the credits, every lesson
// page, the pause's settings bar with its audio window (the input settings it opens are not
// translated), and the rider configurator with a board's statistics.
void walkCampWindows(Checker& c, int language)
{
    GlobalMessageDatabase::instance()->currentLanguage_ = language;
    {
        MainMenuHUD menu;
        menu.build();
        menu.setHeadline(MainMenuState::campTitle(*MainMenuState::camp(2)));
        menu.setInfoText(MainMenuState::conditionsText(10, 8, 0.75f));
        c.checkAllTopLevel("camp menu and new player");
    }
    guitest::resetWindowManager();
    {
        HUDManager hud;
        c.check("credits", windowOf(hud.getCreditsGameHUD()));
        LearnToRideHUD& page = *hud.getLearnToRideHUD();
        for (void (LearnToRideHUD::*show)() :
             {&LearnToRideHUD::showHelicopterControlsPage, &LearnToRideHUD::showDropZonePage,
              &LearnToRideHUD::showRiderControlsPage, &LearnToRideHUD::showMultiplayerPage,
              &LearnToRideHUD::showChallengeBrowserPage}) {
            (page.*show)();
            c.check("lesson", windowOf(&page));
        }
    }
    guitest::resetWindowManager();
    {
        UserSettingsHUD settings;
        Frost::WindowManager::instance()->addWindow(&settings);
        settings.show();
        settings.audioPressed();
        // The bar and its audio window; the input settings (hidden) keep their English.
        for (const auto& entry : Frost::WindowManager::instance()->topLevelWindows())
            if (entry.window->isVisible())
                c.check("pause's settings bar", entry.window);
    }
    guitest::resetWindowManager();
    {
        MeshConfigHUD rider;
        MeshConfigTopHUD bar;
        Frost::WindowManager::instance()->addWindow(&rider);
        Frost::WindowManager::instance()->addWindow(&bar);
        rider.showBoardStats(0.5f, 0.5f, 0.5f);
        c.checkAllTopLevel("rider configurator");
    }
    guitest::resetWindowManager();
    GlobalMessageDatabase::instance()->currentLanguage_ = kEnglish;
}

} // namespace

TEST_F(TextFitGermanLauncher, TheCampAndTheRunsWindowsShowNoEnglishText)
{
    Checker english("English", kW, kH);
    walkCampWindows(english, kEnglish);
    Checker german("German", kW, kH);
    walkCampWindows(german, kGerman);
    endCapture();
    // Names of persons, firms and the game read the same in German, as do the times of day.
    const std::string left = englishLeftOver(
        english, german,
        {"Ok", "Audio", "Quelby Rider", "QuelbyRider", "Ansgar Milde, Petra Hollenstein, Joris Vaukelmann,"});
    EXPECT_TRUE(left.empty()) << "English in the German camp and run windows:" << left;
    std::string shown;
    for (const std::string& text : german.texts())
        shown += " \"" + GlobalMessageDatabase::toAscii(text) + "\"";
    EXPECT_NE(shown.find("\"10:08 AM -  M"), std::string::npos) << "the conditions line:" << shown;
}

TEST_P(TextFitTest, TheBaseCampMenus)
{
    Checker c = checker();
    {
        MainMenuHUD menu;
        menu.build();
        c.checkAllTopLevel("main menu");
        // The new-player window saying which names it takes.
        menu.newPlayer()->pEditField_->setText(GlobalMessageDatabase::toUnicode("...."));
        menu.playerNameSetupOkPressed();
        c.checkAllTopLevel("new-player window, name refused");
    }
    guitest::resetWindowManager();
    {
        UserSettingsHUD settings;
        wm->addWindow(&settings);
        settings.show();
        settings.audioPressed();
        c.checkAllTopLevel("settings bar");
        guitest::resetWindowManager();
    }
    {
        MeshConfigHUD rider;
        MeshConfigTopHUD bar;
        wm->addWindow(&rider);
        wm->addWindow(&bar);
        c.checkAllTopLevel("rider configurator");
        guitest::resetWindowManager();
    }
    expectFits(c);
}

// The name dialog as the course renaming and the editors show it, with its caption table's texts.
TEST_P(TextFitTest, TheNameDialog)
{
    Checker c = checker();
    NewDialog dialog;
    wm->addWindow(&dialog);
    dialog.show();
    c.checkAllTopLevel("name dialog");
    guitest::resetWindowManager();
    expectFits(c);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFitTest, ::testing::Values(kEnglish, kGerman), languageName);
