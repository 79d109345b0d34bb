#include "ui/menus/MenuServices.h"

namespace {

// A game without any engine: no states, no root, no rider figure, no sound (the volumes read 0)
// and no progress report.
class NoMenuServices : public MenuServices {
  public:
    GameStateQueue* states() override { return nullptr; }
    void startTransition() override {}
    bool riderFigureExists() override { return false; }
    void lockBonusSongs(int) override {}
    int musicVolume() override { return 0; }
    void setMusicVolume(int) override {}
    int sfxVolume() override { return 0; }
    void setSfxVolume(int) override {}
    void resetVolumes() override {}
    void showProgressReport() override {}
    void hideProgressReport() override {}
    RiderControlHandler* riderControls() override { return nullptr; }
};

MenuServices* g_test = nullptr;
MenuServices* g_game = nullptr;

} // namespace

MenuServices& menuServices()
{
    static NoMenuServices none;
    if (g_test)
        return *g_test;
    return g_game ? *g_game : none;
}

void setMenuServices(MenuServices* services)
{
    g_test = services;
}

void installGameMenuServices(MenuServices* services)
{
    g_game = services;
}
