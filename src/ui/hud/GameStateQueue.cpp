/*
 * Finds the running game states through an installed function, asked anew each time; null without
 * one.
 */
#include "ui/hud/GameStateQueue.h"

namespace {
GameStateQueue* (*g_source)() = nullptr;
}

GameStateQueue* runningGameStates()
{
    return g_source ? g_source() : nullptr;
}

void installRunningGameStates(GameStateQueue* (*source)())
{
    g_source = source;
}
