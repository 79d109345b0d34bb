// The outfit editor over a fake posable rider: opening for the setup record's rider, a pending
// new player or a question for a name; the name rule; the rider type deciding which categories
// follow others; the chains that reset a dependent category; the board bars; leaving with Ok
// (files written) or Cancel; the rider list's select and delete; riders that cannot be made or
// read; the progress report; and the windows the editor leaves behind.
#include "../ui/menus/MenuTestSupport.h"

#include "OutfitEditorSupport.h"
#include "support/FakeCatalogue.h"
#include "support/LogCapture.h"

#include "editor/EditorMeshConfig.h"
#include "mesh/MeshServices.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"
#include "ui/menus/MeshConfigHUD.h"
#include "ui/menus/MeshConfigTopHUD.h"
#include "ui/screens/Riderstats_overallHUD.h"

#include <filesystem>
#include <fstream>

using namespace Frost;
using namespace hudtest;
using namespace menutest;
using qbtest::FakeCatalogue;

namespace {

using MCM = MeshConfigManager;

// Adds a fake figure and an editor to the menu fixture, whose riders, dir and wm the tests use as
// well. Handlers such as onHeadChanged are called directly, as the widgets' signals would, so no
// mouse input is needed.
class OutfitEditorTest : public MenuTest {
  protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        resetMeshServices();
        // haveEntity is read at every lookup and not once at setup, so a test can take the figure
        // away halfway through.
        meshServices().findEntity = [this](const std::string& name) -> AbstractEntity* {
            return name == "cconfig0" && haveEntity ? entity.get() : nullptr;
        };
        riders.initDependencyRules(MCM::RulesRider);
        // The setup record is shared and outlives a test; a name left in it would make open() look
        // for that rider instead of asking for a name.
        theSetupData().meshConfigName.clear();
        // Items are numbered category * 10 plus 0 to 3. Head is category 9, so its items are 90 to
        // 93, and the boxes show item 93 as "9.3".
        for (int g : {MCM::Head, MCM::Jacket, MCM::Jacketdep, MCM::Pants, MCM::Backbag, MCM::Binding, MCM::Board,
                      MCM::Glasses, MCM::Glassesdep, MCM::BootGlove})
            entity->group(g, {g * 10, g * 10 + 1, g * 10 + 2, g * 10 + 3});
        // Whatever is chosen, a dependent category allows exactly its second item.
        for (int g : {MCM::Jacketdep, MCM::Glasses, MCM::Glassesdep, MCM::BootGlove})
            for (auto& row : entity->m_Deps)
                row[g * 10 + 1] = 1;
        // Built once the services, the rules and the figure's groups are in place, so that the
        // editor finds them from the start.
        editor = outfittest::builtEditor();
    }
    void TearDown() override
    {
        // The editor must go while the base fixture's window manager is still up, because its
        // windows are unregistered along with it.
        editor.reset();
        resetMeshServices();
        MenuTest::TearDown();
    }
    // Runs f with standard output captured and returns the lines, so a test can either check what
    // was printed or just keep it out of the report.
    std::vector<std::string> quietly(const std::function<void()>& f)
    {
        StdoutLines out;
        f();
        return out.take();
    }
    // A rider of that name as the name dialog makes it.
    void newRider(const std::string& name)
    {
        quietly([&] { editor->onNameEntered(bytePairs(name)); });
    }
    // Reads the item text the box shows, turned from the GUI's encoding into plain ASCII for
    // comparison.
    std::string caption(const char* category)
    {
        return GlobalMessageDatabase::toAscii(editor->spinBox(category)->captionLabel().text());
    }
    std::string riderHeadline() { return GlobalMessageDatabase::toAscii(hud().pRiderName_->text()); }
    MeshConfigHUD& hud() { return *editor->configHud(); }
    // Gives "-" when there is no current rider, so it can be compared at any time; selected()
    // below has no such check and needs a rider to exist.
    std::string currentName() { return riders.getCurrentConfig() ? riders.getCurrentConfig()->GetName() : "-"; }
    int selected(int c) { return riders.getCurrentConfig()->GetSelected(c); }

    RefPtr<FakeCatalogue> entity{new FakeCatalogue};
    bool haveEntity = true;
    std::unique_ptr<EditorMeshConfig> editor;
};

