// The rider configurator drawn in the generated skin over a sky backdrop, for a person to look
// at: the window with its tool bar (rider_configurator.png), the progress report that replaces
// it (rider_progress.png), the name dialog beside it (rider_newname.png) and the rider list
// (rider_select.png). Each is checked loosely to draw over its area.
#include "../ui/hud/HudTestSupport.h"
#include "../ui/menus/MenuPictures.h"

#include "OutfitEditorSupport.h"
#include "support/FakeCatalogue.h"
#include "support/TestSupport.h"

#include "editor/EditorMeshConfig.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshServices.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"
#include "ui/menus/MeshConfigHUD.h"
#include "ui/menus/MeshConfigTopHUD.h"
#include "ui/screens/Riderstats_overallHUD.h"

#include <filesystem>

using namespace Frost;
using namespace hudtest;
using qbtest::FakeCatalogue;

namespace {

// Member order matters: riders builds its path from dir and so must come after it, and editor
// comes last so that it would be destroyed first.
class OutfitPicturesTest : public guitest::SkinnedGuiTest {
  protected:
    void SetUp() override
    {
        guitest::SkinnedGuiTest::SetUp();
        clock.advance(10000);
        resetMeshServices();
        // The service gets a bare pointer while the fixture's RefPtr keeps the figure alive. The
        // lambda captures this, so TearDown must reset the services before the fixture goes.
        meshServices().findEntity = [this](const std::string& name) -> AbstractEntity* {
            return name == "cconfig0" ? entity.get() : nullptr;
        };
        // riders points into this folder, and the test saves a rider there later.
        std::filesystem::create_directories(dir.path() + "/userdata");
        riders.initCategories();
        riders.initDependencyRules(MeshConfigManager::RulesRider);
        const char* const names[] = {"Cap", "Goggles", "Strap", "Parka", "Skirt", "Cargo", "Mitts", "Pack", "Strap-in"};
        // Group g holds the items g * 10 to g * 10 + 2, so group 4 has 40, 41 and 42. There are
        // nine names for ten groups; g % 9 wraps, giving group 9 "Cap" and group 10 "Goggles".
        for (int g = 1; g <= 10; ++g) {
            entity->group(g, {g * 10, g * 10 + 1, g * 10 + 2});
            for (int i = 0; i < 3; ++i)
                entity->names[g][i] = std::string(names[g % 9]) + " " + std::to_string(i + 1);
            // Every rule row allows the first two items of the group, so a dependent category has
            // something to offer whatever is chosen elsewhere.
            for (auto& row : entity->m_Deps)
                row[g * 10] = row[g * 10 + 1] = 1;
        }
        editor = outfittest::builtEditor();
    }
    void TearDown() override
    {
        // The editor goes first, while the services and the GUI its windows are registered with
        // still exist.
        editor.reset();
        resetMeshServices();
        guitest::SkinnedGuiTest::TearDown();
    }
    int drawAndCount(const Rectangle& area) { return menupictures::drawAndCount(clock, area); }

    guitest::FakeClock clock;
    qbtest::TempDir dir;
    MeshConfigManager riders{dir.path() + "/userdata/"};
    RefPtr<FakeCatalogue> entity{new FakeCatalogue};
    std::unique_ptr<EditorMeshConfig> editor;
};

TEST_F(OutfitPicturesTest, TheConfiguratorItsDialogsAndTheProgressReportDraw)
{
    StdoutLines quiet;
    editor->open();
    EXPECT_GT(drawAndCount(editor->nameDialog()->rectangle()), 2000) << "the name dialog";
    guitest::saveScreenshot("rider_newname");

    // Entering a name creates the rider that the jacket and board changes then apply to.
    editor->onNameEntered(bytePairs("Testrider"));
    editor->onJacketChanged(1);
    editor->onBoardChanged(2);
    // Saving puts a file in the rider folder, which gives the rider list a row to draw further
    // down.
    ASSERT_EQ(riders.saveCurrentConfig(), 1);
    EXPECT_GT(drawAndCount(editor->configHud()->rectangle()), 20000) << "the configurator";
    EXPECT_GT(drawAndCount(editor->toolBar()->rectangle()), 5000) << "the tool bar";
    guitest::saveScreenshot("rider_configurator");

    editor->showSelectList();
    EXPECT_GT(drawAndCount(editor->configList()->rectangle()), 2000) << "the rider list";
    guitest::saveScreenshot("rider_select");
    // Closed before the next picture so that the list does not cover the progress report.
    editor->hideList();

    editor->showProgress();
    EXPECT_FALSE(isShown(*editor->configHud()));
    EXPECT_GT(drawAndCount(editor->progressScreen()->product()->window()->rectangle()), 5000) << "the report";
    guitest::saveScreenshot("rider_progress");
}

} // namespace
