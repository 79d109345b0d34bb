// The asset editor against the recording services and forest window, with the real modifier and
// list dialogs: its modes, adding a forest and a bonus by a drop, moving and deleting an asset,
// the two Cancels, and the scatter of the distribution window.
#include "WorldEditorSupport.h"

#include "data/WorldStruct.h"
#include "editor/EditorMessages.h"
#include "ui/dialogs/MasterModifierHUD.h"

using namespace worldtest;

namespace {

// These rows of the asset list are also the type numbers: an asset added through row 3 reports
// type 3. A change in the order of the types would have to be followed here.
constexpr int kBonusRow = 1;
constexpr int kForestRow = 3;
constexpr int kTotemRow = 6;
constexpr int kBonusAssetRow = 18;

// Each test begins with a world named "Alps" and the asset editor in its Started mode, with an
// empty service log.
class EditorAssetTest : public WorldEditorTest {
  protected:
    void SetUp() override
    {
        WorldEditorTest::SetUp();
        createWorld("Alps");
        asset = editor->assetEditor();
        ASSERT_NE(asset, nullptr);
        quiet([&] { editor->startAssetPlacement(); });
        // Taking the log also empties it, so the calls made while starting do not appear in a
        // test's first comparison.
        services.take();
    }
    // Runs the action and hands back what it printed. Calls must not be nested, because the test
    // library allows one capture of stdout at a time.
    template <class F> std::string quiet(F action)
    {
        ::testing::internal::CaptureStdout();
        action();
        return ::testing::internal::GetCapturedStdout();
    }
    // Hands the message straight to the editor, as if the shape tool had posted it. No pointer,
    // camera or guard takes part, so the position is exactly the one given.
    void drop(float x, float y, float z)
    {
        MsgEBS_MultiShapeDropped message(Point3D(x, y, z));
        quiet([&] { asset->onMessage(message); });
    }
    // Looked up at each call, so it follows the current world and does not keep a reference to an
    // older one.
    AssetObjectManager& assets() { return editor->getCurrentWorld()->assets; }

    EditorAsset* asset = nullptr;
};

} // namespace

TEST_F(EditorAssetTest, StartingTakesTheCurrentWorldsAssetsAndHoldsTheShape)
{
    EXPECT_EQ(asset->mode(), EditorAsset::Started);
    // The addresses are compared: the editor must work on the world's own asset list, not on a
    // copy, or added assets would be missing from the world.
    EXPECT_EQ(asset->assets(), &assets());
    EXPECT_EQ(asset->bonusItems(), services.outfits);
    EXPECT_TRUE(isShown(*asset->modifier()));
    asset->reset();
    EXPECT_EQ(asset->mode(), EditorAsset::Idle);
    EXPECT_EQ(asset->assets(), nullptr);
    // The whole log is compared, so a service call that was added, dropped or moved in reset would
    // show here.
    EXPECT_EQ(services.take(), (Log{"shape mode 3", "shape kind 0", "shape marker 0"}));
    // Idle: a drop changes nothing.
    drop(1, 2, 3);
    EXPECT_EQ(assets().getNumAssets(), 0);
}

TEST_F(EditorAssetTest, AForestIsAddedByOneDropWithTheFourForestValues)
{
    asset->chooseAssetToAdd();
    EXPECT_EQ(asset->mode(), EditorAsset::Adding);
    // When adding, the list has one row per asset type; when modifying or deleting, it has one per
    // placed asset. The same dialog and handler serve both uses.
    EXPECT_EQ(asset->assetList()->itemCount(), static_cast<int>(assets().getAssetTypes().size()));
    EXPECT_EQ(GlobalMessageDatabase::toAscii(asset->assetList()->getItem(kForestRow)), "Forest");
    asset->onAssetChosen(kForestRow);
    EXPECT_TRUE(windows.forest->visible);
    EXPECT_EQ(services.take(), Log{}) << "nothing placed before the forest's Ok";
    windows.forest->pressOk();
    // Placing starts with the window's Ok and not with the choice in the list, since a forest
    // needs its values first.
    EXPECT_EQ(services.take(), (Log{"shape mode 0"}));
    EXPECT_FALSE(windows.forest->visible);

    drop(100, 50, -200);
    ASSERT_EQ(assets().getNumAssets(), 1);
    const AssetObject& forest = assets().getAsset(0);
    EXPECT_EQ(forest.getType(), kForestRow);
    // The values are read from the window and stored with the asset unchanged, in the same order.
    EXPECT_EQ(forest.data().params, windows.forest->values);
    EXPECT_EQ(forest.getPosition().x, 100.0f);
    EXPECT_EQ(forest.getPosition().z, -200.0f);
    // An asset without an entity in the world has the name "NAN", so any other name means that one
    // was made.
    EXPECT_NE(forest.getEntityName(), "NAN") << "put into the world at once";
    EXPECT_EQ(asset->mode(), EditorAsset::Idle);
    // The mode is back to Idle, but the new asset stays selected under its index, 0.
    EXPECT_EQ(asset->selectedAsset(), 0);
    // A second drop (the button still held) adds nothing.
    drop(110, 50, -200);
    EXPECT_EQ(assets().getNumAssets(), 1);
    quiet([&] { assets().removeAllFromWorld(); });
}

