// Installing the editor windows makes the editor's makers build them; clearing the makers brings
// the stand-ins back.

#include "EditorWindowTestSupport.h"

#include "editor/EditorWindows.h"
#include "editor/WorldWindows.h"
#include "editor/windows/DetailNoiseHUD.h"
#include "editor/windows/EditorWindowsInstall.h"
#include "editor/windows/TerrainEditorHUD.h"
#include "editor/windows/TerrainParameterHUDs.h"

using namespace editortest;

namespace {

using InstallTest = dialogtest::DialogTest;

} // namespace

TEST_F(InstallTest, TheMakersBuildTheWindowsUntilTheyAreCleared)
{
    CallLog log;
    RecordingTerrain terrain(log);
    installEditorWindows();
    {
        // The inner scope ends the windows' lives before the makers that built them are replaced.
        auto bar = makeTerrainToolBar(&terrain);
        ASSERT_NE(dynamic_cast<editorui::TerrainEditorHUD*>(bar.get()), nullptr);
        auto fractal = makeFractalWindow(&terrain);
        EXPECT_EQ(dynamic_cast<editorui::FractalHUD*>(fractal->frame()), fractal->frame());
        EXPECT_NE(makeErosionWindow(&terrain)->frame(), nullptr);
        EXPECT_NE(makeFilterWindow(&terrain)->frame(), nullptr);
        EXPECT_NE(makeMeshWindow(&terrain)->frame(), nullptr);
        auto noise = makeDetailNoiseWindow();
        EXPECT_NE(dynamic_cast<editorui::DetailNoiseHUD*>(noise.get()), nullptr);
        // The fractal form's OK reaches the owner it was made for.
        wm->addWindow(fractal->frame());
        fractal->setVisible(true);
        clickOn(static_cast<editorui::FractalHUD*>(fractal->frame())->okButton());
        // The whole log is compared, so this also shows that making the windows and showing the
        // form called no terrain operation.
        EXPECT_EQ(log.calls, std::vector<std::string>{"applyFractal"});
        // The window manager was given only a pointer to the frame, so the frame is taken out
        // before its owner goes at the end of the scope.
        wm->removeWindow(fractal->frame());
    }
    // The makers outlive a single test, so all three kinds are cleared here and later tests start
    // without them.
    setEditorWindowMakers({});
    setWorldWindowMakers({});
    setEditorMenuMaker(nullptr);
    // Without a maker the tool bar itself is null, while the other makers still return an object
    // whose frame() or window() is null.
    EXPECT_EQ(makeTerrainToolBar(&terrain), nullptr);
    EXPECT_EQ(makeFractalWindow(&terrain)->frame(), nullptr);
    EXPECT_EQ(makeDetailNoiseWindow()->frame(), nullptr);
    EXPECT_EQ(makeEditorMenu()->window(), nullptr);
}
