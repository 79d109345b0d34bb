#pragma once
// The asset editor: places, moves and deletes the assets of the world editor's current world
// with the object-modifier window, an asset-type list, a bonus list, the forest window and a
// distribution window that scatters many assets at once. The multi-shape drop tool shows the
// shape under the pointer; the editor hears its move and drop messages.
//
// mode: 0 idle, 1 started, 2 deleting, 3 adding, 4 cursor, 5 modifying. startPlacement -> 1;
// Add -> 3 (0 once an asset is added); Modify -> 5; Delete -> 2 (0 after the deletion);
// Cursor -> 4; asset-list Cancel -> 0; bonus-list or forest Cancel -> 1; reset -> 0. Messages
// are ignored in mode 0. Main thread only.

#include "services/EditorBase.h"
#include "ui/hud/NoiseDistributionHUD.h"

#include "frostgui/core/Signal.h"

#include <array>
#include <map>
#include <memory>
#include <string>

class AssetObjectManager;
class ForestWindow;
class WorldEditor;

namespace Frost {
class MasterListBox;
class MasterModifierHUD;
} // namespace Frost

class EditorAsset : public Frost::SlotHolder, public EditorBase {
  public:
    enum Mode { Idle = 0, Started = 1, Deleting = 2, Adding = 3, Cursor = 4, Modifying = 5 };

    // Hears the messages of queue, which must outlive it.
    explicit EditorAsset(MessageQueue& queue);
    ~EditorAsset() override;

    // Stores the owner, mode and generate 0, builds the windows.
    void init(WorldEditor* world);
    // Starts the asset work on the owner's current world.
    void startPlacement();
    // Back to idle: no assets, the multi-shape tool off, the modifier, bonus list and forest
    // window hidden.
    void reset();

    void onMessage(GSMessage& message) override;

    // ---- the modifier ----
    void onModifierOk();
    void onModifierCancel() { onModifierOk(); }
    void chooseAssetToAdd();
    void chooseAssetToModify();
    void chooseAssetToDelete();
    void startCursor();
    // The box groups: the multi-shape tool follows each, then applyModifier.
    void onPositionChanged(float x, float y, float z);
    void onRotationChanged(float x, float y, float z);
    // Also prints "SCALE CHANGED X<x> Y <y> z <z>".
    void onSizeChanged(float x, float y, float z);
    void onRadiiChanged(float base, float top, float height);
    // Any box change: while modifying, the chosen asset follows the boxes.
    void applyModifier();

    // ---- the lists ----
    void onAssetChosen(int row);
    void cancelAssetList();
    void startGenerate();
    void onBonusChosen(int row);
    void cancelBonusList();
    void startGenerateBonus();

    // ---- the forest and distribution windows ----
    void onForestOk();
    void onForestCancel();
    void onDistributionOk();
    void onDistributionCancel();
    void clearPreview();
    // Scatters assets of the chosen type over the record's grid; returns how many cells were
    // accepted.
    int generate(const NoiseDistributionParams& params);

    // ---- state and parts (tests) ----
    int mode() const { return mode_; }
    int selectedAsset() const { return selectedAsset_; }
    int selectedType() const { return selectedType_; }
    AssetObjectManager* assets() const { return assets_; }
    Frost::MasterModifierHUD* modifier() const { return modifier_.get(); }
    Frost::MasterListBox* assetList() const { return assetList_.get(); }
    Frost::MasterListBox* bonusList() const { return bonusList_.get(); }
    ForestWindow* forestWindow() const { return forestWindow_.get(); }
    NoiseDistributionHUD* distributionWindow() const { return distributionWindow_.get(); }
    const std::map<std::string, int>& bonusItems() const { return bonusItems_; }

    // The bonus kinds offered for the type "Bonus", rows 0 to 2.
    static const char* const kBonusKinds[3];

  private:
    void addAsset();
    // applyModifier with the values a group of boxes just reported (group -1: none).
    void applyModifierGroup(int group, const std::array<float, 3>& values);
    void addCursorShape();
    void holdShape();
    void placeShape();
    void startGenerating(Frost::MasterListBox& list);
    // The chosen type's name, empty when none.
    std::string typeName(int type) const;
    void fillAssetRows(const char* title);

    int mode_ = Idle;
    int generate_ = 0;
    float placePosition_[3] = {0, 0, 0};
    float placeRotation_[3] = {0, 0, 0};
    float placeScale_[3] = {0, 0, 0};
    WorldEditor* worldEditor_ = nullptr;
    std::unique_ptr<Frost::MasterListBox> assetList_;
    std::unique_ptr<Frost::MasterListBox> bonusList_;
    std::unique_ptr<Frost::MasterModifierHUD> modifier_;
    std::unique_ptr<ForestWindow> forestWindow_;
    RefPtr<NoiseDistributionHUD> distributionWindow_;
    std::map<std::string, int> bonusItems_;
    AssetObjectManager* assets_ = nullptr;
    int selectedAsset_ = -1;
    int selectedType_ = -1;
    // The row chosen in the bonus list (a bonus's kind, a bonus asset's equipment name).
    int bonusRow_ = -1;
    // The record of the last distribution Ok (a generated bonus's count).
    NoiseDistributionParams distribution_;
};