TEST_F(OutfitEditorTest, BuildRegistersEveryWindowHiddenAndTheEditorTakesThemAlong)
{
    // The addresses are collected before the editor is destroyed. After the reset they serve just
    // as keys for isTopLevel and must not be dereferenced.
    const std::vector<const FrameWindow*> windows = {editor->configHud(), editor->toolBar(), editor->nameDialog(),
                                                     editor->configList(), editor->spareList()};
    for (const FrameWindow* w : windows) {
        EXPECT_TRUE(isRegistered(w));
        EXPECT_FALSE(isShown(*w));
    }
    // Just below the tool bar (66 high) instead of the screen's top.
    EXPECT_EQ(hud().position().y, 69.0f);
    // The tool bar's height of 66 plus a gap of 3 gives 69.
    EXPECT_EQ(editor->windowRowY(), 69.0f);
    EXPECT_EQ(editor->toolBar()->pDropDownBox_->choices().size(), 2u);
    editor.reset();
    for (const FrameWindow* w : windows)
        EXPECT_FALSE(wm->isTopLevel(w));
}

TEST_F(OutfitEditorTest, OpenWithoutARiderOrPendingNameAsksForANameBesideTheWindow)
{
    quietly([&] { editor->open(); });
    NewDialog& dialog = *editor->nameDialog();
    EXPECT_TRUE(isShown(dialog));
    // The dialog's right edge ends 3 pixels left of the configurator, with the tops level.
    EXPECT_EQ(dialog.position().x, hud().position().x - dialog.size().x - 3.0f);
    EXPECT_EQ(dialog.position().y, hud().position().y);
    EXPECT_TRUE(isShown(hud()));
    EXPECT_TRUE(isShown(*editor->toolBar()));
    // Hidden with the other windows at build, the drop-down box comes back with its tool bar;
    // only its pop-up stays closed.
    EXPECT_TRUE(editor->toolBar()->pDropDownBox_->isVisible());
    EXPECT_FALSE(isShown(editor->toolBar()->pDropDownBox_->popup()));
    EXPECT_EQ(riders.getCurrentIndex(), -1) << "no rider made up from the figure's name";
}

TEST_F(OutfitEditorTest, OpenCreatesThePendingNewPlayerOrLoadsTheRecordsRider)
{
    // Two letters are fewer than the name dialog accepts; a pending name is taken as it stands,
    // without that rule.
    riders.setPendingRiderName("ab");
    quietly([&] { editor->open(); });
    EXPECT_EQ(currentName(), "ab");
    EXPECT_EQ(riderHeadline(), "Rider: ab");
    EXPECT_FALSE(isShown(*editor->nameDialog()));
    EXPECT_TRUE(isShown(hud()));

    // A saved rider named in the setup record comes first.
    newRider("Saved");
    // The rider must exist as a file, since the record holds a name and not the rider itself.
    ASSERT_EQ(riders.saveCurrentConfig(), 1);
    theSetupData().meshConfigName = "Saved";
    // Switching to the alien first makes the type check below meaningful: opening the record's
    // rider has to put the type back to kRider.
    editor->setRiderType(EditorMeshConfig::kAlien);
    quietly([&] { editor->open(); });
    EXPECT_EQ(currentName(), "Saved");
    EXPECT_EQ(editor->riderType(), EditorMeshConfig::kRider);
    // Editor and manager must share one object; a copy in the editor would miss changes made
    // through the manager.
    EXPECT_EQ(editor->currentConfig(), riders.getCurrentConfig().get());
}

TEST_F(OutfitEditorTest, ANewNameHasThreeToTwelveCharactersThatMakeAFileName)
{
    // Two and thirteen characters fall just outside the limits, three and twelve just inside.
    // "..ab" and "a/bc" have a valid length and are refused for their characters alone.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"ab", false}, {"abcdefghijklm", false}, {"..ab", false}, {"a/bc", false},
                 {"abc", true}, {"abcdefghijkl", true}};
    for (const auto& c : cases) {
        // An accepted name closes the dialog, so it is opened anew for each case.
        quietly([&] { editor->showNameDialog(); });
        newRider(c.name);
        // A refused name must neither become the current rider nor close the dialog, which leaves
        // the user free to correct it.
        EXPECT_EQ(currentName() == c.name, c.accepted) << c.name;
        EXPECT_EQ(isShown(*editor->nameDialog()), !c.accepted) << c.name;
    }
}

TEST_F(OutfitEditorTest, TheRiderTypeDecidesWhichCategoriesFollowOthers)
{
    newRider("ace");
    // A dependent box offers the one allowed item (maximum 0); the others their unlock range.
    const char* const watched[] = {"Glasses", "Glassesdep", "BootGlove", "Jacketdep"};
    // Type 1 is the alien, where Glasses, Glassesdep and BootGlove depend on another category;
    // type 0 is the rider, where Glassesdep and Jacketdep do. The flags stand in the order of
    // watched.
    const struct {
        int value;
        bool dependent[4];
    } cases[] = {{1, {true, true, true, false}}, {0, {false, true, false, true}}};
    for (const auto& c : cases) {
        // Changing the type rebuilds the figure's choices but must keep the rider's name.
        quietly([&] { editor->onCategoryChanged(c.value); });
        EXPECT_EQ(editor->riderType(), c.value);
        EXPECT_EQ(editor->spinBox("Category")->current(), c.value);
        EXPECT_EQ(currentName(), "ace");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(editor->spinBox(watched[i])->maximumIndex(), c.dependent[i] ? 0 : 1)
                << c.value << " " << watched[i];
    }
    // The tool bar's choices set the box as its arrows would.
    quietly([&] { editor->onAlienChosen(); });
    EXPECT_EQ(editor->riderType(), EditorMeshConfig::kAlien);
    EXPECT_EQ(editor->spinBox("Category")->current(), 1);
}

