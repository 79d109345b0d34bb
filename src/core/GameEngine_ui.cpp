// The hub's side of the 2-D interface: the services the interface root reads of the running game,
// its creation with the first loading-screen frame, the HUD manager with the hooks it fills in
// the game-state manager, and the input handlers' cursor and info line.
#include "core/GameEngine.h"

#include "camera/Camera.h"
#include "game/GameStateManager.h"
#include "input/ConsoleHandler.h"
#include "input/InputEngine.h"
#include "ui/hud/HUDManager.h"
#include "ui/hud/InfoTextHUD.h"
#include "ui/hud/UI3DObject.h"
#include "ui/hud/UIServices.h"

#include <GL/glew.h>
#include <SDL.h>

namespace {

class HubUIServices : public UIServices {
  public:
    uint32_t milliseconds() override { return SDL_GetTicks(); }
    int gameTicks() override { return GameEngine::instance()->getGameTicks(); }
    int updateInterval() override { return static_cast<int>(GameEngine::instance()->getUpdateInterval()); }
    void screenSize(int& width, int& height) override { GameEngine::instance()->getScreenSize(width, height); }
    bool eyeMovement(float& length) override
    {
        Camera* camera = GameEngine::instance()->getCamera();
        if (!camera)
            return false;
        length = camera->getEyeMovement().mag();
        return true;
    }
    bool pointer(float& x, float& y) override
    {
        InputEngine* input = GameEngine::instance()->getInputEngine();
        ConsoleHandler* console = input ? input->getConsoleHandler() : nullptr;
        if (!console)
            return false;
        x = console->getRightX();
        y = console->getRightY();
        return true;
    }
    bool isInputGrabbed() override
    {
        InputEngine* input = GameEngine::instance()->getInputEngine();
        return input && input->isInputGrabbed();
    }
    std::string mediaDir() override { return GameEngine::instance()->getMediaDir(); }
    // FIXME: the advertising layer comes with the advertising entities and their spots; until
    // then the loader shows the stand-by picture and makes no spot.
    LoaderAdverts* adverts() override { return nullptr; }
    void pumpEvents() override { SDL_PumpEvents(); }
    void swapBuffers() override { SDL_GL_SwapBuffers(); }
    void enterCinemaMode() override
    {
        if (HUDManager* hud = GameEngine::instance()->getHUDManager())
            hud->enterCinemaMode();
    }
    void leaveCinemaMode() override
    {
        if (HUDManager* hud = GameEngine::instance()->getHUDManager())
            hud->leaveCinemaMode();
    }
};

HubUIServices g_uiServices;

} // namespace

void GameEngine::createUI()
{
    ui_ = std::make_unique<UI3DObject>("ui", g_uiServices);
    ui_->Init();
    // One loading-screen frame while the rest starts. It is presented once: a second swap would
    // show a buffer nothing was drawn into.
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ui_->renderLoader();
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    ui_->swapBuffers();
    glDepthMask(GL_TRUE);
}

void GameEngine::createHUDManager()
{
    hudManager_ = std::make_unique<HUDManager>();
    gameStateManager_->setHideDisplaysHook([this] {
        if (hudManager_)
            hudManager_->hideAll();
    });
}

void GameEngine::destroyHUDManager()
{
    if (gameStateManager_)
        gameStateManager_->setHideDisplaysHook(nullptr);
    hudManager_.reset();
}

void GameEngine::setCursor(int kind)
{
    if (ui_)
        ui_->setCursor(kind);
}

void GameEngine::showInfoText(const std::string& text)
{
    if (InfoTextHUD* info = hudManager_ ? hudManager_->getInfoTextHUD() : nullptr) {
        info->setText(text);
        info->show();
    }
}

void GameEngine::hideInfoText()
{
    if (InfoTextHUD* info = hudManager_ ? hudManager_->getInfoTextHUD() : nullptr)
        info->hide();
}
