/*
 * Lets the user add, modify, delete and mass-generate the assets of the current world. The
 * modifier window chooses the action, the shared list chooses a row, and mode_ decides what that
 * row, and later a drop of the multi-shape tool, means. Tool messages feed the modifier's boxes,
 * and addAsset() turns the boxes, the chosen type and the forms into an asset. Generation reuses
 * addAsset(), but fills in each position from a computed grid instead of the boxes. init() must
 * run first, and startPlacement() must fetch the world's asset list before anything can be placed.
 */
#include "editor/EditorAsset.h"

#include "utils/Log.h"

#include "data/AssetObjectManager.h"
#include "data/WorldStruct.h"
#include "editor/EditorMessages.h"
#include "editor/EditorWorldServices.h"
#include "editor/WorldEditor.h"
#include "editor/WorldWindows.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/MasterModifierHUD.h"

#include "frostgui/core/StaticText.h"
#include "frostgui/core/WindowManager.h"

#include <cstdio>
#include <string>

namespace {

// Multi-shape tool modes and looks the asset editor uses.
constexpr int kShapePlaces = 0;
constexpr int kShapeOff = 3;
constexpr int kShapeHold = 4;
constexpr int kAssetShapeKind = 3;
constexpr int kAssetMarker = 2;

// Compared with the names in the world's asset type table, letter for letter. They select which
// form is opened for a type and which parameters addAsset() stores.
const char* const kForestType = "Forest";
const char* const kBonusAssetType = "BonusAssetEntity";
const char* const kBonusType = "Bonus";

// The window texts set in this code pass through this conversion; plain strings stay in use for
// comparisons and the log.
std::string bytePairs(const std::string& plain)
{
    return GlobalMessageDatabase::toUnicode(plain);
}

void setCaptions(Frost::MasterListBox& list, const char* title, const char* ok, const char* second, const char* third)
{
    list.setCaptions(bytePairs(title), bytePairs(ok), bytePairs(second), bytePairs(third));
}

Frost::WindowManager& windows()
{
    return *Frost::WindowManager::instance();
}

std::string assetRow(int i, const AssetObject& asset)
{
    const Point3D p = asset.getPosition();
    char numbers[96];
    // Row 3 of an asset named Tree at (10, 2.5, -4) reads "3 Tree : 10 : 2.5 : -4". The print is
    // bounded by the buffer, and %g keeps six significant digits, so the text is for display and
    // not for reading positions back.
    std::snprintf(numbers, sizeof numbers, " : %g : %g : %g", p.x, p.y, p.z);
    return std::to_string(i) + " " + asset.getEntityName() + numbers;
}

} // namespace

// The row picked from these is stored as the bonus's first parameter, so changing their order
// changes the meaning of assets already saved with a number.
const char* const EditorAsset::kBonusKinds[3] = {"Normal Bonus", "Summit Sponsor Bonus", "Valley Sponsor Bonus"};

EditorAsset::EditorAsset(MessageQueue& queue) : EditorBase(queue) {}

EditorAsset::~EditorAsset()
{
    // The window manager holds plain pointers to these windows, so each is removed there before
    // its owner frees it.
    if (bonusList_)
        windows().removeWindow(bonusList_.get());
    if (assetList_)
        windows().removeWindow(assetList_.get());
    if (forestWindow_ && forestWindow_->frame())
        windows().removeWindow(forestWindow_->frame());
    if (distributionWindow_)
        distributionWindow_->shutDown();
    bonusList_.reset();
    forestWindow_.reset();
    modifier_.reset();
    assetList_.reset();
}