TEST_F(OutfitEditorTest, AHeadResetsTheCategoriesThatFollowItToTheirFirstAllowedItem)
{
    newRider("ace");
    // The rider: only the glass retainers follow the head.
    quietly([&] { editor->onGlassesChanged(2); });
    // The glasses were put on item 2 beforehand. For the rider they do not follow the head, so
    // they stay at "7.2" while Glassesdep jumps to its one allowed item, 81.
    quietly([&] { editor->onHeadChanged(3); });
    EXPECT_EQ(caption("Head"), "9.3");
    EXPECT_EQ(caption("Glasses"), "7.2");
    EXPECT_EQ(caption("Glassesdep"), "8.1");
    EXPECT_EQ(entity->current[MCM::Glassesdep], 81);
    // The selection counts within the allowed list and not within the group: item 81 is second in
    // its group but first, index 0, in a list that holds nothing else.
    EXPECT_EQ(selected(MCM::Glassesdep), 0) << "first of the allowed list";

    // The alien: the glasses too.
    quietly([&] { editor->onCategoryChanged(1); });
    // For the alien the reset runs on down the chain: the head moves Glasses from 72 to 71, and
    // Glassesdep again ends on 81.
    quietly([&] { editor->onHeadChanged(2); });
    EXPECT_EQ(caption("Glasses"), "7.1");
    EXPECT_EQ(caption("Glassesdep"), "8.1");
    EXPECT_EQ(entity->current[MCM::Glasses], 71);
    EXPECT_EQ(entity->current[MCM::Head], 92);
}

TEST_F(OutfitEditorTest, ABoardShowsItsHandlingAndSpeedBarsForTheRider)
{
    newRider("ace");
    // The value 42 is a marker: a board change sets bars 1 and 2, and bar 0 must still read 42
    // afterwards.
    hud().setBarValue(42.0f);
    std::vector<std::string> lines = quietly([&] { editor->onBoardChanged(0); });
    EXPECT_NE(std::find(lines.begin(), lines.end(), "WHAT IST THIS VALUE 0"), lines.end());
    EXPECT_FLOAT_EQ(hud().pStatBar_[1]->value, 20.0f);
    EXPECT_FLOAT_EQ(hud().pStatBar_[2]->value, 20.0f);
    EXPECT_FLOAT_EQ(hud().pStatBar_[0]->value, 42.0f);
    quietly([&] { editor->onBoardChanged(3); }); // handling 0.6, speed 0.7
    EXPECT_FLOAT_EQ(hud().pStatBar_[1]->value, 38.0f);
    EXPECT_FLOAT_EQ(hud().pStatBar_[2]->value, 56.0f);
    // Board is category 1, so its item 3 is number 13 on the figure.
    EXPECT_EQ(entity->current[MCM::Board], 13);
}

