// The weather window in the running program: "World Editor", "Select World" (StandardWorld) and
// the world window's "Weather"; hour 14 typed into its hour box sets the time at once (the line
// "14 : 30") and the sky takes another colour; Ok keeps it, the world window's "Save" writes it
// into the world file, and "Exit" ends the program with status 0. Screenshots:
// e2e_world_selected.png, e2e_weather_before.png, e2e_weather_after.png.
#include "support/E2eDriver.h"
#include "support/EditorDriver.h"

#include "data/WorldStruct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace qbtest;
using namespace qbtest::editor;

TEST(EditorWeather, TheTypedHourChangesTheSkyAndIsSavedWithTheWorld)
{
    GameProcess game;
    keepOnlyWorlds(game, {"StandardWorld.qbw", "Baseworld.qbw"});
    const std::string file = dataFolder(game) + "StandardWorld.qbw";
    WorldStruct before;
    ASSERT_TRUE(readWorldFile(file, before));
    ASSERT_NE(before.weather.hour, 14);

    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());
    editor.hideHelp();
    ASSERT_TRUE(editor.selectWorld("StandardWorld.qbw"));
    const int worldX = editor.width() - 240, worldY = editor.height() - 220;
    Picture selected;
    const auto worldEdges = [&](const Picture& p) { return edgeShare(p, worldX + 10, worldY + 30, 220, 170); };
    editor.waitForPicture(
        "e2e_world_selected", selected, [&](const Picture& p) { return worldEdges(p) > 0.02; }, 30.0);
    EXPECT_GT(worldEdges(selected), 0.02) << "the world window";

    // "Weather": the weather window at (300, 100); the hour box is its first field.
    ASSERT_TRUE(editor.clickWindows(worldX + 70, worldY + 45));
    Picture skyBefore, skyAfter;
    editor.picture("e2e_weather_before", skyBefore);
    editor.replaceField(522, 141, "14", 3);
    editor.keys("Return");
    EXPECT_TRUE(editor.waitForOutput("14 : 30", 1, 20.0)) << game.output();
    const auto skyShift = [&skyBefore](const Picture& p) {
        const Mean a = meanColour(skyBefore, 20, 80, 260, 220), b = meanColour(p, 20, 80, 260, 220);
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    // The sky is redrawn on a later frame.
    editor.waitForPicture(
        "e2e_weather_after", skyAfter, [&](const Picture& p) { return skyShift(p) > 6.0; }, 20.0);
    const double shift = skyShift(skyAfter);
    std::printf("sky colour shift %.1f\n", shift);
    EXPECT_GT(shift, 6.0) << "the sky of 14:30 is not the sky of the world's hour";

    editor.clickWindows(530, 258);              // Ok
    editor.click(worldX + 50, worldY + 190, 0); // Save
    // The file is written on the tick that takes the click.
    EXPECT_TRUE(e2e::pollFor(
        "the saved world's hour 14",
        [&] {
            WorldStruct saved;
            return readWorldFile(file, saved) && saved.weather.hour == 14;
        },
        20.0));
    WorldStruct after;
    ASSERT_TRUE(readWorldFile(file, after));
    EXPECT_EQ(after.weather.hour, 14);
    EXPECT_EQ(after.weather.minute, before.weather.minute);
    EXPECT_EQ(after.weather.turbidity, before.weather.turbidity) << "filling the window changed nothing else";
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
}
