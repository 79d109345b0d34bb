// The whole editor in the running program, as a level designer uses it. The launcher's "Setup"
// and "Editor" open the editor; "Select Terrain" opens test7, whose fractal H is changed and
// rebuilt with "Global B." while the loading screen's lines show the progress; the tool bar's
// "Save" writes the set and, with it, the rebuilt field as the set's cache. "Select World" opens
// StandardWorld, where "Add Asset" places an Iglo on the snow and the world window's "Save"
// writes it; "New Race" with three buoys is saved too, and "Exit" ends with status 0. A second
// start of the editor in the same tree loads the changed terrain from its rebuilt cache (not
// generating it again), lists the race as a local course and shows the world's asset. The saved
// files are read back with the game's own readers. Screenshots: e2e_whole_entered.png,
// e2e_whole_toolbar.png, e2e_whole_rebuild_progress.png, e2e_whole_rebuilt.png,
// e2e_whole_asset.png, e2e_whole_race.png, e2e_whole_second_start.png,
// e2e_whole_asset_list.png, e2e_whole_world_loaded.png, e2e_whole_world_shown.png,
// e2e_whole_race_reopened.png.
#include "support/EditorDriver.h"
#include "support/TerrainCache.h"

#include "data/CourseStruct.h"
#include "data/TerrainStruct.h"
#include "data/WorldStruct.h"
#include "terrain/HeightField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

using namespace qbtest;
using namespace qbtest::editor;

namespace {

const char* const kWholeWorld = "StandardWorld.qbw";
const char* const kTerrainSet = "test7";
const char* const kRace = "Whole";
// The asset type table's row of the Iglo.
constexpr int kIgloRow = 5;

// Share of clearly red pixels (the placing tool's wire frame) in an area.
double redShare(const Picture& p, int left, int top, int width, int height)
{
    int red = 0, n = 0;
    for (int y = std::max(top, 0); y < top + height && y < p.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < p.width; ++x, ++n) {
            const unsigned char* c = p.at(x, y);
            red += c[0] > 150 && c[1] < 90 && c[2] < 90 ? 1 : 0;
        }
    return n > 0 ? double(red) / n : 0.0;
}

// Share of a coarse grid of vertices whose heights differ between the two fields.
double changedHeights(const HeightField& a, const HeightField& b)
{
    int changed = 0, n = 0;
    for (unsigned row = 0; row < a.getHeight(); row += 32)
        for (unsigned col = 0; col < a.getWidth(); col += 32, ++n)
            changed += std::fabs(a.getHeightAt(col, row) - b.getHeightAt(col, row)) > 0.01f ? 1 : 0;
    return n > 0 ? double(changed) / n : 0.0;
}

} // namespace

