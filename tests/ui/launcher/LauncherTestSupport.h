#pragma once
// The launcher under test: a stand-in window system (queued events, a hand-set clock, the
// captions it was given) and a launcher with its windows built on it, over a fresh setup record
// and an empty window manager.

#include "frostgui/GuiTestSupport.h"

#include "frostgui/core/WindowManager.h"
#include "services/GlobalMessageDatabase.h"
#include "services/MainThreadTasks.h"
#include "ui/launcher/SetupClient.h"
#include "ui/launcher/SetupClientHUD.h"
#include "ui/launcher/SetupClientSetupHUD.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace launchertest {

class FakePlatform : public LauncherPlatform {
  public:
    bool pollEvent(SDL_Event& event) override
    {
        if (events.empty())
            return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    uint32_t ticks() override { return now; }
    void setCaption(const char* title, const char* icon) override
    {
        captions.emplace_back(title ? title : "", icon ? icon : "");
    }

    void key(SDLKey sym, uint16_t unicode = 0, SDLMod mod = KMOD_NONE, bool down = true)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.unicode = unicode;
        e.key.keysym.mod = mod;
        events.push_back(e);
    }
    // A left click: move there, press, release.
    void click(const Frost::Window& w)
    {
        const Frost::Rectangle r = w.rectangle();
        const auto x = static_cast<Uint16>(r.x + r.width / 2), y = static_cast<Uint16>(r.y + r.height / 2);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        events.push_back(e);
        for (Uint8 type : {Uint8(SDL_MOUSEBUTTONDOWN), Uint8(SDL_MOUSEBUTTONUP)}) {
            SDL_Event b{};
            b.type = type;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.x = x;
            b.button.y = y;
            events.push_back(b);
        }
    }
    void quit()
    {
        SDL_Event e{};
        e.type = SDL_QUIT;
        events.push_back(e);
    }

    std::deque<SDL_Event> events;
    uint32_t now = 5000;
    std::vector<std::pair<std::string, std::string>> captions;
};

inline std::string ascii(const Frost::Window& w)
{
    return GlobalMessageDatabase::toAscii(w.text());
}

class LauncherTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        theSetupData() = setupdata();
        guitest::resetWindowManager();
        launcher = std::make_unique<SetupClient>(platform);
    }
    void TearDown() override
    {
        MainThreadTasks::instance().drain();
        launcher.reset();
        guitest::resetWindowManager();
        theSetupData() = setupdata();
    }
    // The windows, as initialize builds them (without the GL window).
    void build()
    {
        launcher->initGui();
        launcher->initRecord();
    }
    // Delivers the queued events, a second of toolkit time after the previous ones (no clicks
    // join into double clicks).
    void pump()
    {
        clock.advance(1000);
        launcher->update();
    }
    SetupClientHUD& main() { return *launcher->mainWindow(); }
    SetupClientSetupHUD& menu()
    {
        return *static_cast<SetupClientSetupHUD*>(launcher->window(SetupClient::kSetupWindow));
    }

    FakePlatform platform;
    guitest::FakeClock clock;
    std::unique_ptr<SetupClient> launcher;
};

} // namespace launchertest
