/*
 * Keeps the callbacks through which the game makes its main menu and closes a lesson page, and
 * logs each missing screen once.
 */
#include "game/GameScreens.h"

#include "utils/Log.h"

#include <set>
#include <string>

namespace {

// A function-local static is built on first use, so a maker installed by another file's static
// initializer finds it ready.
MainMenuScreenMaker& mainMenuMaker()
{
    static MainMenuScreenMaker maker;
    return maker;
}

LessonPageCloser& lessonCloser()
{
    static LessonPageCloser closer;
    return closer;
}

} // namespace

void setMainMenuScreenMaker(MainMenuScreenMaker maker)
{
    mainMenuMaker() = std::move(maker);
}

std::unique_ptr<MainMenuScreen> makeMainMenuScreen()
{
    // Null when no maker is installed.
    return mainMenuMaker() ? mainMenuMaker()() : nullptr;
}

void setLessonPageCloser(LessonPageCloser closer)
{
    lessonCloser() = std::move(closer);
}

void closeLessonPage()
{
    callScreen(lessonCloser() ? &lessonCloser() : nullptr, "LearnToRideHUD", [](LessonPageCloser& close) { close(); });
}

void reportMissingScreen(const char* screen)
{
    // One line per screen: the states ask every tick.
    static std::set<std::string> reported;
    if (reported.insert(screen).second)
        logMessage(LOG_DEBUG, "%s: not built yet, skipped", screen);
}
