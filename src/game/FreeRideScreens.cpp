/*
 * Holds one pointer for each kind of screen, which a setter installs and the matching getter hands
 * to the game states. A getter returns null until something is installed. The pointers are not
 * owned: nothing here deletes them, so whoever installs an object must set null before destroying
 * it.
 */
#include "game/FreeRideScreens.h"

namespace {

// The one installed object of each kind.
template <class Screen> Screen*& installed()
{
    // Each Screen type gets its own static pointer, and returning it by reference lets the setters
    // assign through the call.
    static Screen* screen = nullptr;
    return screen;
}

} // namespace

void setDropQuestionScreen(DropQuestionScreen* screen)
{
    installed<DropQuestionScreen>() = screen;
}

DropQuestionScreen* dropQuestionScreen()
{
    return installed<DropQuestionScreen>();
}

void setRunLessons(RunLessons* lessons)
{
    installed<RunLessons>() = lessons;
}

RunLessons* runLessons()
{
    return installed<RunLessons>();
}

void setBailScreens(BailScreens* screens)
{
    installed<BailScreens>() = screens;
}

BailScreens* bailScreens()
{
    return installed<BailScreens>();
}

void setRideScreens(RideScreens* screens)
{
    installed<RideScreens>() = screens;
}

RideScreens* rideScreens()
{
    return installed<RideScreens>();
}

void setInterruptScreens(InterruptScreens* screens)
{
    installed<InterruptScreens>() = screens;
}

InterruptScreens* interruptScreens()
{
    return installed<InterruptScreens>();
}

void setStoryMessageScreen(StoryMessageScreen* screen)
{
    installed<StoryMessageScreen>() = screen;
}

StoryMessageScreen* storyMessageScreen()
{
    return installed<StoryMessageScreen>();
}