TEST_F(OutfitEditorTest, OkSavesTheRiderAndNamesItInTheSetupRecordTheAlienLeavesWithout)
{
    newRider("Testrider");
    quietly([&] { editor->onJacketChanged(1); });
    {
        // The setup file is written under a relative name, so the working folder is moved to the
        // test's own for the call; otherwise the file would land wherever the tests were started.
        InFolder here(dir.path());
        quietly([&] { editor->onOk(); });
    }
    // Leaving the editor is queued as a command, so the menu's entry count changes after this call
    // and not inside onOk.
    applyCommands();
    EXPECT_EQ(entries("MainMenu"), 1);
    EXPECT_FALSE(isShown(hud()));
    EXPECT_TRUE(std::filesystem::exists(riderFolder() + "Testrider.cfg"));
    EXPECT_EQ(theSetupData().meshConfigName, "Testrider");
    // Reading into a fresh record proves that the name reached the file; theSetupData() alone
    // would show just the copy in memory.
    setupdata record;
    {
        InFolder here(dir.path());
        StdoutLines quiet;
        ASSERT_TRUE(loadSetupData(record, EditorMeshConfig::kSetupFile, true));
    }
    EXPECT_EQ(record.meshConfigName, "Testrider");
    // A finished save must leave no temporary file beside the rider.
    for (const auto& entry : std::filesystem::directory_iterator(riderFolder()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    // The alien and Cancel leave without writing anything.
    newRider("Other");
    quietly([&] { editor->onCategoryChanged(1); });
    // No folder change is needed here, because Ok writes nothing while the alien is shown.
    quietly([&] { editor->onOk(); });
    applyCommands();
    quietly([&] { editor->onCancel(); });
    applyCommands();
    // One entry from the first Ok, one from the alien's Ok and one from Cancel make three.
    EXPECT_EQ(entries("MainMenu"), 3);
    EXPECT_FALSE(std::filesystem::exists(riderFolder() + "Other.cfg"));
    EXPECT_EQ(theSetupData().meshConfigName, "Testrider");
}

TEST_F(OutfitEditorTest, DeletingRemovesOnlyTheChosenListedFile)
{
    // Second is made last and so is the current rider when the deletion starts.
    for (const char* name : {"First", "Second"}) {
        newRider(name);
        ASSERT_EQ(riders.saveCurrentConfig(), 1);
    }
    // A file without the rider ending must neither appear in the list, which counts two rows, nor
    // be touched by the deletion.
    std::ofstream(riderFolder() + "notes.txt") << "kept";
    quietly([&] { editor->showDeleteList(); });
    EXPECT_TRUE(editor->deleteMode());
    ASSERT_EQ(editor->configList()->itemCount(), 2);
    // The order of files in a folder is not fixed, so the row is found by its text.
    int first = GlobalMessageDatabase::toAscii(editor->configList()->getItem(0)) == "First.cfg" ? 0 : 1;
    // Select and delete share this handler; the list opened before it, here showDeleteList,
    // decides which of the two happens.
    quietly([&] { editor->onListItemChosen(first); });
    EXPECT_FALSE(std::filesystem::exists(riderFolder() + "First.cfg"));
    EXPECT_TRUE(std::filesystem::exists(riderFolder() + "Second.cfg"));
    EXPECT_TRUE(std::filesystem::exists(riderFolder() + "notes.txt"));
    EXPECT_EQ(currentName(), "Second") << "loaded riders stay";
    EXPECT_FALSE(isShown(*editor->configList()));
    EXPECT_TRUE(isShown(hud()));
}

TEST_F(OutfitEditorTest, ARiderThatCannotBeMadeOrReadLeavesTheShownOne)
{
    newRider("Shown");
    ASSERT_EQ(riders.saveCurrentConfig(), 1);
    std::ofstream(riderFolder() + "Broken.cfg", std::ios::binary) << "not a rider";
    quietly([&] { editor->showSelectList(); });
    EXPECT_FALSE(editor->deleteMode());
    // Stays -1 if no row matches, and the assertion after the loop then stops the test before a
    // bad index is passed on.
    int broken = -1;
    for (int i = 0; i < editor->configList()->itemCount(); ++i)
        if (GlobalMessageDatabase::toAscii(editor->configList()->getItem(i)) == "Broken.cfg")
            broken = i;
    ASSERT_NE(broken, -1);
    // The capture starts after the setup steps and lasts to the end of the test, so both messages
    // checked below are found in the same log.
    qbtest::LogCapture log;
    quietly([&] { editor->onListItemChosen(broken); });
    EXPECT_EQ(editor->currentConfig()->GetName(), "Shown");
    EXPECT_EQ(riderHeadline(), "Rider: Shown");
    EXPECT_NE(log.text().find("does not load"), std::string::npos) << log.text();

    // Without the figure no rider can be made from it: the alien switch keeps the shown rider.
    haveEntity = false;
    // A type change makes the rider anew from the figure. With findEntity now returning null that
    // fails, and the editor has to keep the configuration it shows instead of dropping it.
    quietly([&] { editor->onCategoryChanged(1); });
    EXPECT_EQ(editor->currentConfig()->GetName(), "Shown");
    EXPECT_NE(log.text().find("the shown rider stays"), std::string::npos) << log.text();
}

TEST_F(OutfitEditorTest, TheProgressReportReplacesTheWindowAndItsButtonBringsItBack)
{
    // With no rider the current index is -1, and the report announces that as an error line
    // instead of reading a configuration.
    std::vector<std::string> lines = quietly([&] { editor->showProgress(); });
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Error Mesh Config Editor: Selected Mesh Config Index == -1"),
              lines.end());
    newRider("ace");
    quietly([&] { editor->showProgress(); });
    EXPECT_FALSE(isShown(hud()));
    // The report shows the manager's own configuration object and not a copy.
    EXPECT_EQ(editor->progressScreen()->configuration(), riders.getCurrentConfig().get());
    EXPECT_FALSE(editor->progressScreen()->buttonMode());
    quietly([&] { editor->onProgressBack(); });
    EXPECT_TRUE(isShown(hud()));
}

} // namespace