TEST_F(EditorAssetTest, BonusKindsAndBonusEquipmentBecomeTheirParameters)
{
    struct Case {
        int type;
        int row;
        std::vector<float> params;
    };
    // Equipment in name order: Board (3), Goggles (7). A bonus: its kind, then the count.
    const Case cases[] = {{kBonusRow, 1, {1, 120}}, {kBonusRow, 2, {2, 120}}, {kBonusAssetRow, 1, {7}}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A finished drop leaves the editor in Idle, so each round has to start the placement
        // again before it can choose a type.
        quiet([&] { editor->startAssetPlacement(); });
        asset->chooseAssetToAdd();
        asset->onAssetChosen(c.type);
        EXPECT_TRUE(isShown(*asset->bonusList()));
        if (c.type == kBonusRow) {
            EXPECT_EQ(GlobalMessageDatabase::toAscii(asset->bonusList()->getItem(1)), "Summit Sponsor Bonus");
        }
        asset->onBonusChosen(c.row);
        // The forest window serves a second time to ask for the count. Its label changes for that
        // and must be back to "Density" after Ok, or the next forest would be asked for under the
        // wrong word.
        EXPECT_EQ(windows.forest->label, "NumBonI");
        windows.forest->pressOk();
        EXPECT_EQ(windows.forest->label, "Density");
        drop(10.0f * static_cast<float>(n), 0, 0);
        ASSERT_EQ(assets().getNumAssets(), n + 1);
        // The second case stores {2, 120}: the chosen row, then the count from the window. The
        // equipment case stores {7}, the id of Goggles at row 1, and no count, although the window
        // was confirmed there too.
        EXPECT_EQ(assets().getAsset(n).data().params, c.params);
        ++n;
    }
    quiet([&] { assets().removeAllFromWorld(); });
}

TEST_F(EditorAssetTest, CancelsReturnToIdleOrToTheStartedWork)
{
    asset->chooseAssetToAdd();
    // Cancelling the first list gives up the whole placement and ends in Idle. The later cancels
    // go back one step to Started, so the work can go on without starting anew.
    asset->cancelAssetList();
    EXPECT_EQ(asset->mode(), EditorAsset::Idle);
    EXPECT_FALSE(isShown(*asset->assetList()));

    quiet([&] { editor->startAssetPlacement(); });
    asset->chooseAssetToAdd();
    asset->onAssetChosen(kForestRow);
    windows.forest->pressCancel();
    EXPECT_EQ(asset->mode(), EditorAsset::Started);
    EXPECT_FALSE(windows.forest->visible);

    asset->chooseAssetToAdd();
    asset->onAssetChosen(kBonusRow);
    asset->cancelBonusList();
    EXPECT_EQ(asset->mode(), EditorAsset::Started);
    // Leaving by Cancel must restore the window's label just as Ok does.
    EXPECT_EQ(windows.forest->label, "Density");
    EXPECT_EQ(services.take().back(), "shape mode 4");

    // Modifier Ok: back to the world window.
    windows.world->visible = false;
    // The world window was hidden just before, so finding it visible afterwards can only be the
    // work of this call.
    asset->onModifierOk();
    EXPECT_EQ(asset->mode(), EditorAsset::Idle);
    EXPECT_TRUE(windows.world->visible);
    EXPECT_FALSE(isShown(*asset->modifier()));
}

