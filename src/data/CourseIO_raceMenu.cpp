// The course library's course browser: created when the game enters the world, handed out to
// every part that works with it, deleted with the library.
#include "data/CourseIO.h"

#include "ui/menus/GeneralRaceMenu.h"

void CourseIO::createRaceMenu()
{
    if (!raceMenu_)
        raceMenu_ = std::make_unique<GeneralRaceMenu>();
}

void CourseIO::setRaceMenu(std::unique_ptr<GeneralRaceMenu> menu)
{
    raceMenu_ = std::move(menu);
}
