#pragma once
// The screens the game's states drive, as the states see them. Each screen belongs to the menus
// or the in-game screens and joins by installing its maker; until it does, the state runs
// without it and every call to it goes through callScreen, which skips the call and logs
// "<screen>: not built yet, skipped" once per screen name. So the flow of the states runs, and is
// tested, before its screens exist. Main thread only.

#include <functional>
#include <memory>
#include <string>

// The base camp's main menu.
class MainMenuScreen {
  public:
    virtual ~MainMenuScreen() = default;
    // The camp's title.
    virtual void setHeadline(const std::string& text) = 0;
    // The conditions line: time of day and weather.
    virtual void setInfoText(const std::string& text) = 0;
    // Shows the menu for the rider named in the setup record (it reads the rider's file).
    virtual void showForCurrentRider() = 0;
    virtual void hide() = 0;
};

using MainMenuScreenMaker = std::function<std::unique_ptr<MainMenuScreen>()>;
// The maker the main-menu state calls when it is constructed (null: no screen).
void setMainMenuScreenMaker(MainMenuScreenMaker maker);
std::unique_ptr<MainMenuScreen> makeMainMenuScreen();

// The tutorial's lesson pages: what the "Tutorial" state asks when it is left.
using LessonPageCloser = std::function<void()>;
// Installs the close of the open lesson page that records nothing (null: no pages).
void setLessonPageCloser(LessonPageCloser closer);
// Closes the open lesson page without recording it; skipped while no pages exist.
void closeLessonPage();

// Logs "<screen>: not built yet, skipped" the first time a screen is found missing.
void reportMissingScreen(const char* screen);

template <class Screen, class Call> void callScreen(Screen* screen, const char* name, Call&& call)
{
    if (screen)
        call(*screen);
    else
        reportMissingScreen(name);
}