// Builds all the windows once and connects their signals to this object. The handlers use the
// windows and worldEditor_ without checking, so none may run before this has finished.
void EditorAsset::init(WorldEditor* world)
{
    worldEditor_ = world;
    mode_ = Idle;
    generate_ = 0;

    distributionWindow_ = new NoiseDistributionHUD;
    distributionWindow_->build(NoiseDistributionHUD::kSkinFile, NoiseDistributionHUD::kWidth);
    distributionWindow_->hide();
    if (Frost::FrameWindow* frame = distributionWindow_->window())
        frame->enableMoving();
    distributionWindow_->setPosition(200, 300);
    // The form's buttons and texts may be null, so each is checked before it is used.
    if (distributionWindow_->pCancelButton_)
        distributionWindow_->pCancelButton_->pressedOnce.connect(this, &EditorAsset::onDistributionCancel);
    if (distributionWindow_->pOkButton_)
        distributionWindow_->pOkButton_->pressedOnce.connect(this, &EditorAsset::onDistributionOk);
    if (distributionWindow_->pClearButton_)
        distributionWindow_->pClearButton_->pressedOnce.connect(this, &EditorAsset::clearPreview);
    // The grid rides on four of the form's rows.
    const std::pair<Frost::StaticText*, const char*> rows[] = {{distributionWindow_->pText0_, "Split F|Noise F"},
                                                               {distributionWindow_->pText1_, "-|y "},
                                                               {distributionWindow_->pText3_, "z start/end"},
                                                               {distributionWindow_->pText2_, "x start/end"}};
    for (const auto& row : rows)
        if (row.first)
            row.first->setText(bytePairs(row.second));
    distributionWindow_->setValues(initialAssetDistribution());
    distributionWindow_->hide();

    modifier_ = std::make_unique<Frost::MasterModifierHUD>();
    modifier_->build();
    modifier_->okClicked.connect(this, &EditorAsset::onModifierOk);
    modifier_->cancelClicked.connect(this, &EditorAsset::onModifierCancel);
    modifier_->addClicked.connect(this, &EditorAsset::chooseAssetToAdd);
    modifier_->modifyClicked.connect(this, &EditorAsset::chooseAssetToModify);
    modifier_->deleteClicked.connect(this, &EditorAsset::chooseAssetToDelete);
    modifier_->cursorClicked.connect(this, &EditorAsset::startCursor);
    modifier_->positionChanged.connect(this, &EditorAsset::onPositionChanged);
    modifier_->rotationChanged.connect(this, &EditorAsset::onRotationChanged);
    modifier_->sizeChanged.connect(this, &EditorAsset::onSizeChanged);
    modifier_->radiiChanged.connect(this, &EditorAsset::onRadiiChanged);
    modifier_->setRotationRange(-360, 360, -360, 360, -360, 360);
    modifier_->setPositionRange(-4000, 4000, -4000, 4000, -4000, 4000);
    modifier_->setSizeRange(0, 4000, 0, 4000, 0, 4000);
    modifier_->setRadiusRange(1, 100, 2, 100, 10, 100);
    modifier_->hide();

    assetList_ = std::make_unique<Frost::MasterListBox>();
    assetList_->build(3, 0);
    setCaptions(*assetList_, "Select Asset", "Ok", "Cancel", "Gen");
    assetList_->selectionConfirmed.connect(this, &EditorAsset::onAssetChosen);
    // The list's signal names do not follow the captions given above: reloadClicked belongs to
    // Cancel and cancelClicked to Gen. Connecting them by name would swap the two actions.
    assetList_->reloadClicked.connect(this, &EditorAsset::cancelAssetList);
    assetList_->cancelClicked.connect(this, &EditorAsset::startGenerate);
    windows().addWindow(assetList_.get());

    bonusList_ = std::make_unique<Frost::MasterListBox>();
    bonusList_->build(3, 0);
    setCaptions(*bonusList_, "Select Bonus Asset", "Ok", "Cancel", "Gen");
    bonusList_->selectionConfirmed.connect(this, &EditorAsset::onBonusChosen);
    // The same crossing as for the asset list: reload cancels, cancel generates.
    bonusList_->reloadClicked.connect(this, &EditorAsset::cancelBonusList);
    bonusList_->cancelClicked.connect(this, &EditorAsset::startGenerateBonus);
    bonusList_->hide();
    windows().addWindow(bonusList_.get());

    forestWindow_ = makeForestWindow();
    forestWindow_->setHandlers([this] { onForestOk(); }, [this] { onForestCancel(); });
    if (forestWindow_->frame())
        windows().addWindow(forestWindow_->frame());
}

