// A rebuild the level designer does not save leaves the game's mountain as the terrain set says:
// test7's fractal H is changed and "Global B." rebuilds the live terrain (its picture changes),
// the editor is left without "Save", and at the next start the game's mountain has the heights
// it had before, read at fixed points of the height-field cache the game loads. The terrain set
// keeps its H. Screenshots: e2e_unsaved_toolbar.png, e2e_unsaved_rebuilt.png,
// e2e_unsaved_second_start.png.
#include "support/EditorDriver.h"
#include "support/TerrainCache.h"

#include "data/TerrainStruct.h"
#include "terrain/HeightField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace qbtest;
using namespace qbtest::editor;

namespace {

const char* const kRebuiltSet = "test7";
// Vertices of the field: the world's origin (the middle of the mountain) and two more.
constexpr unsigned kFixedPoints[][2] = {{1024, 1024}, {700, 1300}, {1400, 600}};

} // namespace

TEST(EditorUnsavedRebuild, TheGamesMountainIsTheSavedSetsAfterARebuildThatWasNotSaved)
{
    GameProcess game;
    const std::string terrainFile = dataFolder(game) + kRebuiltSet + ".qbt";
    TerrainStruct shipped;
    ASSERT_TRUE(readTerrainFile(terrainFile, shipped));
    const double newH = shipped.fractal.H > 0.75 && shipped.fractal.H < 0.85 ? 0.6 : 0.8;

    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());
    const int w = editor.width(), h = editor.height();
    // Entering loads test7: from a cache, or generated and then written as one.
    const std::unique_ptr<HeightField> before = readTerrainCache(game, kRebuiltSet);
    ASSERT_TRUE(before);
    editor.hideHelp();

    ASSERT_TRUE(editor.selectTerrainSet(std::string(kRebuiltSet) + ".qbt"));
    ASSERT_TRUE(editor.waitForOutput("LOAD DETAIL NOISE TYPES\n")) << game.output();
    Picture toolbar, rebuilt;
    const auto toolBarEdges = [&](const Picture& p) {
        return edgeShare(p, editor.toolBarX() + 10, editor.toolBarY() + 30, 230, 230);
    };
    editor.waitForPicture(
        "e2e_unsaved_toolbar", toolbar, [&](const Picture& p) { return toolBarEdges(p) > 0.02; }, 30.0);
    editor.toolBar(ToolBar::Fractal);
    char text[32];
    std::snprintf(text, sizeof text, "%g", newH);
    editor.enterFractalH(text);

    editor.toolBar(ToolBar::Global, 0);
    ASSERT_TRUE(editor.waitForLog("Rebuild: Generate", 1, 30.0)) << game.log();
    ASSERT_TRUE(editor.waitForLog("Rebuild: 100 %", 1, 300.0)) << game.log();
    // The rebuild ends when its progress lines (dark text on the snow above the help bar's
    // place) leave the screen.
    const auto progressLines = [&editor](const Picture& p) { return editor.rebuildProgressShare(p); };
    EXPECT_TRUE(editor.waitForPicture([&](const Picture& p) { return progressLines(p) < 0.002; }, 300.0))
        << "the progress lines went";
    editor.picture("e2e_unsaved_rebuilt", rebuilt);
    const double mountainChanged = changedShareIn(toolbar, rebuilt, 0, 60, w / 2, h - 60);
    std::printf("rebuilt mountain changed %.3f\n", mountainChanged);
    EXPECT_GT(mountainChanged, 0.02) << "the live mountain was rebuilt";
    // Left without saving.
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
    EXPECT_EQ(game.output().find("Wrote the height-field cache"), std::string::npos) << game.output();

    TerrainStruct after;
    ASSERT_TRUE(readTerrainFile(terrainFile, after));
    EXPECT_EQ(after.fractal.H, shipped.fractal.H) << "nothing was saved";

    // The next start: the game's mountain is the one it had before.
    ASSERT_TRUE(editor.start());
    editor.picture("e2e_unsaved_second_start");
    const std::unique_ptr<HeightField> again = readTerrainCache(game, kRebuiltSet);
    ASSERT_TRUE(again);
    for (const auto& point : kFixedPoints) {
        const float was = before->getHeightAt(point[0], point[1]), is = again->getHeightAt(point[0], point[1]);
        std::printf("height at (%u, %u): %.3f before, %.3f after\n", point[0], point[1], was, is);
        EXPECT_EQ(is, was) << point[0] << ", " << point[1];
    }
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
}
