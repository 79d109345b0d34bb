// The terrain-set editor over recording services and forms: its dialog modes, loading, creating
// and saving sets, the parameter windows' apply with the loader's ranges, the rebuild buttons and
// the detail-noise type table.
#include "TerrainEditorFakes.h"

#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"

#include <algorithm>
#include <fstream>

using namespace terraintest;

namespace {

// Tests build expected captions from the message database through this, so they hold whatever
// wording a message id has there.
std::string text(int id)
{
    return GlobalMessageDatabase::toAscii(GlobalMessageDatabase::instance()->getMessage(id));
}

// Searching backwards from position 0 can match only at the start of a line, so a prefix that
// turns up later in a line is not counted.
std::size_t countStarting(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Both helpers go through the handlers that the list and the name dialog call, so a test meets the
// same mode checks as a person at the screen. They discard the printed lines; a test that needs
// the output calls lines itself.
class EditorTerrainTest : public TerrainEditorTest {
  protected:
    // Loads the set of that name through the load list.
    void load(const std::string& name)
    {
        // The list has to be opened first: that sets mode 1, and in mode 0 a chosen row is
        // ignored. Rows carry the file name with its extension, while the loaded set's name is
        // without it.
        lines([&] {
            editor->chooseTerrainSetToLoad();
            editor->onTerrainSetChosen(row(name + ".qbt"));
        });
    }
    void enterName(const std::string& name)
    {
        // What the name does depends on the mode at this moment: in mode 5 it makes a new set, in
        // mode 4 it saves the current set under that name, and in mode 0 it is dropped.
        lines([&] { editor->onNameEntered(hudtest::bytePairs(name)); });
    }
};

TEST_F(EditorTerrainTest, StartsWithTheWindowsRegisteredAndHiddenAndNoDebugEntityWithoutAWorld)
{
    EXPECT_EQ(record.debugEntities, 0);
    EXPECT_EQ(editor->mode(), 0);
    EXPECT_EQ(editor->currentTerrain(), nullptr);
    // The three windows have different classes; the casts give the list one element type and make
    // the pointers comparable with the recorded ones.
    for (Frost::Window* w : {static_cast<Frost::Window*>(bar), static_cast<Frost::Window*>(editor->listBox()),
                             static_cast<Frost::Window*>(editor->nameDialog())})
        EXPECT_NE(std::find(record.added.begin(), record.added.end(), w), record.added.end());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(listShown());
    ASSERT_NE(editor->detailNoiseEditor(), nullptr);
}

TEST_F(EditorTerrainTest, ListRowsCountOnlyWhileLoadingOrDeleting)
{
    writeSet("alpha");
    struct Case {
        int mode;
        bool acts;
    };
    // Mode 1 is loading, 2 deleting, 4 save-as and 5 a new set; 0 means nothing is pending.
    // Deleting comes last because it removes the alpha file, which the cases before it need as a
    // row.
    for (const Case c : {Case{0, false}, Case{4, false}, Case{5, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.mode);
        lines([&] {
            editor->chooseTerrainSetToLoad(); // lists the files and shows the list
            if (c.mode == 0)
                editor->onNameEntered(hudtest::bytePairs("x")); // no dialog pending: mode stays 1
            if (c.mode == 4)
                editor->saveAs();
            if (c.mode == 5)
                editor->newTerrainSet();
            if (c.mode == 2)
                editor->chooseTerrainSetToDelete();
        });
        if (c.mode == 0) {
            // A finished save-as leaves mode 0.
            lines([&] {
                // Hiding the name dialog ends the pending save-as and brings the mode to 0. The
                // list is then shown directly, since opening it through chooseTerrainSetToLoad
                // would set mode 1 again.
                editor->saveAs();
                editor->hideNameDialog();
                editor->listBox()->show();
            });
        }
        // Without this check a wrong set-up would test the row in another mode and could still
        // pass.
        ASSERT_EQ(editor->mode(), c.mode);
        lines([&] { editor->onTerrainSetChosen(row("alpha.qbt")); });
        // A row that acts closes the list and an ignored one leaves it open, so the list's
        // visibility tells the two apart.
        EXPECT_EQ(listShown(), !c.acts);
        if (c.mode == 2) {
            EXPECT_FALSE(std::filesystem::exists(DataDirectory::makeTerrainFileName("alpha")));
        }
        lines([&] { editor->hideAll(); });
    }
}

TEST_F(EditorTerrainTest, TheCloseButtonClosesTheListAndTheUncaptionedCancelDoesNothing)
{
    lines([&] { editor->chooseTerrainSetToDelete(); });
    ASSERT_TRUE(listShown());
    // The list has two signals that could be taken for closing. This one must leave it open; the
    // close button reports through reloadClicked, emitted below.
    editor->listBox()->cancelClicked.emit();
    EXPECT_TRUE(listShown());
    lines([&] { editor->listBox()->reloadClicked.emit(); });
    EXPECT_FALSE(listShown());
}

TEST_F(EditorTerrainTest, LoadingASetTitlesTheToolBarAndAFailedLoadKeepsTheOldTitle)
{
    writeSet("ridge");
    writeSet("broken", true);
    load("ridge");
    ASSERT_NE(editor->currentTerrain(), nullptr);
    EXPECT_EQ(editor->currentTerrain()->getName(), "ridge");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(listShown());
    EXPECT_EQ(title(), text(1411) + "ridge");

    // The failed load leaves no current set, yet the tool bar returns with the earlier name in its
    // title. The title is therefore no sign that a set is loaded; only currentTerrain tells.
    lines([&] { editor->hideAll(); });
    load("broken");
    EXPECT_EQ(editor->currentTerrain(), nullptr);
    EXPECT_EQ(editor->mode(), 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(title(), text(1411) + "ridge");
}

TEST_F(EditorTerrainTest, NewSetNamesOutsideTheNameRuleAreRefusedWhileTheDialogStillCloses)
{
    struct Case {
        std::string name;
        bool made;
    };
    // The refused names are too long, lead out of the folder, or are empty; a space inside a name
    // is allowed. The good name comes last because a refusal is recognised by there being no
    // current set, which would prove nothing once one had been made.
    for (const Case& c :
         {Case{std::string(100, 'a'), false}, Case{"../up", false}, Case{"", false}, Case{"bowl two", true}}) {
        SCOPED_TRACE(c.name);
        lines([&] { editor->newTerrainSet(); });
        ASSERT_EQ(editor->mode(), 5);
        ASSERT_TRUE(hudtest::isShown(*editor->nameDialog()));
        enterName(c.name);
        EXPECT_FALSE(hudtest::isShown(*editor->nameDialog()));
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(editor->currentTerrain() != nullptr, c.made);
        if (c.made) {
            EXPECT_EQ(editor->currentTerrain()->getName(), c.name);
        }
    }
    // Entering a name for a new set leaves mode 5 in place, unlike save-as, which goes back to 0.
    EXPECT_EQ(editor->mode(), 5);
}

TEST_F(EditorTerrainTest, SaveAsDisablesTheToolBarUntilANameOrCancelComes)
{
    enterName("x"); // mode 0: nothing
    lines([&] { editor->newTerrainSet(); });
    enterName("first");

    lines([&] { editor->saveAs(); });
    EXPECT_EQ(editor->mode(), 4);
    EXPECT_FALSE(bar->isEnabled());
    // Cancelling and entering a name must both enable the tool bar again, or the editor would stay
    // locked after the dialog closed.
    lines([&] { editor->nameDialog()->cancelled.emit(); });
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(editor->mode(), 0);

    lines([&] { editor->saveAs(); });
    enterName("second");
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(editor->mode(), 0);
    // Save-as renames the current set as well as writing the file, so later saves go to the new
    // name.
    EXPECT_EQ(editor->currentTerrain()->getName(), "second");
    EXPECT_TRUE(std::filesystem::exists(DataDirectory::makeTerrainFileName("second")));
}

TEST_F(EditorTerrainTest, ACancelledListKeepsTheLoadedSetForApplyRebuildAndSave)
{
    writeSet("ridge");
    writeSet("bowl");
    load("ridge");
    // The address is kept to show that the very same set object survives, not an equal one read
    // again from the file.
    TerrainStruct* before = editor->currentTerrain();
    ASSERT_NE(before, nullptr);
    // Two ways of leaving the list are tried in a row: closing it without a choice, and deleting a
    // different set. Neither may drop the loaded one.
    lines([&] {
        editor->chooseTerrainSetToLoad();
        editor->hideListBox();
        editor->chooseTerrainSetToDelete();
        editor->onTerrainSetChosen(row("bowl.qbt"));
    });
    ASSERT_EQ(editor->currentTerrain(), before);
    forms().erosion->typed = [](ErosionStruct& e) { e.num_passes = 20; };
    lines([&] {
        editor->openErosion();
        editor->applyErosion();
        editor->rebuildContour();
        editor->save();
    });
    EXPECT_EQ(editor->currentTerrain()->getErosion().num_passes, 20);
    EXPECT_EQ(record.rebuilds.calls, std::vector<std::string>{"contour ridge"});
    TerrainStruct saved;
    // Reading the file back shows that the applied 20 passes reached the disk and not just the set
    // in memory.
    ASSERT_TRUE(readTerrainFile(DataDirectory::makeTerrainFileName("ridge"), saved));
    EXPECT_EQ(saved.getErosion().num_passes, 20);
}

TEST_F(EditorTerrainTest, ParameterWindowsWithoutASetOpenUnfilledAndTheirOkDoesNothing)
{
    lines([&] { editor->openErosion(); });
    EXPECT_TRUE(forms().erosion->visible);
    EXPECT_EQ(forms().erosion->fills, 0);
    // An accepted OK closes its window, so the window staying open after this one shows that
    // nothing was applied.
    forms().erosion->typed = [](ErosionStruct& e) { e.num_passes = 3; };
    lines([&] { editor->applyErosion(); });
    EXPECT_TRUE(forms().erosion->visible);
}

TEST_F(EditorTerrainTest, OutOfRangeWindowValuesLeaveTheSetUnchangedAndTheWindowOpen)
{
    lines([&] { editor->newTerrainSet(); });
    enterName("ranges");
    TerrainStruct& set = *editor->currentTerrain();
    // These are taken before any window is applied, to compare with after all the refusals.
    const int passes = set.getErosion().num_passes;
    const float fade = set.getFractal().heightfield_fade_end;
    struct Case {
        const char* field;
        std::function<void()> act;
        std::function<bool()> open;
    };
    const std::vector<Case> cases = {
        {"erosion passes",
         [&] {
             // The soil value is typed together with a pass count one above the limit. It must
             // keep its default afterwards, which shows that one bad value refuses the whole
             // window and not just its own field.
             forms().erosion->typed = [](ErosionStruct& e) {
                 e.num_passes = kMaxErosionPasses + 1;
                 e.soil_transport = 1.0f;
             };
             editor->openErosion();
             editor->applyErosion();
         },
         [] { return forms().erosion->visible; }},
        {"erosion path length",
         [&] {
             forms().erosion->typed = [](ErosionStruct& e) { e.erosion_path_length = kMaxErosionPathLength * 2; };
             editor->openErosion();
             editor->applyErosion();
         },
         [] { return forms().erosion->visible; }},
        {"fractal value",
         [&] {
             // The text reads as infinity, so this case covers a value that is not finite, not one
             // slightly past a limit.
             forms().fractal->typed = [](FractalStruct& f) { f.heightfield_fade_end = std::stof("inf"); };
             editor->openFractal();
             editor->applyFractal();
         },
         [] { return forms().fractal->visible; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::vector<std::string> out = lines(c.act);
        // Each refusal prints exactly one line, and that line names the offending field.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_NE(out[0].find(c.field), std::string::npos) << out[0];
        EXPECT_TRUE(c.open());
    }
    EXPECT_EQ(set.getErosion().num_passes, passes);
    EXPECT_EQ(set.getErosion().soil_transport, ErosionStruct().soil_transport);
    EXPECT_EQ(set.getFractal().heightfield_fade_end, fade);

    // The counterpart with a value in range: it reaches the set and the window closes.
    forms().mesh->typed = [](MeshStruct& m) { m.snow = 0.7f; };
    lines([&] {
        editor->openMesh();
        editor->applyMesh();
    });
    EXPECT_FALSE(forms().mesh->visible);
    EXPECT_FLOAT_EQ(set.getMesh().snow, 0.7f);
}

TEST_F(EditorTerrainTest, DetailNoisesButtonDumpsEveryNoiseAndAppliesOnlyTheChangedOnes)
{
    lines([&] { editor->newTerrainSet(); });
    enterName("noisy");
    TerrainStruct& set = *editor->currentTerrain();
    lines([&] {
        for (int i = 0; i < 3; ++i)
            set.addDefaultDetailNoise();
    });
    // A newly added noise is already marked as pending. Clearing the marks of the first and third
    // leaves the middle one, and its position of 77 identifies it in the recorded rebuild.
    set.getDetailNoise(0).apply_pending = 0;
    set.getDetailNoise(2).apply_pending = 0;
    set.getDetailNoise(1).posx = 77.0f;

    const std::vector<std::string> out = lines([&] { editor->applyDetailNoises(); });
    EXPECT_EQ(countStarting(out, " DETAIL NOISE STRUCT: "), 66u);
    EXPECT_EQ(out[0], " DETAIL NOISE STRUCT: detail_noise_id 0");
    EXPECT_EQ(out[21], " DETAIL NOISE STRUCT: smooth 3");
    ASSERT_EQ(record.rebuilds.noises.size(), 1u);
    EXPECT_EQ(record.rebuilds.noises[0].posx, 77.0f);
    // Applying clears the mark, which is why the second press below prints all 66 lines again but
    // rebuilds nothing.
    EXPECT_EQ(set.getDetailNoise(1).apply_pending, 0);

    // Nothing changed any more: printed again, nothing applied.
    record.rebuilds.calls.clear();
    const std::vector<std::string> again = lines([&] { editor->applyDetailNoises(); });
    EXPECT_EQ(countStarting(again, " DETAIL NOISE STRUCT: "), 66u);
    EXPECT_TRUE(record.rebuilds.calls.empty());
}

TEST_F(EditorTerrainTest, RebuildButtonsNeedASetAndATerrainAndWriteNoCache)
{
    // With no set the buttons do nothing; the next step has a set but no terrain, and that is
    // refused too.
    lines([&] {
        editor->rebuildContour();
        editor->buildHeightFieldCache();
    });
    EXPECT_TRUE(record.rebuilds.calls.empty());
    lines([&] { editor->newTerrainSet(); });
    enterName("test7");
    record.haveTerrain = false;
    lines([&] { editor->rebuildPostProcess(); });
    EXPECT_TRUE(record.rebuilds.calls.empty());
    record.haveTerrain = true;
    // Four buttons are pressed but three rebuilds are expected: the collision button adds no call.
    lines([&] {
        editor->rebuildContour();
        editor->rebuildPostProcess();
        editor->buildHeightFieldCache();
        editor->buildCollisionCache();
    });
    // "Global B." rebuilds the live terrain only: the game's cache is the saved set's.
    EXPECT_EQ(record.rebuilds.calls, (std::vector<std::string>{"contour test7", "filter test7", "generate test7"}));
    EXPECT_FALSE(std::filesystem::exists(media + "cache/test7.hf"));
}

// What Save leaves as the set's height-field cache after each way of getting there: the live
// field only when it is the full generation of exactly the saved parameters, else no cache (the
// game then generates it from the saved set). A rebuild that is not saved leaves the cache alone.
TEST_F(EditorTerrainTest, SaveLeavesAHeightFieldCacheThatMatchesTheSavedSetOrNone)
{
    lines([&] { editor->newTerrainSet(); });
    enterName("cached");
    const std::string cache = media + "cache/cached.hf";
    // A missing file gets a text of its own, so it cannot be mistaken for an existing but empty
    // one.
    const auto cacheText = [&] {
        if (!std::filesystem::exists(cache))
            return std::string("(none)");
        std::ifstream in(cache);
        std::string text;
        std::getline(in, text);
        return text;
    };
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // editor runs.
    std::ofstream(cache) << "old field";
    lines([&] { editor->buildHeightFieldCache(); });
    EXPECT_EQ(cacheText(), "old field") << "an unsaved rebuild leaves the game's cache as it was";

    std::vector<std::string> out = lines([&] { editor->save(); });
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "WRITE");
    EXPECT_TRUE(std::filesystem::exists(kDetailNoiseTypesFile));
    EXPECT_TRUE(std::filesystem::exists(DataDirectory::makeTerrainFileName("cached")));
    EXPECT_EQ(cacheText(), "field 7") << "the rebuilt field of the saved parameters";

    struct Case {
        const char* between; // what happens between "Global B." and Save
        std::function<void()> act;
        const char* cache; // the cache after Save
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, "field 7"},
        {"a parameter changed", [&] { editor->currentTerrain()->fractal.H += 0.1; }, "(none)"},
        {"a parameter changed and changed back",
         [&] {
             // The cache is kept because the parameters are compared by value, not by whether they
             // were touched. A step of 0.5 has an exact binary form, so adding and subtracting it
             // can restore H exactly, where a step like 0.1 could leave a rounding difference.
             editor->currentTerrain()->fractal.H += 0.5;
             editor->currentTerrain()->fractal.H -= 0.5;
         },
         "field 7"},
        {"a detail noise added", [&] { editor->currentTerrain()->addDefaultDetailNoise(); }, "(none)"},
        {"Contour B.", [&] { editor->rebuildContour(); }, "(none)"},
        {"PostProc B.", [&] { editor->rebuildPostProcess(); }, "(none)"},
        {"the field changed elsewhere (another world loaded)", [&] { record.rebuilds.stamp = 8; }, "(none)"},
        {"the cache cannot be written", [&] { record.rebuilds.writes = false; }, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        // Starting from a stale file makes both outcomes visible: "field 7" means Save replaced it
        // and "(none)" means Save removed it.
        std::ofstream(cache) << "stale field";
        // Earlier cases change these two, so they are set again each time. Changes to the set
        // itself pile up, which does no harm because every case begins with a full rebuild from
        // the parameters as they then are.
        record.rebuilds.writes = true;
        record.rebuilds.stamp = 7;
        lines([&] { editor->buildHeightFieldCache(); });
        lines(c.act);
        lines([&] { editor->save(); });
        EXPECT_EQ(cacheText(), c.cache);
    }

    // Save As writes the field as the new name's cache; the old name's cache stays as it was.
    record.rebuilds.writes = true;
    record.rebuilds.stamp = 7;
    // The last case left no cache, so the old name gets one again; otherwise there would be
    // nothing to show that save-as leaves it alone.
    std::ofstream(cache) << "old field";
    lines([&] {
        editor->buildHeightFieldCache();
        editor->saveAs();
    });
    enterName("copied");
    EXPECT_TRUE(std::filesystem::exists(media + "cache/copied.hf"));
    EXPECT_EQ(cacheText(), "old field");
}

TEST_F(EditorTerrainTest, TypeTableKeepsTheFirstEntryOfANameAndListsNamesInOrder)
{
    DetailNoiseStruct first, second;
    first.octaves = 2.0f;
    second.octaves = 9.0f;
    lines([&] {
        // The second "ridges" comes with 9 octaves and must be ignored, so the lookup gives 2.
        // "bumps" is added after "ridges" but listed first, as names are sorted and not kept in
        // order of arrival.
        editor->addDetailNoiseType("ridges", first);
        editor->addDetailNoiseType("bumps", second);
        editor->addDetailNoiseType("ridges", second);
    });
    EXPECT_EQ(editor->getDetailNoiseTypeNames(), (std::vector<std::string>{"bumps", "ridges"}));
    EXPECT_EQ(editor->getDetailNoiseType("ridges").octaves, 2.0f);
}

TEST_F(EditorTerrainTest, RemoveWindowsTakesEveryWindowOffTheManager)
{
    lines([&] {
        editor->hideAll();
        editor->removeWindows();
    });
    // The editor still hands out its windows after their removal; only their registration with the
    // manager has ended.
    for (Frost::Window* w : {static_cast<Frost::Window*>(bar), static_cast<Frost::Window*>(editor->listBox()),
                             static_cast<Frost::Window*>(editor->nameDialog())})
        EXPECT_FALSE(hudtest::isRegistered(w));
}

} // namespace