// Parks the tool between placements without ending the session; reset() is what switches it off.
void EditorAsset::holdShape()
{
    worldEditor_->services().setMultiShapeMode(kShapeHold);
}

void EditorAsset::placeShape()
{
    worldEditor_->services().setMultiShapeMode(kShapePlaces);
}

void EditorAsset::startPlacement()
{
    mode_ = Started;
    EditorWorldServices& services = worldEditor_->services();
    // Copied once per session. The bonus list shows these entries in this order and addAsset()
    // counts through them the same way, so a row stays valid until the next start.
    bonusItems_ = services.bonusItems();
    WorldStruct* world = worldEditor_->getCurrentWorld();
    // Borrowed from the current world and null when there is none. It is not renewed on a change
    // of world, so startPlacement() must run again then.
    assets_ = world ? &world->getAssets() : nullptr;
    if (assets_ && worldEditor_->getWorldManager())
        assets_->setWorldManager(worldEditor_->getWorldManager());
    // The tool starts on hold; it is set to place only once a type, an asset or the cursor has
    // been chosen.
    services.setMultiShapeMode(kShapeHold);
    services.setMultiShapeKind(kAssetShapeKind);
    services.setMultiShapeStyle(kAssetMarker);
    modifier_->showPositionPanel();
    modifier_->configurePositionBoxes(true, true, true);
    modifier_->configureRotationBoxes(true, true, true);
    modifier_->configureSizeBoxes(true, true, true);
    modifier_->configureRadiusBoxes(true, true, true);
    modifier_->show();
}

void EditorAsset::reset()
{
    mode_ = Idle;
    assets_ = nullptr;
    // Before init() there are no windows to hide and no services to call, so only the mode and the
    // list pointer are cleared.
    if (!worldEditor_)
        return;
    EditorWorldServices& services = worldEditor_->services();
    services.setMultiShapeMode(kShapeOff);
    services.setMultiShapeKind(0);
    services.setMultiShapeStyle(0);
    modifier_->hide();
    bonusList_->hide();
    forestWindow_->setVisible(false);
}

void EditorAsset::onModifierOk()
{
    reset();
    modifier_->hide();
    worldEditor_->showWorldWindow();
}

// Gives an empty name without a world or for a type out of range, which then matches none of the
// special types.
std::string EditorAsset::typeName(int type) const
{
    if (!assets_ || type < 0 || type >= static_cast<int>(assets_->getAssetTypes().size()))
        return {};
    return assets_->getAssetTypes()[static_cast<std::size_t>(type)].name_;
}

void EditorAsset::chooseAssetToAdd()
{
    // Modify and delete put their own captions on this same list, so they are set anew on each
    // use. Rows are added in table order, which makes the row number the type index.
    setCaptions(*assetList_, "Select Asset", "Ok", "Cancel", "Gen");
    assetList_->clear();
    if (assets_)
        for (const AssetTypeInfo& type : assets_->getAssetTypes())
            assetList_->addItem(type.name_);
    assetList_->show();
    mode_ = Adding;
    windows().bringToFront(assetList_.get());
}

