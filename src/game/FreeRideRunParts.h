/*
 * Each helper looks its screen up anew through the HUD manager or the installed screens and hands
 * the pointer, null or not, to callScreen together with the screen's name. Nothing is cached here,
 * so a screen that appears or goes during the ride needs no notice to this code. The functions are
 * inline or templates because several source files include them.
 */
#pragma once
// What the riding state's files share: its screens (each call skipped while a screen is not
// built), the helicopter of the world and the lines it writes to standard output.

#include "FreeRideCommon.h"
#include "game/FreeRideScreens.h"
#include "game/GameScreens.h"
#include "heli/HelicopterEntity.h"
#include "ui/HUDManager.h"
#include "ui/hud/LineMessageBoxes.h"
#include "utils/Log.h"
#include "utils/Math3D.h"

#include <cstdio>
#include <string>

namespace freeride::riding {

constexpr const char* kInfoLine = "Info1LinerHUD";
constexpr const char* kTwoLines = "Info2LinerHUD";
constexpr const char* kRideScreens = "FreerideChallengeHUD";
constexpr const char* kBailScreens = "OnBailHUD";
constexpr const char* kLessons = "TutorialManager";
constexpr float kFlyingStartAt = 0.8f;
constexpr float kOutOfSpeedAt = 0.85f;
constexpr float kChaseHintAt = 0.05f;
constexpr float kTreeDecay = 0.2f;
constexpr float kHeliAbove = 10.0f;

inline void say(const char* line)
{
    logOutput(LOG_PROGRESS, "%s\n", line);
    // Without the flush a line could sit in the output buffer when standard output goes to a file
    // or pipe.
    std::fflush(stdout);
}

inline Info1LinerHUD* infoLine()
{
    HUDManager* screens = engine().getHUDManager();
    return screens ? screens->getInfo1LinerHUD() : nullptr;
}

inline Info2LinerHUD* twoLines()
{
    HUDManager* screens = engine().getHUDManager();
    return screens ? screens->getInfo2LinerHUD() : nullptr;
}

inline void showInfoLine(const std::string& text, float at)
{
    callScreen(infoLine(), kInfoLine, [&](Info1LinerHUD& line) {
        // Text and position are set before show, so the line does not come up with those of the
        // message before.
        line.setText(text);
        line.setVerticalPosition(at);
        line.show();
    });
}

inline void hideInfoLine()
{
    callScreen(infoLine(), kInfoLine, [](Info1LinerHUD& line) { line.hide(); });
}

inline void hideTwoLines()
{
    callScreen(twoLines(), kTwoLines, [](Info2LinerHUD& lines) { lines.hide(); });
}

template <class Call> void onBailScreens(Call&& call)
{
    callScreen(bailScreens(), kBailScreens, call);
}

inline void showRideInfo()
{
    onBailScreens([](BailScreens& s) { s.showRideInfo(); });
}

inline HelicopterEntity* heliOf(WorldManager* world)
{
    // The result is null without a world, without a helicopter or when the entity is of another
    // type, so callers have to test it.
    return world ? dynamic_cast<HelicopterEntity*>(world->getHeli0()) : nullptr;
}

inline Point3D translationOf(const Matrix4& m)
{
    // The translation sits in elements 12 to 14: a start at (100, 20, 50) has m[12] = 100, m[13] =
    // 20 and m[14] = 50.
    return Point3D(m.m[12], m.m[13], m.m[14]);
}

} // namespace freeride::riding
