/*
 * Shows tutorial pages and records which ones the rider does not want to see again. A lesson
 * method notes its number, fills the page and calls startLesson(), which decides whether the page
 * appears. When the page closes, onLessonClosed() records the lesson if asked to, hides the page
 * and leaves the game state. The game is reached through the hooks in g_connection, and the rider
 * through config_.
 */
#include "ui/screens/TutorialManager.h"

#include "mesh/MeshConfigManager.h"
#include "services/SetupData.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/screens/RideScreenSupport.h"
#include "utils/Log.h"

#include <cstdio>

namespace {

// Refers to the manager constructed last.
TutorialManager* g_instance = nullptr;
TutorialManager::GameConnection g_connection;
const char* const kTutorialState = "Tutorial";

void sayTutorial(const char* line)
{
    logOutput(LOG_PROGRESS, "%s\n", line);
    std::fflush(stdout);
}

} // namespace

void TutorialManager::setGameConnection(const GameConnection& connection)
{
    // Has to be set before a manager is constructed, because join is called only in the
    // constructor.
    g_connection = connection;
}

TutorialManager::TutorialManager() : page_(std::make_unique<LearnToRideHUD>())
{
    g_instance = this;
    // The page is built, hidden and connected before join, so the hook receives a manager that is
    // ready to use.
    page_->build();
    page_->hide();
    page_->closing.connect(this, &TutorialManager::onLessonClosed);
    if (g_connection.join)
        g_connection.join(*this);
}

TutorialManager::~TutorialManager()
{
    // Called first, while the page and the configuration still exist for the hook.
    if (g_connection.part)
        g_connection.part(*this);
    page_.reset();
    config_.reset();
    // A newer manager may have taken the place already, and its pointer must survive this
    // destructor.
    if (g_instance == this)
        g_instance = nullptr;
}

TutorialManager* TutorialManager::instance()
{
    return g_instance;
}

void TutorialManager::setMeshConfig(ConfigPtr config)
{
    if (config) {
        config_ = std::move(config);
        return;
    }
    // A null argument means the rider named in the setup data. An empty name keeps the present
    // configuration, while a name that is not found, or a missing manager, clears it.
    const std::string name = theSetupData().meshConfigName;
    if (name.empty())
        return;
    MeshConfigManager* riders = MeshConfigManager::instance();
    config_ = riders ? riders->findConfig(name) : nullptr;
}

void TutorialManager::lessonHelicopterControls()
{
    // Must be set before startLesson(), which looks this number up among the learned lessons;
    // onLessonClosed() later records the same one.
    currentLesson_ = kHelicopterControls;
    page_->showHelicopterControlsPage();
    startLesson();
}

void TutorialManager::lessonDropZone()
{
    currentLesson_ = kDropZone;
    page_->showDropZonePage();
    startLesson();
}

void TutorialManager::lessonRiderControls()
{
    currentLesson_ = kRiderControls;
    page_->showRiderControlsPage();
    startLesson();
}

void TutorialManager::lessonMultiplayer()
{
    currentLesson_ = kMultiplayer;
    page_->showMultiplayerPage();
    startLesson();
}

void TutorialManager::lessonChallengeBrowser()
{
    currentLesson_ = kChallengeBrowser;
    page_->showChallengeBrowserPage();
    startLesson();
}

void TutorialManager::offerLesson(int lesson)
{
    // Looks the rider up again for each offer, so a rider changed since the last lesson is
    // noticed. The lesson methods called directly use the configuration already set.
    setMeshConfig(nullptr);
    switch (lesson) {
    case kHelicopterControls:
        lessonHelicopterControls();
        break;
    case kDropZone:
        lessonDropZone();
        break;
    case kRiderControls:
        lessonRiderControls();
        break;
    case kMultiplayer:
        lessonMultiplayer();
        break;
    case kChallengeBrowser:
        lessonChallengeBrowser();
        break;
    default:
        logMessage(LOG_WARNING, "TutorialManager: no lesson %d", lesson);
        break;
    }
}

void TutorialManager::startLesson()
{
    // All the checks come before pushState(), so a lesson that is not shown leaves the game states
    // untouched.
    if (!config_) {
        sayTutorial(" Error in Tutorial Manager: No MeshConfig Object ");
        return;
    }
    if (config_->IsLessonLearned(currentLesson_)) {
        logOutput(LOG_DEBUG, " Lesson already learned \n");
        return;
    }
    GameStateQueue* states = ridescreens::stateManager();
    if (!states) {
        logMessage(LOG_WARNING, "TutorialManager: no game states, lesson %d not shown", currentLesson_);
        return;
    }
    states->pushState(kTutorialState);
    page_->show();
}

void TutorialManager::saveLearned(MeshConfigObject& config)
{
    // The configuration the lesson went into is saved, not the current one: another rider may
    // have been made current while the page was open, and the lesson would be lost.
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (riders) {
        for (int i = 0; i < riders->getConfigCount(); ++i) {
            // Compares the objects and not their names, so only the very configuration that took
            // the lesson is saved.
            if (riders->getConfig(i).get() == &config) {
                riders->saveConfig(i);
                return;
            }
        }
    }
    logMessage(LOG_WARNING, "TutorialManager: rider \"%s\" is no longer loaded; the learned lesson is not saved",
               config.GetName().c_str());
}

void TutorialManager::onLessonClosed(bool dontShowAgain)
{
    // The answer affects only the recording. The page is hidden and the state left in either case.
    if (dontShowAgain && config_) {
        config_->AddLearnedLesson(currentLesson_);
        saveLearned(*config_);
    }
    page_->hide();
    GameStateQueue* states = ridescreens::stateManager();
    if (states && g_connection.closedPagePop)
        g_connection.closedPagePop(*states);
}

void TutorialManager::closeWithoutRecording()
{
    // Neither records the lesson nor calls closedPagePop, so the tutorial state is left to the
    // caller.
    page_->hide();
}