void EditorAsset::onAssetChosen(int row)
{
    // A row confirmed with Ok means placing by hand, so addAsset() must read the modifier's boxes
    // and not the position left by a generation.
    generate_ = 0;
    assetList_->hide();
    if (mode_ == Adding) {
        selectedType_ = selectedAsset_ = row;
        if (!assets_ || row < 0 || row >= static_cast<int>(assets_->getAssetTypes().size()))
            return;
        const AssetTypeInfo& type = assets_->getAssetTypes()[static_cast<std::size_t>(row)];
        // A type without parameters can be placed at once. Forests and the two bonus types first
        // open a form or list, and the tool starts placing only when the form is confirmed in
        // onForestOk().
        if (!type.hasParams_) {
            placeShape();
        } else if (type.name_ == kForestType) {
            forestWindow_->setVisible(true);
        } else if (type.name_ == kBonusAssetType) {
            bonusList_->clear();
            for (const auto& item : bonusItems_)
                bonusList_->addItem(item.first);
            bonusList_->show();
        } else if (type.name_ == kBonusType) {
            bonusList_->clear();
            for (const char* kind : kBonusKinds)
                bonusList_->addItem(kind);
            bonusList_->show();
        }
    } else if (mode_ == Modifying) {
        // The row is an asset of the list; the type stays what was chosen before.
        selectedAsset_ = row;
        if (!assets_ || row < 0 || row >= assets_->getNumAssets())
            return;
        const Point3D p = assets_->getAsset(row).getPosition();
        // Loads the asset's position into the boxes before the tool is released, so that editing
        // begins from where the asset stands.
        modifier_->setPosition(p.x, p.y, p.z);
        modifier_->updatePositionBoxes();
        placeShape();
    } else if (mode_ == Deleting) {
        if (assets_) {
            // The world's copy is removed while the row still names the asset; after deleteAsset()
            // the index can no longer be relied on for that.
            if (row >= 0 && row < assets_->getNumAssets())
                assets_->removeFromWorld(row);
            assets_->deleteAsset(row);
        }
        // Minus one fails the range checks in applyModifierGroup() and onMessage(), so later box
        // changes cannot reach an asset through the old row.
        selectedAsset_ = -1;
        holdShape();
        mode_ = Idle;
    }
}

void EditorAsset::cancelAssetList()
{
    assetList_->hide();
    holdShape();
    mode_ = Idle;
}

void EditorAsset::onBonusChosen(int row)
{
    // Remembered until addAsset() runs. For one bonus type it is a position in bonusItems_, for
    // the other an index into kBonusKinds.
    bonusRow_ = row;
    bonusList_->hide();
    // The forest form serves the bonuses too, with its first field relabelled. Ok and the bonus
    // list's Cancel put the Density label back.
    forestWindow_->setFirstLabel("NumBonI");
    forestWindow_->setVisible(true);
}

void EditorAsset::cancelBonusList()
{
    holdShape();
    // Started rather than Idle keeps the session open: moves still update the boxes, but a drop
    // matches no branch in onMessage() and places nothing.
    mode_ = Started;
    bonusList_->hide();
    forestWindow_->setFirstLabel("Density");
}

void EditorAsset::onForestOk()
{
    // The form's values are not stored here. addAsset() reads them from the hidden form when the
    // drop arrives.
    placeShape();
    forestWindow_->setVisible(false);
    forestWindow_->setFirstLabel("Density");
}

void EditorAsset::onForestCancel()
{
    holdShape();
    mode_ = Started;
    forestWindow_->setVisible(false);
}

void EditorAsset::chooseAssetToModify()
{
    logOutput(LOG_DEBUG, "MODIFY ASSET STARTET\n");
    setCaptions(*assetList_, "Modify Asset", "Ok", "Cancel", "");
    logOutput(LOG_DEBUG, "MODIFY ASSET STARTET\n");
    assetList_->clear();
    if (assets_) {
        logOutput(LOG_DEBUG, "TEMP_ASSET_OBJECTMANAGER_ != 0\n");
        logOutput(LOG_DEBUG, "TEMP_ASSET_OBJECTMANAGER_: NUM ASSETS LOADED %d\n", assets_->getNumAssets());
        // Rows follow the asset order, so the row handed to onAssetChosen() is directly the
        // asset's index. The number at the start of each row is the same index.
        for (int i = 0; i < assets_->getNumAssets(); ++i) {
            logOutput(LOG_DEBUG, "TEMP_ASSET_OBJECTMANAGER_: ASSET LOADED start %d\n", i);
            assetList_->addItem("Asset : " + assetRow(i, assets_->getAsset(i)));
            logOutput(LOG_DEBUG, "TEMP_ASSET_OBJECTMANAGER_: ASSET LOADED END %d\n", i);
        }
    }
    mode_ = Modifying;
    assetList_->show();
}

