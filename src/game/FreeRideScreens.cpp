#include "game/FreeRideScreens.h"

namespace {

DropQuestionScreen* g_dropQuestion = nullptr;
RunLessons* g_lessons = nullptr;

} // namespace

void setDropQuestionScreen(DropQuestionScreen* screen)
{
    g_dropQuestion = screen;
}

DropQuestionScreen* dropQuestionScreen()
{
    return g_dropQuestion;
}

void setRunLessons(RunLessons* lessons)
{
    g_lessons = lessons;
}

RunLessons* runLessons()
{
    return g_lessons;
}
