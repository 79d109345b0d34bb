// The terrain-set editor in the running program: "World Editor", "Select Terrain" and "test7"
// open the terrain tool bar titled with the set's name; "Fractal" shows the set's values; an
// edited H, OK and the tool bar's "Save" leave a test7.qbt that reads back with the new H. The
// game runs in a tree of its own (GameProcess): the save replaces the link to the generated
// media, which stays as it was. "Exit" ends the program with status 0. Screenshots:
// e2e_terrain_list.png, e2e_terrain_toolbar.png, e2e_fractal.png, e2e_fractal_edited.png.
// The game draws slow frames (400 ms each): "Save" is clicked at once after the fractal form's
// "OK", while the closing form still fades out over the button, and the button takes the click.
// (Before, the fading form took it: on a loaded machine the save never came.)
#include "support/EditorDriver.h"

#include "data/TerrainStruct.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace qbtest;
using namespace qbtest::editor;

TEST(EditorTerrainSet, AnEditedFractalHIsSavedIntoTheTerrainSet)
{
    GameProcess game;
    EditorDriver editor(game);
    ASSERT_TRUE(editor.start({}, 400));
    const std::string file = game.binDir() + "/../Media/worlddata/test7.qbt";
    ASSERT_TRUE(std::filesystem::is_symlink(file));
    const std::string shipped = std::filesystem::read_symlink(file).string();
    TerrainStruct before;
    ASSERT_TRUE(readTerrainFile(file, before));
    const double newH = before.fractal.H > 0.7 && before.fractal.H < 0.8 ? 0.6 : 0.75;

    // The list of terrain sets stands centred; test7 is its first row.
    const int w = editor.width(), h = editor.height();
    editor.world(WorldRow::SelectTerrain);
    Picture list, toolbar, fractal, edited;
    const auto listRows = [w, h](const Picture& p) { return edgeShare(p, w / 2 - 90, h / 2 - 90, 180, 180); };
    editor.waitForPicture(
        "e2e_terrain_list", list, [&](const Picture& p) { return listRows(p) > 0.01; }, 30.0);
    EXPECT_GT(listRows(list), 0.01) << "the list's rows";
    editor.click(w / 2 - 40, h / 2 - 54, 0);
    ASSERT_TRUE(editor.clickWindows(w / 2 - 40, h / 2 + 113, "opened: Terrain Set: test7"));
    ASSERT_TRUE(editor.waitForOutput("LOAD DETAIL NOISE TYPES\n", 1)) << game.output();

    // The tool bar at the lower right (320 from the right, 400 from the bottom), titled
    // "Terrain Set: test7".
    const int barX = w - 320, barY = h - 400;
    const auto toolBarEdges = [&](const Picture& p) { return edgeShare(p, barX + 10, barY + 30, 230, 230); };
    editor.waitForPicture(
        "e2e_terrain_toolbar", toolbar, [&](const Picture& p) { return toolBarEdges(p) > 0.02; }, 30.0);
    const double barEdges = toolBarEdges(toolbar);
    std::printf("tool bar edges %.3f\n", barEdges);
    EXPECT_GT(barEdges, 0.02) << "the tool bar's buttons";

    // "Fractal": the form shows the set's values; H is its second row.
    ASSERT_TRUE(editor.clickWindows(barX + 185, barY + 45, "opened: Fractal"));
    const auto formEdges = [](const Picture& p) { return edgeShare(p, 310, 120, 280, 300); };
    editor.waitForPicture(
        "e2e_fractal", fractal, [&](const Picture& p) { return formEdges(p) > 0.02; }, 30.0);
    EXPECT_GT(formEdges(fractal), 0.02) << "the fractal form";
    char text[32];
    std::snprintf(text, sizeof text, "%g", newH);
    editor.replaceField(430, 160, text, 10);
    editor.waitForPicture(
        "e2e_fractal_edited", edited, [&](const Picture& p) { return changedShare(fractal, p) > 0.0; }, 30.0);
    EXPECT_GT(changedShare(fractal, edited), 0.0) << "the typed H shows";
    editor.clickWindows(380, 428, "closed: .*Fractal"); // OK
    editor.click(barX + 50, barY + 250, 0);             // Save
    ASSERT_TRUE(game.waitForLine("Terrain tool bar: Save clicked", 30.0)) << "the Save button did not take the click";
    ASSERT_TRUE(editor.waitForOutput("WRITE\n", 1)) << game.output();

    TerrainStruct after;
    ASSERT_TRUE(readTerrainFile(file, after)) << file;
    EXPECT_FALSE(std::filesystem::is_symlink(file)) << "the save wrote a file of the game's own tree";
    EXPECT_NEAR(after.fractal.H, newH, 1e-6);
    EXPECT_EQ(after.fractal.lacunarity, before.fractal.lacunarity);
    EXPECT_EQ(after.fractal.octaves, before.fractal.octaves);
    EXPECT_EQ(after.getName(), "test7");
    TerrainStruct media;
    ASSERT_TRUE(readTerrainFile(shipped, media));
    EXPECT_EQ(media.fractal.H, before.fractal.H) << "the generated media keeps its H";

    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
}