void EditorAsset::chooseAssetToDelete()
{
    setCaptions(*assetList_, "Delete Asset", "Ok", "Cancel", "");
    assetList_->clear();
    if (assets_)
        for (int i = 0; i < assets_->getNumAssets(); ++i)
            assetList_->addItem(assetRow(i, assets_->getAsset(i)));
    mode_ = Deleting;
    assetList_->show();
}

void EditorAsset::startCursor()
{
    placeShape();
    // In this mode a drop adds a debug shape with the boxes' values and leaves the asset list
    // alone.
    mode_ = Cursor;
}

void EditorAsset::onPositionChanged(float x, float y, float z)
{
    // The tool's shape follows the boxes in any mode, while the asset is touched only if one is
    // being modified. Rotation and size work the same way.
    worldEditor_->services().setMultiShapePosition(x, y, z);
    applyModifierGroup(Frost::MasterModifierHUD::PositionGroup, {x, y, z});
}

void EditorAsset::onRotationChanged(float x, float y, float z)
{
    worldEditor_->services().setMultiShapeRotation(x, y, z);
    applyModifierGroup(Frost::MasterModifierHUD::RotationGroup, {x, y, z});
}

void EditorAsset::onSizeChanged(float x, float y, float z)
{
    logOutput(LOG_DEBUG, "SCALE CHANGED X%g Y %g z %g\n", x, y, z);
    worldEditor_->services().setMultiShapeSize(x, y, z);
    applyModifierGroup(Frost::MasterModifierHUD::SizeGroup, {x, y, z});
}

void EditorAsset::onRadiiChanged(float base, float top, float height)
{
    worldEditor_->services().setMultiShapeRadii(base, top, height);
    // An asset has no radii of its own to store, so this only writes the three other groups again
    // from their boxes.
    applyModifier();
}

void EditorAsset::applyModifier()
{
    // Minus one matches no group, so position, rotation and size are all read from the boxes and
    // the zeros are never used.
    applyModifierGroup(-1, {0, 0, 0});
}

void EditorAsset::applyModifierGroup(int group, const std::array<float, 3>& values)
{
    // Also reached while adding, or with nothing chosen, since the boxes report every change. Only
    // a valid asset in modify mode may be written.
    if (mode_ != Modifying || !assets_ || selectedAsset_ < 0 || selectedAsset_ >= assets_->getNumAssets())
        return;
    // The group that is changing reports its values while its boxes are still being set: reading
    // its boxes now would store the old values of the boxes not yet set, so they are taken from
    // the report.
    using Group = Frost::MasterModifierHUD::Group;
    // If position changes from (10, 0, 5) to (12, 0, 8), the x box may report while z still shows
    // 5. Taking the reported triple stores (12, 0, 8) at once, with rotation and size coming from
    // their boxes.
    const auto read = [&](int g) {
        if (g == group)
            return values;
        return g == Group::PositionGroup   ? modifier_->getPosition()
               : g == Group::RotationGroup ? modifier_->getRotation()
                                           : modifier_->getSize();
    };
    const auto p = read(Group::PositionGroup);
    const auto r = read(Group::RotationGroup);
    const auto s = read(Group::SizeGroup);
    AssetObject& asset = assets_->getAsset(selectedAsset_);
    asset.setPosition(p[0], p[1], p[2]);
    asset.setRotation(r[0], r[1], r[2]);
    asset.setScale(s[0], s[1], s[2]);
    // Writing the asset's fields alone does not touch what stands in the world, so the asset is
    // put there anew after each change.
    assets_->replaceInWorld(selectedAsset_);
}

