// The hub's side of the 2-D interface: the services the interface root reads of the running game,
// its creation with the first loading-screen frame, the HUD manager with the hooks it fills in
// the game-state manager, and the input handlers' cursor and info line.
#include "core/GameEngine.h"

#include "camera/Camera.h"
#include "core/HubServices.h"
#include "input/InputEngine.h"
#include "net/AdSpotManager.h"
#include "states/GameStateManager.h"
#include "ui/HUDManager.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/hud/InfoTextHUD.h"
#include "ui/hud/UI3DObject.h"
#include "ui/hud/UIServices.h"

#include <GL/glew.h>
#include <SDL.h>

namespace {

// The loading screen's spot over an advertising spot of the hub's manager.
class HubLoaderAdSpot : public LoaderAdSpot {
  public:
    explicit HubLoaderAdSpot(const RefPtr<AdSpot>& spot) : spot_(spot) {}
    void setSize(float width, float height) override
    {
        spot_->width = width;
        spot_->height = height;
    }
    void forceImpression(int durationMs, int width, int height, int deflection) override
    {
        spot_->forceImpression(durationMs, width, height, deflection);
    }
    AdSpot* spot() const { return spot_.get(); }

  private:
    RefPtr<AdSpot> spot_;
};

class HubLoaderAdverts : public LoaderAdverts {
  public:
    bool hasContent(int zone, int mediaCode, const std::string& text) override
    {
        AdSpotManager* m = manager();
        return m && m->hasContent(zone, mediaCode, text);
    }
    RefPtr<LoaderAdSpot> addSpot(const std::string& name, int cellId, int mediaCode, int zone) override
    {
        AdSpotManager* m = manager();
        return m ? RefPtr<LoaderAdSpot>(new HubLoaderAdSpot(m->addSpot(name, cellId, mediaCode, zone))) : nullptr;
    }
    void removeSpot(LoaderAdSpot* spot) override
    {
        AdSpot* s = spot ? static_cast<HubLoaderAdSpot*>(spot)->spot() : nullptr;
        if (s && s->getManager())
            s->getManager()->removeSpot(s);
    }

  private:
    static AdSpotManager* manager()
    {
        return GameEngine::exists() ? GameEngine::instance()->getAdSpotManager() : nullptr;
    }
};

HubLoaderAdverts g_loaderAdverts;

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
        // The input engine's pointer, which the button events carry to the interface too: the
        // arrow is drawn where a click acts.
        GameEngine* hub = GameEngine::instance();
        InputEngine* input = hub->getInputEngine();
        int width = 0, height = 0;
        hub->getScreenSize(width, height);
        if (!input || width <= 0 || height <= 0)
            return false;
        int px = 0, py = 0;
        input->pointer(px, py);
        x = static_cast<float>(px) / static_cast<float>(width);
        y = static_cast<float>(py) / static_cast<float>(height);
        return true;
    }
    bool isInputGrabbed() override
    {
        InputEngine* input = GameEngine::instance()->getInputEngine();
        return input && input->isInputGrabbed();
    }
    std::string mediaDir() override { return GameEngine::instance()->getMediaDir(); }
    LoaderAdverts* adverts() override
    {
        return GameEngine::instance()->getAdSpotManager() ? &g_loaderAdverts : nullptr;
    }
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

GameStateQueue* runningStates()
{
    GameEngine* h = hub::running();
    return h ? h->getGameStateManager() : nullptr;
}

} // namespace

void hub::installGameStates(bool on)
{
    installRunningGameStates(on ? &runningStates : nullptr);
}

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
    hudManager_->setUpdateIntervalQuery([this] { return static_cast<int>(getUpdateInterval()); });
    // The forecast line shows only while the root's cinema bars are fully hidden.
    hudManager_->setCinemaBarsHiddenQuery([this] { return !ui_ || ui_->areCinemaBarsHidden(); });
    enviro_.setForecastView(hudManager_->getForecastView());
    gameStateManager_->setHideDisplaysHook([this] {
        if (hudManager_)
            hudManager_->hideAll();
    });
}

void GameEngine::destroyHUDManager()
{
    if (gameStateManager_)
        gameStateManager_->setHideDisplaysHook(nullptr);
    enviro_.setForecastView(nullptr);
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
