#include "game/Tutorial.h"

#include "core/GameEngine.h"
#include "game/GameScreens.h"
#include "input/InputEngine.h"
#include "states/GameStateManager.h"
#include "ui/hud/HUDManager.h"
#include "ui/hud/UI3DObject.h"

namespace {
const char* const kName = "Tutorial";
}

Tutorial::Tutorial() : GameState(kName) {}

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
    if (!tutorial || tutorial->getName() != kName || tutorial->leaving_)
        return false;
    tutorial->leaving_ = true;
    states.popState();
    return true;
}