void EditorAsset::onMessage(GSMessage& message)
{
    // Outside a session, and after an asset has been added, tool messages are ignored. This also
    // discards further drops still queued from the same held click.
    if (mode_ == Idle)
        return;
    if (auto* move = dynamic_cast<MsgEBS_MultiShapeMove*>(&message)) {
        // Moves only show the position under the pointer in the boxes; nothing is added until a
        // drop comes.
        if (modifier_) {
            modifier_->setPosition(move->position.x, move->position.y, move->position.z);
            modifier_->updatePositionBoxes();
        }
        return;
    }
    auto* drop = dynamic_cast<MsgEBS_MultiShapeDropped*>(&message);
    if (!drop)
        return;
    const Point3D& at = drop->position;
    if (mode_ == Adding) {
        modifier_->setPosition(at.x, at.y, at.z);
        modifier_->updatePositionBoxes();
        // The tool posts a drop on every tick the button is held, so it is put on hold before the
        // asset is made. addAsset() takes its position from the boxes just set above.
        holdShape();
        addAsset();
    } else if (mode_ == Cursor) {
        holdShape();
        modifier_->setPosition(at.x, at.y, at.z);
        modifier_->updatePositionBoxes();
        addCursorShape();
    } else if (mode_ == Modifying) {
        logOutput(LOG_DEBUG, "START MODIFY \n");
        modifier_->setPosition(at.x, at.y, at.z);
        modifier_->updatePositionBoxes();
        if (assets_ && selectedAsset_ >= 0 && selectedAsset_ < assets_->getNumAssets()) {
            AssetObject& asset = assets_->getAsset(selectedAsset_);
            // Read back from the modifier rather than from the message, so the asset gets exactly
            // what the boxes hold. The scale is left as it was.
            const auto p = modifier_->getPosition();
            const auto r = modifier_->getRotation();
            asset.setPosition(p[0], p[1], p[2]);
            asset.setRotation(r[0], r[1], r[2]);
            asset.print();
            assets_->replaceInWorld(selectedAsset_);
        }
        // The mode stays Modifying, so the same asset can still be adjusted through the boxes
        // after the drop.
        holdShape();
        logOutput(LOG_DEBUG, "END MODIFY \n");
    }
}

// Makes one asset of selectedType_ for both a drop and a generated cell. Without a world, or with
// no valid type chosen, nothing is added and the mode is unchanged. On success the mode becomes
// Idle, so each placement by hand needs a new choice from the list.
void EditorAsset::addAsset()
{
    logOutput(LOG_DEBUG, "EDITOR ASSET: add Asset start\n");
    if (selectedType_ != -1 && assets_ && selectedType_ < static_cast<int>(assets_->getAssetTypes().size())) {
        const int index = assets_->addAsset(selectedType_);
        AssetObject& asset = assets_->getAsset(index);
        const std::string type = typeName(selectedType_);
        if (type == kForestType) {
            // Every field of the form becomes a parameter, in the form's order.
            for (float value : forestWindow_->getValues())
                asset.addParam(value);
        } else if (type == kBonusAssetType) {
            // Counts through the entries to find the chosen row: with bonusRow_ at 2, the third
            // entry's number is stored. A row outside the list leaves 0.
            int number = 0, row = 0;
            for (const auto& item : bonusItems_)
                if (row++ == bonusRow_)
                    number = item.second;
            asset.addParam(static_cast<float>(number));
        } else if (type == kBonusType) {
            // The first parameter is the kind, where no selection counts as kind 0, and the second
            // is a count.
            asset.addParam(static_cast<float>(bonusRow_ < 0 ? 0 : bonusRow_));
            const std::vector<float> forest = forestWindow_->getValues();
            // While generating, the count comes from the distribution form's maxSteepness field,
            // otherwise from the first field of the forest form, or 0 if that has none. The casts
            // drop the fraction, so 7.9 is stored as 7.
            const float count = generate_ ? distribution_.maxSteepness : (forest.empty() ? 0.0f : forest[0]);
            asset.addParam(static_cast<float>(static_cast<int>(count)));
        }
        if (generate_ == 0) {
            const auto p = modifier_->getPosition();
            const auto r = modifier_->getRotation();
            const auto s = modifier_->getSize();
            asset.setPosition(p[0], p[1], p[2]);
            asset.setRotation(r[0], r[1], r[2]);
            asset.setScale(s[0], s[1], s[2]);
        } else {
            // The place arrays are filled by generate() just before each call; this is how a
            // cell's position reaches a method without arguments.
            asset.setPosition(placePosition_[0], placePosition_[1], placePosition_[2]);
            asset.setRotation(placeRotation_[0], placeRotation_[1], placeRotation_[2]);
            asset.setScale(placeScale_[0], placeScale_[1], placeScale_[2]);
        }
        selectedAsset_ = index;
        // Comes after the parameters and the transform, so the world receives a finished asset.
        assets_->addToWorld(index);
        holdShape();
        mode_ = Idle;
    }
    logOutput(LOG_DEBUG, "EDITOR ASSET: add Asset end\n");
}

