// The menus', course menus' and challenge browser's services, answered from the hub.
#include "core/HubServices.h"

#include "core/GameEngine.h"
#include "data/CourseIO.h"
#include "input/InputEngine.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshConfigObject.h"
#include "rider/SinglePlayerProgress.h"
#include "services/SetupData.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "terrain/Terrain.h"
#include "ui/HUDManager.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/hud/UI3DObject.h"
#include "ui/launcher/SetupClient.h"
#include "ui/menus/MenuServices.h"
#include "ui/menus/RaceMenuServices.h"
#include "ui/screens/ChallengeBrowser.h"
#include "ui/screens/Riderstats_overallHUD.h"

namespace hub {

namespace {

const char* const kRiderFigure = "cconfig0";

// Null when no hub runs or it has no HUD manager, so callers test one pointer for both cases.
HUDManager* screens()
{
    GameEngine* h = running();
    return h ? h->getHUDManager() : nullptr;
}

AudioEngine* audio()
{
    GameEngine* h = running();
    return h ? h->getAudioEngine() : nullptr;
}

// The hub's engines, each skipped where the game has none (no hub, no window, no sound).
class HubMenuServices : public MenuServices {
  public:
    GameStateQueue* states() override { return runningGameStates(); }
    void startTransition() override
    {
        GameEngine* h = running();
        if (UI3DObject* ui = h ? h->getUI() : nullptr)
            ui->startTransition();
    }
    bool riderFigureExists() override
    {
        GameEngine* h = running();
        // False without a hub as well as when the hub finds no object under the figure's name.
        return h && h->getObject(kRiderFigure) != nullptr;
    }
    void lockBonusSongs(int unlockedSongs) override
    {
        AudioEngine* a = audio();
        // The range reaches the jukebox only if there is one now; without sound the count is
        // dropped, not remembered for later.
        if (JukeboxEngine* jukebox = a ? a->getJukebox() : nullptr)
            applyBonusSongRange(*jukebox, unlockedSongs, false);
    }
    // Zero also stands for a missing audio engine, so a caller cannot tell a volume of zero from a
    // game without sound.
    int musicVolume() override { return audio() ? audio()->getMusicVolume() : 0; }
    void setMusicVolume(int value) override
    {
        // A value set while there is no audio engine is lost, as nothing here stores it.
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
    RiderControlHandler* riderControls() override
    {
        GameEngine* h = running();
        InputEngine* input = h ? h->getInputEngine() : nullptr;
        // Null can come from any of three steps: no hub, no input engine, or no rider handler in
        // the engine.
        return input ? input->getRiderHandler() : nullptr;
    }

  private:
    // The report is fetched through the HUD manager at each show and hide instead of being kept,
    // so no pointer is left over when the hub goes.
    static Riderstats_overallHUD* progressReport()
    {
        HUDManager* s = screens();
        return s ? s->getRiderstats_overallHUD() : nullptr;
    }
};

class HubRaceMenuServices : public RaceMenuServices {
  public:
    NetClient* netClient() override { return SetupClient::instance()->getNetClient(); }
    HighscoreListHUD* highscoreList() override
    {
        HUDManager* s = screens();
        return s ? s->getHighscoreListHUD() : nullptr;
    }
    bool hasTerrain() override
    {
        GameEngine* h = running();
        return h && h->getTerrain() != nullptr;
    }
    void setRiderCourseName(const std::string& courseName) override
    {
        GameEngine* h = running();
        MeshConfigManager* riders = h ? h->getMeshConfigManager() : nullptr;
        if (!riders)
            return;
        // The record is the one the setup data names at this moment, not one fixed at
        // installation. If the manager finds none under that name, nothing changes.
        if (MeshConfigManager::ConfigPtr config = riders->findConfig(theSetupData().meshConfigName))
            config->SetCourseName(courseName);
    }
};

class HubChallengeBrowserServices : public ChallengeBrowserServices {
  public:
    CourseIO* courses() override { return CourseIO::instance(); }
    NetClient* netClient() override
    {
        SetupClient* setup = SetupClient::instance();
        return setup ? setup->getNetClient() : nullptr;
    }
    int launcherCourseCount() override
    {
        SetupClient* setup = SetupClient::instance();
        // -1 marks a missing setup client and so stays distinct from a real count of 0.
        return setup ? setup->getCourseCount() : -1;
    }
    void saveSetupRecord() override
    {
        if (SetupClient* setup = SetupClient::instance())
            setup->saveSetupData("setupdatab", true);
    }
    bool hasPendingStateCommands() override
    {
        GameStateQueue* states = runningGameStates();
        // Without a state queue nothing can be pending, so the answer is false.
        return states && states->hasPendingCommands();
    }
    void popState() override
    {
        if (GameStateQueue* states = runningGameStates())
            states->popState(1);
    }
    bool terrainSlopeFrame(const Point3D& point, Matrix4& frame) override
    {
        GameEngine* h = running();
        // Finds the terrain by its object name. dynamic_cast gives null both for a missing object
        // and for one of that name that is not a Terrain, so either case ends in false with frame
        // unwritten.
        const auto* terrain = h ? dynamic_cast<const Terrain*>(h->getObject("Terrain")) : nullptr;
        if (!terrain)
            return false;
        // point is const, so getSlopeFrame is given a copy; whatever happens to the copy is not
        // passed back, and the caller gets only the frame.
        Point3D onGround = point;
        frame = getSlopeFrame(terrain, onGround);
        return true;
    }
};

} // namespace

void installUIServices(bool on)
{
    // Static, so the addresses given to the installers stay valid after this function returns. The
    // three objects hold no data of their own, so switching off and on again carries nothing over.
    static HubMenuServices menus;
    static HubRaceMenuServices raceMenus;
    static HubChallengeBrowserServices browser;
    installGameMenuServices(on ? &menus : nullptr);
    installGameRaceMenuServices(on ? &raceMenus : nullptr);
    installGameChallengeBrowserServices(on ? &browser : nullptr);
    installGameStates(on);
}

} // namespace hub
