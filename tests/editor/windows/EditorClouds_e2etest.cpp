// The cloud generator in the running program: "World Editor", "Select World" (StandardWorld, a
// world without clouds), "Add Cloud", "Shape", "Cumulus 0" and "Gen" open the distribution
// window; Totals 3 and its ok place between one and four clouds ("cloud generator: <n> clouds
// placed"). The world window's "Save" writes them into the world file; the editor started
// again in the same tree loads the world with the same clouds (saving it again writes the same
// file). Screenshots: e2e_cloud_list.png, e2e_cloud_distribution.png, e2e_cloud_generated.png,
// e2e_cloud_reloaded.png.
#include "support/E2eDriver.h"
#include "support/EditorDriver.h"

#include "data/WorldStruct.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace qbtest;
using namespace qbtest::editor;

namespace {

const char* const kWorld = "StandardWorld.qbw";

// The places of the windows on the test's 800 x 600 screen (all measured from the window's
// corner): the world window at (w - 240, h - 220), the cloud window at (w - 180, h - 400), the
// shape list left of it at (cloud x - 205, cloud y).
struct Places {
    int worldX, worldY, cloudX, cloudY, listX, listY;
    explicit Places(const EditorDriver& e)
        : worldX(e.width() - 240), worldY(e.height() - 220), cloudX(e.width() - 180), cloudY(e.height() - 400),
          listX(cloudX - 205), listY(cloudY)
    {
    }
};

int placedClouds(const std::string& output)
{
    const char* marker = "cloud generator: ";
    const auto at = output.rfind(marker);
    int n = -1;
    if (at != std::string::npos)
        std::sscanf(output.c_str() + at + std::string(marker).size(), "%d clouds placed", &n);
    return n;
}

} // namespace

TEST(EditorClouds, GeneratedCloudsAreSavedAndComeBackWithTheWorld)
{
    GameProcess game;
    keepOnlyWorlds(game, {kWorld, "Baseworld.qbw"});
    const std::string file = dataFolder(game) + kWorld;
    WorldStruct before;
    ASSERT_TRUE(readWorldFile(file, before));
    const int cloudsBefore = before.getClouds().getNumClouds();

    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());
    editor.hideHelp();
    ASSERT_TRUE(editor.selectWorld(kWorld));
    const Places at(editor);
    ASSERT_TRUE(editor.clickWindows(at.worldX + 185, at.worldY + 75, "opened: Cloud Editor")); // Add Cloud
    ASSERT_TRUE(editor.clickWindows(at.cloudX + 60, at.cloudY + 45));                          // Shape
    const auto listEdges = [&](const Picture& p) { return edgeShare(p, at.listX + 10, at.listY + 30, 170, 110); };
    Picture list;
    editor.waitForPicture(
        "e2e_cloud_list", list, [&](const Picture& p) { return listEdges(p) > 0.02; }, 30.0);
    EXPECT_GT(listEdges(list), 0.02) << "the shape list";
    editor.click(at.listX + 65, at.listY + 41, 0);                                     // Cumulus 0
    ASSERT_TRUE(editor.clickWindows(at.listX + 80, at.listY + 160, "opened: Cloude")); // Gen
    // The distribution window opens at (200, 300), taller than what is left of an 800 x 600
    // screen: its title is dragged up to bring its ok into view.
    dragGame(260, 311, 260, 90);
    editor.picture("e2e_cloud_distribution");
    const int distX = 200, distY = 300 - 221;
    editor.replaceField(distX + 180, distY + 163, "3", 4); // Totals
    editor.click(distX + 56, distY + 313, 0);              // ok
    ASSERT_TRUE(editor.waitForOutput(" clouds placed", 1, 60.0)) << game.output();
    const int placed = placedClouds(game.output());
    std::printf("clouds placed: %d\n", placed);
    EXPECT_GE(placed, 1);
    EXPECT_LE(placed, 4);
    editor.picture("e2e_cloud_generated");

    // The list's Close, the cloud window's Ok: the world window again, and its Save.
    editor.click(at.listX + 131, at.listY + 160, 0);
    ASSERT_TRUE(editor.clickWindows(at.cloudX + 154, at.cloudY + 255, "opened: World: "));
    const auto cloudsSaved = [&] {
        WorldStruct w;
        return readWorldFile(file, w) && w.getClouds().getNumClouds() == cloudsBefore + placed;
    };
    editor.click(at.worldX + 50, at.worldY + 190, 0);
    // The file is written on the tick that takes the click.
    EXPECT_TRUE(e2e::pollFor("the placed clouds in the saved world", cloudsSaved, 20.0));
    WorldStruct saved;
    ASSERT_TRUE(readWorldFile(file, saved));
    EXPECT_FALSE(std::filesystem::is_symlink(file)) << "the save wrote the game tree's own file";
    EXPECT_EQ(saved.getClouds().getNumClouds(), cloudsBefore + placed);
    for (const CloudObjectStruct& cloud : saved.getClouds().getClouds())
        EXPECT_TRUE(cloud.posy >= 2000 && cloud.posy <= 4000) << cloud.posy;
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
    const std::string firstSave = readFile(file);

    // Again in the same tree: the world comes back with its clouds, and saving it unchanged
    // writes the same file.
    ASSERT_TRUE(editor.start());
    editor.hideHelp();
    ASSERT_TRUE(editor.selectWorld(kWorld));
    editor.picture("e2e_cloud_reloaded");
    // Save writes the same bytes: the file tells nothing until the program, which takes Save
    // before Exit, has ended.
    editor.click(at.worldX + 50, at.worldY + 190, 0);
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
    EXPECT_EQ(readFile(file), firstSave) << "the reloaded world holds the same clouds";
}