TEST_F(EditorAssetTest, ModifyMovesTheChosenAssetAndDeleteRemovesIt)
{
    asset->chooseAssetToAdd();
    asset->onAssetChosen(kTotemRow); // no parameters: placing starts at once
    drop(5, 0, 5);
    asset->chooseAssetToAdd();
    asset->onAssetChosen(kTotemRow);
    drop(40, 0, 40);
    ASSERT_EQ(assets().getNumAssets(), 2);

    quiet([&] { asset->chooseAssetToModify(); });
    EXPECT_EQ(asset->mode(), EditorAsset::Modifying);
    EXPECT_EQ(asset->assetList()->itemCount(), 2);
    // Row 1 now means the second placed asset, not asset type 1, because the editor is in
    // Modifying.
    asset->onAssetChosen(1);
    services.take();
    drop(-300, 12, 250);
    EXPECT_EQ(assets().getAsset(1).getPosition().x, -300.0f);
    EXPECT_EQ(assets().getAsset(1).getPosition().z, 250.0f);
    EXPECT_EQ(services.take().back(), "shape mode 4");
    // The name is read after the drop, because moving puts the asset into the world again and an
    // earlier name might no longer be found.
    const std::string movedName = assets().getAsset(1).getEntityName();
    const fakeworld::RecordingEntity* moved = fakeworld::FakeWorldScope::findAs<fakeworld::RecordingEntity>(movedName);
    ASSERT_NE(moved, nullptr) << "replaced in the world";
    // The entity was created at the new place, which shows that the move reached the world and not
    // just the stored data.
    EXPECT_EQ(moved->initPosition.x, -300.0f);
    // Each box change moves it as well.
    asset->modifier()->setPosition(77, 0, 66);
    quiet([&] { asset->modifier()->updatePositionBoxes(); });
    EXPECT_EQ(assets().getAsset(1).getPosition().x, 77.0f);

    // Read again before deleting: the box change above moved the asset once more, and the check
    // below needs the name it had last.
    const std::string lastName = assets().getAsset(1).getEntityName();
    asset->chooseAssetToDelete();
    EXPECT_EQ(asset->mode(), EditorAsset::Deleting);
    quiet([&] { asset->onAssetChosen(1); });
    EXPECT_EQ(assets().getNumAssets(), 1);
    EXPECT_EQ(fakeworld::FakeWorldScope::find(lastName), nullptr);
    EXPECT_EQ(asset->mode(), EditorAsset::Idle);
    // With the asset gone its index would point past the end of the list, so the selection is
    // cleared to -1.
    EXPECT_EQ(asset->selectedAsset(), -1);
    quiet([&] { assets().removeAllFromWorld(); });
}

TEST_F(EditorAssetTest, TheScatterPlacesAssetsOnTheAcceptedCellsAndMarksThem)
{
    asset->chooseAssetToAdd();
    asset->onAssetChosen(kTotemRow);
    // The initial record tries one cell, (3, 0).
    std::string out = quiet([&] { EXPECT_EQ(asset->generate(initialAssetDistribution()), 1); });
    ASSERT_EQ(assets().getNumAssets(), 1);
    EXPECT_EQ(assets().getAsset(0).getPosition().x, 3.0f);
    EXPECT_EQ(assets().getAsset(0).getPosition().y, 50.0f);
    EXPECT_EQ(services.debugShapes.size(), 1u);

    // Totals 10 places at most 11.
    NoiseDistributionParams wide = initialAssetDistribution();
    // In this record minSteepness acts as the step of the scatter, whatever its name says: 10 is
    // accepted here and 0.5 is refused further down.
    wide.minSteepness = 10;
    wide.minQuadrant = 0;
    wide.maxQuadrant = 500;
    wide.maxRadius = 500;
    out = quiet([&] { EXPECT_EQ(asset->generate(wide), 11); });
    // The 11 new assets join the one from the first run, which makes 12.
    EXPECT_EQ(assets().getNumAssets(), 12);

    // A step below 1 is refused with one line.
    wide.minSteepness = 0.5f;
    out = quiet([&] { EXPECT_EQ(asset->generate(wide), 0); });
    EXPECT_NE(out.find("refused"), std::string::npos) << out;
    EXPECT_EQ(assets().getNumAssets(), 12);

    // Without the debug entity the cells are counted and nothing is placed.
    services.hasDebug = false;
    // The return value still counts the one accepted cell, so it cannot be read as the number of
    // assets placed: the total below stays at 12.
    out = quiet([&] { EXPECT_EQ(asset->generate(initialAssetDistribution()), 1); });
    EXPECT_EQ(assets().getNumAssets(), 12);
    quiet([&] { assets().removeAllFromWorld(); });
}

TEST_F(EditorAssetTest, GeneratedBonusesKeepTheBonusTypeAndTakeTheChosenKind)
{
    asset->chooseAssetToAdd();
    asset->onAssetChosen(kBonusRow);
    // The user picks the second sponsor's bonus, then Gen.
    asset->bonusList()->listBox()->selectionChanged.emit(2);
    asset->startGenerateBonus();
    // Row 2 of the bonus list must end up as the kind. Taken for an asset type, it would generate
    // assets of another type altogether.
    EXPECT_EQ(asset->selectedType(), kBonusRow) << "the kind's row is not an asset type";
    EXPECT_FALSE(isShown(*asset->bonusList()));
    EXPECT_EQ(services.take().back(), "shape mode 4");
    NoiseDistributionParams record = initialAssetDistribution();
    record.maxSteepness = 3.7f; // Noise F: the generated bonus's count
    quiet([&] { EXPECT_EQ(asset->generate(record), 1); });
    ASSERT_EQ(assets().getNumAssets(), 1);
    EXPECT_EQ(assets().getAsset(0).getType(), kBonusRow);
    // The kind comes first, then the count: 3.7 is cut to 3, not rounded to 4.
    EXPECT_EQ(assets().getAsset(0).data().params, (std::vector<float>{2, 3}));
    quiet([&] { assets().removeAllFromWorld(); });
}
