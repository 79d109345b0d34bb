/*
 * Holds the simulation while a settings window is open and puts the game back as it was
 * afterwards. init makes the settings screen and has to run before the state is entered. onEnter
 * notes what it is about to change, namely the course tracks, the input grab and the cinema bars,
 * and onLeave restores from those notes. The ways out through back and toMainMenu save the
 * settings before they touch the state stack; the exit key just pops.
 */
#include "game/Paused.h"

#include "EngineAccess.h"

#include "core/GameEngine.h"
#include "data/Course.h"
#include "data/CourseIO.h"
#include "game/GameScreens.h"
#include "input/InputEngine.h"
#include "mesh/MeshConfigManager.h"
#include "services/SetupData.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "states/GameStateManager.h"
#include "ui/HUDManager.h"
#include "ui/hud/UI3DObject.h"
#include "utils/Log.h"

namespace {

const char* const kPausedStateName = "Paused";
const char* const kPausedMainMenu = "MainMenu";
const char* const kSettingsScreen = "UserSettingsHUD";
const char* const kReportScreen = "Riderstats_overallHUD";
const char* const kJukeboxScreen = "MusicPlayerHUD";
const char* const kJukeboxKeys = "NUMPAD 4/0/6 to skip/stop jukebox";

// Null without a config manager or a rider name, in which case onEnter leaves out the progress
// report.
MeshConfigManager::ConfigPtr riderRecord()
{
    MeshConfigManager* riders = MeshConfigManager::instance();
    const std::string& name = theSetupData().meshConfigName;
    return riders && !name.empty() ? riders->findConfig(name) : nullptr;
}

} // namespace

Paused::Paused() : GameState(kPausedStateName) {}

Paused::~Paused()
{
    // Runs while settings_ is still alive: members are destroyed after the destructor's body, so
    // the windows are detached before their screen goes.
    callScreen(settings_.get(), kSettingsScreen, [](PauseSettingsScreen& s) { s.detachWindows(); });
}

void Paused::init()
{
    settings_ = makePauseSettingsScreen();
    callScreen(settings_.get(), kSettingsScreen, [](PauseSettingsScreen& s) { s.hideAll(); });
    inputGrabbed_ = barsShown_ = false;
}

std::string Paused::nowPlaying(const std::string& title, const std::string& artist)
{
    return "now playing: " + title + " by " + artist;
}

void Paused::onEnter(const std::string&)
{
    // 1. A course whose buoy window is up loses its tracks for the pause.
    CourseIO* courses = CourseIO::instance();
    // The first course answers for all of them: its label decides whether the tracks are hidden.
    Course* first = courses ? courses->getCourse(0) : nullptr;
    if (first && first->buoys.isLabelVisible()) {
        courses->showCourseTracks(false, false);
        tracksHidden_ = 1;
    } else {
        // Marks that nothing was hidden. onLeave brings tracks back on 1 alone, so tracks that
        // were off before the pause stay off.
        tracksHidden_ = -1;
    }

    // 2. Only the settings window over the view, with the arrow.
    if (HUDManager* screens = engine().getHUDManager())
        screens->hideAll();
    UI3DObject* ui = engine().getUI();
    if (ui)
        ui->setCursor(UI3DObject::Cursor_Arrow);
    callScreen(settings_.get(), kSettingsScreen, [](PauseSettingsScreen& s) { s.show(); });

    // 3. The simulation holds.
    engine().pause();

    // 4. The rider's progress, with a "Back" button that the pause hides.
    if (const MeshConfigManager::ConfigPtr rider = riderRecord()) {
        callScreen(findProgressReport(), kReportScreen, [&rider](ProgressReportScreen& r) {
            r.setButtonMode(false);
            r.hideButton();
            r.updateReport(*rider);
            r.show();
        });
    }

    // 5.-6. A fresh snapshot of the grab and the bars each time.
    InputEngine* input = engine().getInputEngine();
    // The grab must be read before releaseInput and the bars before hideCinemaBars, or the notes
    // would record the pause's own changes and onLeave would restore nothing.
    inputGrabbed_ = input->isInputGrabbed();
    input->releaseInput();
    barsShown_ = ui && ui->areCinemaBarsShown();
    if (ui)
        ui->hideCinemaBars();

    // 7. The jukebox line as it reads now; it is not refreshed during the pause.
    JukeboxEngine* music = jukebox();
    // Without a jukebox the line is still shown, with title and artist empty.
    const std::string line = music ? nowPlaying(music->getTitle(), music->getArtist()) : nowPlaying("", "");
    callScreen(findJukeboxLine(), kJukeboxScreen, [&line](JukeboxLineScreen& j) {
        j.setTitle(line, kJukeboxKeys);
        j.show();
    });

    // 8. The state below enables the rider's controls again when it is resumed.
    input->disableHandler(InputEngine::kRiderHandler);
}

void Paused::onUpdate()
{
    if (engine().getInputEngine()->isAction("App.Exit"))
        popState(1);
}

void Paused::onLeave(const std::string&)
{
    callScreen(settings_.get(), kSettingsScreen, [](PauseSettingsScreen& s) { s.hideAll(); });
    // The button was hidden for the pause and has to come back, since the report screen is looked
    // up and not owned by this state.
    if (ProgressReportScreen* report = findProgressReport()) {
        report->showButton();
        report->hide();
    }
    if (tracksHidden_ == 1)
        if (CourseIO* courses = CourseIO::instance())
            courses->showCourseTracks(true, true);
    engine().resume();
    if (inputGrabbed_)
        engine().getInputEngine()->grabInput();
    if (barsShown_)
        if (UI3DObject* ui = engine().getUI())
            ui->setCinemaBarsShown();
    callScreen(findJukeboxLine(), kJukeboxScreen, [](JukeboxLineScreen& j) { j.hide(); });
}

// A failed save is logged and nothing more, so the player can still leave the pause.
void Paused::saveSetup()
{
    if (!saveSetupData(theSetupData(), kSetupFile, true))
        logMessage(LOG_PROGRESS, "Paused: the settings could not be saved");
}

void Paused::back()
{
    saveSetup();
    popState(1);
}

void Paused::toMainMenu()
{
    saveSetup();
    const int stacked = getOwner() ? getOwner()->getStackSize() : 0;
    // Leaves one state below the menu: with 3 states stacked, 2 are popped before the push. The
    // test also keeps a size of 0 from turning into a huge unsigned count.
    if (stacked > 1)
        popState(static_cast<unsigned>(stacked - 1));
    pushState(kPausedMainMenu);
}