void EditorAsset::addCursorShape()
{
    const auto p = modifier_->getPosition();
    const auto r = modifier_->getRotation();
    const auto s = modifier_->getSize();
    worldEditor_->services().addDebugShape(Point3D(p[0], p[1], p[2]), Point3D(r[0], r[1], r[2]),
                                           Point3D(s[0], s[1], s[2]));
}

// ---- generation ----

void EditorAsset::startGenerating(Frost::MasterListBox& list)
{
    // Common to both lists: closes the list, names the chosen type in the form's title and waits
    // for the form. The tool is held so that a click in the view places nothing meanwhile.
    list.hide();
    distributionWindow_->window()->setText(bytePairs("Asset Type:" + typeName(selectedType_)));
    generate_ = 1;
    holdShape();
    distributionWindow_->show();
}

void EditorAsset::startGenerate()
{
    // Gen does not pass a row as Ok does, so the list is asked for its selection.
    selectedType_ = selectedAsset_ = assetList_->getSelection();
    startGenerating(*assetList_);
}

void EditorAsset::startGenerateBonus()
{
    // The bonus list's row is the bonus's kind; the type stays the one whose list this is.
    bonusRow_ = bonusList_->getSelection();
    startGenerating(*bonusList_);
}

void EditorAsset::onDistributionOk()
{
    distributionWindow_->hide();
    // Read into the member because addAsset() takes the bonus count from it during generation.
    distributionWindow_->getValues(distribution_);
    generate(distribution_);
}

void EditorAsset::onDistributionCancel()
{
    distributionWindow_->hide();
}

void EditorAsset::clearPreview()
{
    // Removes the debug shapes only; generated assets stay in the list and in the world.
    worldEditor_->services().resetDebugShapes();
    distributionWindow_->hide();
}

// Adds an asset of the selected type at each position that generateAssetCells() reports, and
// returns that function's result. Without ground it returns 0 and leaves the previous settings as
// they were.
int EditorAsset::generate(const NoiseDistributionParams& params)
{
    EditorWorldServices& services = worldEditor_->services();
    std::unique_ptr<AssetGenerationGround> ground = services.makeGround(params);
    if (!ground)
        return 0;
    // Coming from onDistributionOk() both sides are the same object and nothing changes; for any
    // other caller this makes the parameters visible to addAsset().
    distribution_ = params;
    generate_ = 1;
    // If the shapes cannot be reset, the callback skips every cell: the grid is still walked and
    // its result returned, but no asset is added.
    const bool marked = services.resetDebugShapes();
    return generateAssetCells(params, *ground, [&](float x, float height, float z) {
        if (!marked)
            return;
        placePosition_[0] = x;
        placePosition_[1] = height;
        placePosition_[2] = z;
        for (int k = 0; k < 3; ++k)
            placeRotation_[k] = placeScale_[k] = 0.0f;
        // addAsset() sets the mode to Idle after the first cell, which does not stop the run,
        // because it checks only the type and the list.
        addAsset();
        // Marks the new asset with a debug shape, which clearPreview() or the next generation
        // takes away.
        services.addDebugShape(Point3D(x, height, z), Point3D(0, 0, 0), Point3D(10, 10, 10));
    });
}
