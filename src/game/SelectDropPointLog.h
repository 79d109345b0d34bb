#pragma once
// What the drop-point states share inside their folder: their report lines on standard output
// (as the game's other states write them) and the interface root, absent without a window.

#include "core/GameEngine.h"

#include <cstdio>

class UI3DObject;

template <class... Args> void sayLine(const char* format, Args... args)
{
    std::printf(format, args...);
    std::printf("\n");
    std::fflush(stdout);
}

inline void sayLine(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

inline UI3DObject* dropPointUI()
{
    return GameEngine::instance()->getUI();
}
