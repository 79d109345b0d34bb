#include "ui/menus/MenuServices.h"

#include "ui/hud/HUDManager.h"
#include "ui/screens/Riderstats_overallHUD.h"

#include "core/GameEngine.h"
#include "rider/SinglePlayerProgress.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "ui/hud/UI3DObject.h"

namespace {

const char* const kRiderFigure = "cconfig0";

// The hub's engines, each skipped where the game has none (no hub, no window, no sound).
class HubMenuServices : public MenuServices {
  public:
    GameStateManager* states() override { return hub() ? hub()->getGameStateManager() : nullptr; }
    void startTransition() override
    {
        if (UI3DObject* ui = hub() ? hub()->getUI() : nullptr)
            ui->startTransition();
    }
    bool riderFigureExists() override { return hub() && hub()->getObject(kRiderFigure) != nullptr; }
    void lockBonusSongs(int unlockedSongs) override
    {
        AudioEngine* a = audio();
        if (JukeboxEngine* jukebox = a ? a->getJukebox() : nullptr)
            applyBonusSongRange(*jukebox, unlockedSongs, false);
    }
    int musicVolume() override { return audio() ? audio()->getMusicVolume() : 0; }
    void setMusicVolume(int value) override
    {
        if (AudioEngine* a = audio())
            a->setMusicVolume(value);
    }
    int sfxVolume() override { return audio() ? audio()->getSfxVolume() : 0; }
    void setSfxVolume(int value) override
    {
        if (AudioEngine* a = audio())
            a->setSfxVolume(value);
    }
    void resetVolumes() override
    {
        if (AudioEngine* a = audio())
            a->resetVolumes();
    }
    void showProgressReport() override
    {
        if (Riderstats_overallHUD* report = progressReport())
            report->show();
    }
    void hideProgressReport() override
    {
        if (Riderstats_overallHUD* report = progressReport())
            report->hide();
    }

  private:
    static GameEngine* hub() { return GameEngine::exists() ? GameEngine::instance() : nullptr; }
    static Riderstats_overallHUD* progressReport()
    {
        GameEngine* h = hub();
        HUDManager* screens = h ? h->getHUDManager() : nullptr;
        return screens ? screens->getRiderstats_overallHUD() : nullptr;
    }
    static AudioEngine* audio() { return hub() ? hub()->getAudioEngine() : nullptr; }
};

MenuServices* g_installed = nullptr;

} // namespace

MenuServices& menuServices()
{
    static HubMenuServices hubServices;
    return g_installed ? *g_installed : hubServices;
}

void setMenuServices(MenuServices* services)
{
    g_installed = services;
}
