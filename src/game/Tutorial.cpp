#include "game/Tutorial.h"

#include "core/GameEngine.h"
#include "game/DropPointScreens.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "input/InputEngine.h"
#include "states/GameStateManager.h"
#include "ui/HUDManager.h"
#include "ui/hud/UI3DObject.h"
#include "ui/screens/TutorialManager.h"

#include <map>
#include <memory>

namespace {

const char* const kTutorialStateName = "Tutorial";

// The run's states ask for their lessons through RunLessons.
class RunLessonsAdapter : public RunLessons {
  public:
    explicit RunLessonsAdapter(TutorialManager& manager) : manager_(manager) {}
    void showInsertionLesson() override { manager_.offerLesson(TutorialManager::kDropZone); }
    void showRidingLesson() override { manager_.offerLesson(TutorialManager::kRiderControls); }
    void showEndOfRunLesson() override { manager_.offerLesson(TutorialManager::kMultiplayer); }

  private:
    TutorialManager& manager_;
};

// Each lesson manager's adapter while it is joined.
std::map<TutorialManager*, std::unique_ptr<RunLessonsAdapter>>& runLessonAdapters()
{
    static std::map<TutorialManager*, std::unique_ptr<RunLessonsAdapter>> adapters;
    return adapters;
}

// A new lesson manager takes the states' lesson offers and the page close of this state.
void joinLessons(TutorialManager& manager)
{
    auto& adapter = runLessonAdapters()[&manager];
    adapter = std::make_unique<RunLessonsAdapter>(manager);
    setRunLessons(adapter.get());
    setLessonOffer([&manager](int lesson) { manager.offerLesson(lesson); });
    setLessonPageCloser([&manager] { manager.closeWithoutRecording(); });
}

void partLessons(TutorialManager& manager)
{
    setLessonPageCloser(nullptr);
    setLessonOffer(nullptr);
    auto found = runLessonAdapters().find(&manager);
    if (found == runLessonAdapters().end())
        return;
    if (runLessons() == found->second.get())
        setRunLessons(nullptr);
    runLessonAdapters().erase(found);
}

bool popForClosedLessonPage(GameStateQueue& states)
{
    auto* manager = dynamic_cast<GameStateManager*>(&states);
    return manager && Tutorial::popForClosedPage(*manager);
}

// The lesson manager joins this state's seams as soon as the program starts, so that every
// manager made later (by the hub or a test) reaches the states.
[[maybe_unused]] const bool g_lessonsJoined = [] {
    TutorialManager::GameConnection connection;
    connection.join = &joinLessons;
    connection.part = &partLessons;
    connection.closedPagePop = &popForClosedLessonPage;
    TutorialManager::setGameConnection(connection);
    return true;
}();

} // namespace

Tutorial::Tutorial() : GameState(kTutorialStateName) {}

void Tutorial::onEnter(const std::string&)
{
    leaving_ = false;
    // Without a hub (the lessons' own tests) there is nothing to pause.
    if (!GameEngine::exists())
        return;
    GameEngine* engine = GameEngine::instance();
    if (HUDManager* screens = engine->getHUDManager())
        screens->hideAll();
    if (UI3DObject* ui = engine->getUI())
        ui->setCursor(UI3DObject::Cursor_Arrow);
    engine->pause();
    engine->getInputEngine()->releaseInput();
}

void Tutorial::onUpdate()
{
    if (!leaving_ && GameEngine::exists() && GameEngine::instance()->getInputEngine()->isAction("App.Exit")) {
        leaving_ = true;
        popState();
    }
}

void Tutorial::onLeave(const std::string&)
{
    // Escape leaves with the page still open; its close must not pop again.
    leaving_ = true;
    closeLessonPage();
    if (GameEngine::exists())
        GameEngine::instance()->resume();
}

bool Tutorial::popForClosedPage(GameStateManager& states)
{
    auto* tutorial = dynamic_cast<Tutorial*>(states.getCurrentState());
    if (!tutorial || tutorial->getName() != kTutorialStateName || tutorial->leaving_)
        return false;
    tutorial->leaving_ = true;
    states.popState();
    return true;
}
