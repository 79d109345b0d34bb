#pragma once
// What the drop-point states share inside their folder: their report lines on standard output
// (as the game's other states write them) and the interface root, absent without a window.

#include "core/GameEngine.h"
#include "utils/Log.h"

#include <cstdio>
#include <string>

class UI3DObject;

// A line at the given level; the format's arguments are the caller's.
template <class... Args> void sayAt(int level, const char* format, Args... args)
{
    if (!logEnabled(level))
        return;
    logOutput(level, (std::string(format) + "\n").c_str(), args...);
    std::fflush(stdout);
}

inline void sayAt(int level, const char* text)
{
    logOutput(level, "%s\n", text);
    std::fflush(stdout);
}

// The states' events (entered, clicked, chosen): progress lines.
template <class... Args> void sayLine(const char* format, Args... args)
{
    sayAt(LOG_PROGRESS, format, args...);
}

inline void sayLine(const char* text)
{
    logOutput(LOG_PROGRESS, "%s\n", text);
    std::fflush(stdout);
}

// What every pointer motion reports: trace lines.
template <class... Args> void sayTrace(const char* format, Args... args)
{
    sayAt(LOG_TRACE, format, args...);
}

inline UI3DObject* dropPointUI()
{
    return GameEngine::instance()->getUI();
}