TEST(EditorWhole, TerrainAssetAndRaceMadeInOneSessionAreThereAtTheNextStart)
{
    GameProcess game;
    keepOnlyWorlds(game, {kWholeWorld, "Baseworld.qbw"});
    const std::string terrainFile = dataFolder(game) + kTerrainSet + ".qbt";
    const std::string worldFile = dataFolder(game) + kWholeWorld;
    TerrainStruct shipped;
    ASSERT_TRUE(readTerrainFile(terrainFile, shipped));
    const double newH = shipped.fractal.H > 0.55 && shipped.fractal.H < 0.65 ? 0.8 : 0.6;
    WorldStruct worldBefore;
    ASSERT_TRUE(readWorldFile(worldFile, worldBefore));
    const int assetsBefore = worldBefore.getAssets().getNumAssets();

    // ---- First session: entered from the launcher as a player does. ----
    EditorDriver editor(game);
    ASSERT_TRUE(editor.startFromLauncher());
    const int w = editor.width(), h = editor.height();
    editor.picture("e2e_whole_entered");
    // Entering loads test7: from a cache, or generated and then written as one.
    const std::unique_ptr<HeightField> entered = readTerrainCache(game, kTerrainSet);
    ASSERT_TRUE(entered);
    editor.hideHelp();

    // The terrain set: its fractal H changed, the whole field rebuilt with progress shown.
    ASSERT_TRUE(editor.selectTerrainSet(std::string(kTerrainSet) + ".qbt"));
    ASSERT_TRUE(editor.waitForOutput("LOAD DETAIL NOISE TYPES\n")) << game.output();
    Picture toolbar, progress, rebuilt;
    const auto toolBarEdges = [&](const Picture& p) {
        return edgeShare(p, editor.toolBarX() + 10, editor.toolBarY() + 30, 230, 230);
    };
    editor.waitForPicture(
        "e2e_whole_toolbar", toolbar, [&](const Picture& p) { return toolBarEdges(p) > 0.02; }, 30.0);
    EXPECT_GT(toolBarEdges(toolbar), 0.02) << "the tool bar";
    editor.toolBar(ToolBar::Fractal);
    char text[32];
    std::snprintf(text, sizeof text, "%g", newH);
    editor.enterFractalH(text);

    editor.toolBar(ToolBar::Global, 0);
    ASSERT_TRUE(editor.waitForLog("Rebuild: Generate", 1, 30.0)) << game.log();
    editor.picture("e2e_whole_rebuild_progress", progress);
    ASSERT_TRUE(editor.waitForLog("Rebuild: 100 %", 1, 300.0)) << game.log();
    // The rebuild ends when its progress lines (dark text on the snow, on their own line above
    // the help bar) leave the screen.
    const auto progressLines = [&editor](const Picture& p) { return editor.rebuildProgressShare(p); };
    std::printf("progress lines: %.3f\n", progressLines(progress));
    EXPECT_GT(progressLines(progress), 0.01) << "the progress lines show while rebuilding";
    EXPECT_TRUE(editor.waitForPicture([&](const Picture& p) { return progressLines(p) < 0.002; }, 300.0))
        << "the progress lines went";
    editor.picture("e2e_whole_rebuilt", rebuilt);
    const double mountainChanged = changedShareIn(toolbar, rebuilt, 0, 60, w / 2, h - 60);
    std::printf("rebuilt mountain changed %.3f\n", mountainChanged);
    EXPECT_GT(mountainChanged, 0.02) << "the rebuilt mountain looks different";
    const std::unique_ptr<HeightField> unsaved = readTerrainCache(game, kTerrainSet);
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(changedHeights(*entered, *unsaved), 0.0) << "the game's cache waits for the set to be saved";
    editor.toolBar(ToolBar::Save, 0);
    ASSERT_TRUE(editor.waitForOutput("WRITE\n")) << game.output();
    ASSERT_TRUE(editor.waitForOutput("Wrote the height-field cache ")) << game.output();
    const std::unique_ptr<HeightField> regenerated = readTerrainCache(game, kTerrainSet);
    ASSERT_TRUE(regenerated);
    EXPECT_GT(changedHeights(*entered, *regenerated), 0.1) << "Save wrote the rebuilt field as the cache";
    editor.toolBar(ToolBar::Close);

    // The world: an Iglo placed on the snow, the world saved.
    ASSERT_TRUE(editor.selectWorld(kWholeWorld));
    const int assetX = w * 5 / 8, assetY = h * 3 / 4;
    editor.openAssetList();
    editor.picture("e2e_whole_asset_list");
    editor.placeAsset(kIgloRow, assetX, assetY);
    // The Iglo's red wire frame stands where the snow was clicked, not under the list's Ok that
    // chose the Iglo.
    const auto redAtClick = [&](const Picture& p) { return redShare(p, assetX - 50, assetY - 40, 100, 80); };
    Picture placed;
    editor.waitForPicture(
        "e2e_whole_asset", placed, [&](const Picture& p) { return redAtClick(p) > 0.02; }, 30.0);
    const double atClick = redAtClick(placed);
    const double atOk = redShare(placed, w / 2 - 115, h / 2 + 85, 80, 50);
    std::printf("wire frame red at the click %.3f, at the list's Ok %.3f\n", atClick, atOk);
    EXPECT_GT(atClick, 0.02) << "the asset lies at the click";
    EXPECT_LT(atOk, 0.005) << "the click on Ok placed nothing";
    editor.modifier(Modifier::Ok);
    // Save is taken before Close, which follows it in the window's queue.
    editor.worldWindow(WorldButton::Save, 0);
    editor.worldWindow(WorldButton::Close);

    // The race: three buoys, saved, on the snow at the foot of the view (the rebuild lifts the
    // camera above the higher ground, and a rock band crosses the view's lower left).
    editor.newRace(kRace);
    ASSERT_TRUE(editor.placeBuoys(kRace, 3, w / 2, h * 9 / 10));
    editor.picture("e2e_whole_race");
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();

    // ---- What the session wrote, read with the game's readers. ----
    TerrainStruct terrain;
    ASSERT_TRUE(readTerrainFile(terrainFile, terrain));
    EXPECT_NEAR(terrain.fractal.H, newH, 1e-6);
    EXPECT_EQ(terrain.fractal.octaves, shipped.fractal.octaves);
    WorldStruct world;
    ASSERT_TRUE(readWorldFile(worldFile, world));
    ASSERT_EQ(world.getAssets().getNumAssets(), assetsBefore + 1);
    const AssetObject& iglo = world.getAssets().getAsset(assetsBefore);
    EXPECT_EQ(iglo.getType(), kIgloRow);
    EXPECT_TRUE(std::isfinite(iglo.getPosition().y)) << "placed on the terrain";
    CourseStruct course;
    ASSERT_TRUE(readCourseFileAt(courseFile(game, kRace), course));
    EXPECT_EQ(course.buoys.getNumBuoys(), 3);
    const auto cacheTime = std::filesystem::last_write_time(terrainCacheFile(game, kTerrainSet));

    // ---- Second session in the same tree. ----
    ASSERT_TRUE(editor.startFromLauncher());
    editor.picture("e2e_whole_second_start");
    // test7 comes from the rebuilt cache, not generated again, and holds the new H.
    EXPECT_TRUE(editor.waitForLog(std::string("cache/") + kTerrainSet + ".hf (", 1, 5.0)) << game.log();
    EXPECT_EQ(game.log().find("Invalid file size"), std::string::npos) << game.log();
    EXPECT_EQ(std::filesystem::last_write_time(terrainCacheFile(game, kTerrainSet)), cacheTime)
        << "the cache was read, not rewritten";
    const std::unique_ptr<HeightField> reloaded = readTerrainCache(game, kTerrainSet);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(changedHeights(*regenerated, *reloaded), 0.0);
    editor.hideHelp();

    // The world brings its Iglo: put into the scene by "Show World".
    ASSERT_TRUE(editor.selectWorld(kWholeWorld));
    editor.picture("e2e_whole_world_loaded");
    editor.worldWindow(WorldButton::ShowWorld, 2500);
    editor.picture("e2e_whole_world_shown");
    editor.worldWindow(WorldButton::Close);

    // The race opens again with its three buoys.
    editor.race(RaceRow::SelectRace);
    editor.chooseListRow(0);
    editor.picture("e2e_whole_race_reopened");
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();

    // The console lines, complete once the program has ended: the loaded set's dump shows the
    // new H, the race is a local course again and the world's Iglo went into the scene.
    const std::string out = game.output();
    EXPECT_NE(out.find("terrain_name test7\n"), std::string::npos) << out;
    char hLine[32];
    std::snprintf(hLine, sizeof hLine, "\nH %g\n", newH);
    EXPECT_NE(out.find(hLine), std::string::npos) << "the loaded set's dump shows the new H";
    EXPECT_NE(out.find("Race editor: 1 local courses loaded\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Signature Iglo\n"), std::string::npos) << "the Iglo is put into the world";
}
