// After a rebuild the editor looks at the new mountain from above it: test7's fractal height scale
// goes from 1 to 1.5, "Global B." rebuilds the live terrain some 400 m higher, and the sky above
// the mountain stays sky (the camera once stayed where it was, inside the new ground, and the view
// showed the patches' skirts from below as ribbons of terrain floating in the sky). Screenshots:
// e2e_rebuild_sky_before.png, e2e_rebuild_sky_fractal.png, e2e_rebuild_sky_after.png.
#include "support/EditorDriver.h"

#include "data/TerrainStruct.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace qbtest;
using namespace qbtest::editor;

namespace {

const char* const kSkySet = "test7";
// The fractal window's height-scale field ("hscale", third column, first row) at its fixed place.
constexpr int kSkyHeightScaleX = 565, kSkyHeightScaleY = 130;
// Its OK.
constexpr int kSkyFractalOkX = 380, kSkyFractalOkY = 428;

// Below the editor's bar.
constexpr int kSkyViewTop = 62;

bool isSky(const unsigned char* c)
{
    return c[2] > c[0] + 60; // the sky is clearly blue, from its zenith to the haze
}

bool isGround(const unsigned char* c)
{
    return c[2] < c[0] + 45; // snow, its shadows and rock are grey, white or warm
}

// A mountain seen from above its ground fills each column of the view from its silhouette down: sky
// under ground in a column is ground floating in the sky. Measured in the view left of the tool bar
// (the columns 0 .. right), below the editor's bar: the share of the pixels that are sky under the
// column's first ground (three ground pixels in a row).
struct SkyAndGround {
    double skyUnderGround = 0;
};
SkyAndGround lookAtTheSky(const Picture& p, int right)
{
    SkyAndGround out;
    long skyUnder = 0, all = 0;
    for (int x = 0; x < right && x < p.width; ++x) {
        int groundRun = 0;
        bool underGround = false;
        for (int y = kSkyViewTop; y < p.height; ++y, ++all) {
            const unsigned char* c = p.at(x, y);
            groundRun = isGround(c) ? groundRun + 1 : 0;
            underGround = underGround || groundRun >= 3;
            skyUnder += underGround && isSky(c) ? 1 : 0;
        }
    }
    out.skyUnderGround = all > 0 ? double(skyUnder) / all : 0.0;
    return out;
}

} // namespace

TEST(EditorRebuildSky, TheSkyAboveTheRebuiltMountainStaysSky)
{
    GameProcess game;
    TerrainStruct shipped;
    ASSERT_TRUE(readTerrainFile(dataFolder(game) + kSkySet + ".qbt", shipped));

    EditorDriver editor(game);
    ASSERT_TRUE(editor.start());
    editor.hideHelp();
    ASSERT_TRUE(editor.selectTerrainSet(std::string(kSkySet) + ".qbt"));
    ASSERT_TRUE(editor.waitForOutput("LOAD DETAIL NOISE TYPES\n")) << game.output();
    Picture before, fractal, after;
    editor.waitForPicture(
        "e2e_rebuild_sky_before", before,
        [&](const Picture& p) { return edgeShare(p, editor.toolBarX() + 10, editor.toolBarY() + 30, 230, 230) > 0.02; },
        30.0);

    const SkyAndGround start = lookAtTheSky(before, editor.toolBarX() - 10);
    std::printf("the start view: %.4f of the view sky under ground\n", start.skyUnderGround);
    EXPECT_LT(start.skyUnderGround, 0.005) << "the measure itself (e2e_rebuild_sky_before.png)";

    editor.toolBar(ToolBar::Fractal);
    std::printf("height scale %g -> 1.5\n", shipped.fractal.height_scale);
    editor.replaceField(kSkyHeightScaleX, kSkyHeightScaleY, "1.5", 10);
    editor.picture("e2e_rebuild_sky_fractal", fractal);
    ASSERT_TRUE(editor.clickWindows(kSkyFractalOkX, kSkyFractalOkY, "closed: .*Fractal"));

    editor.toolBar(ToolBar::Global, 0);
    ASSERT_TRUE(editor.waitForLog("Rebuild: Generate", 1, 30.0)) << game.log();
    ASSERT_TRUE(editor.waitForLog("Rebuild: 100 %", 1, 300.0)) << game.log();
    const auto progressLines = [&editor](const Picture& p) { return editor.rebuildProgressShare(p); };
    EXPECT_TRUE(editor.waitForPicture([&](const Picture& p) { return progressLines(p) < 0.002; }, 300.0))
        << "the progress lines went";
    editor.picture("e2e_rebuild_sky_after", after);
    const SkyAndGround sky = lookAtTheSky(after, editor.toolBarX() - 10);
    std::printf("after the rebuild: %.4f of the view sky under ground\n", sky.skyUnderGround);
    EXPECT_LT(sky.skyUnderGround, 0.005) << "terrain floats in the sky (e2e_rebuild_sky_after.png)";
    EXPECT_EQ(editor.exitByMenu(), 0) << game.output();
}
