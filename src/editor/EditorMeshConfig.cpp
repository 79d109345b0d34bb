/*
 * Runs the screen on which the player creates, dresses, picks and deletes riders. build() wires
 * the windows to the slots once and has to come before open(), which chooses the rider to show;
 * from then on the buttons drive everything. The riders themselves belong to MeshConfigManager,
 * and the methods here change its current one and then refresh the windows from it. riderType_
 * decides what OK, cancel and reset do, and deleteMode_ what a chosen list entry means. The
 * rider's name is kept in the setup record, which is how open() finds the same rider again.
 */
#include "editor/EditorMeshConfig.h"

#include "core/GameEngine.h"
#include "data/EditorFileManager.h"
#include "mesh/MeshConfigManager.h"
#include "rider/BoardSpecs.h"
#include "services/DataDirectory.h"
#include "services/GlobalMessageDatabase.h"
#include "services/SetupData.h"
#include "states/GameStateManager.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"
#include "ui/hud/GameStateQueue.h"
#include "ui/menus/MenuServices.h"
#include "ui/menus/MeshConfigHUD.h"
#include "ui/menus/MeshConfigTopHUD.h"
#include "ui/screens/Riderstats_overallHUD.h"
#include "utils/Log.h"

#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <cstdio>

using namespace Frost;

namespace {

// Made the current data directory before rider files are listed, loaded or deleted.
const char* const kUserDirectory = "userdata";
const char* const kConfigExtension = ".cfg";

// Plain text to the form the windows take. GlobalMessageDatabase::toAscii is the way back, used
// for typed names and list entries.
std::string meshConfigBytePairs(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

std::string meshConfigMessage(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

void printLine(const std::string& text)
{
    logOutput(LOG_PROGRESS, "%s\n", text.c_str());
    std::fflush(stdout);
}

// The isTopLevel() test matters for an editor that is destroyed without build() having run: its
// windows exist but were never added.
void unregister(Window* window)
{
    WindowManager* wm = WindowManager::instance();
    if (window && wm->isTopLevel(window))
        wm->removeWindow(window);
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The length test must come first, because the subtraction is unsigned and would wrap for a
    // text shorter than the tail. "a.cfg" with ".cfg" is compared from position 1.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The outfit editor as the rider-configuration state holds it.
class DeferredOutfitEditor : public OutfitEditorScreen {
  public:
    // Asks for the editor only to have it created; when that is not possible yet, a later call
    // tries again.
    void build() override { editor(); }
    void open() override
    {
        if (EditorMeshConfig* e = editor())
            e->open();
    }
    void hideWindows() override
    {
        if (EditorMeshConfig* e = editor())
            e->hideWindows();
    }

  private:
    // Creates the editor on the first call that finds an engine with a user interface. Until then
    // it returns null and the screen calls do nothing, so this object can be made before the
    // engine is ready.
    EditorMeshConfig* editor()
    {
        if (!editor_ && GameEngine::exists() && GameEngine::instance()->getUI()) {
            editor_ = std::make_unique<EditorMeshConfig>();
            editor_->build();
            // build() leaves the configurator window showing; hiding it here means that creation
            // alone puts nothing on the screen.
            editor_->hideWindows();
        }
        return editor_.get();
    }
    std::unique_ptr<EditorMeshConfig> editor_;
};

} // namespace

std::unique_ptr<OutfitEditorScreen> makeDeferredOutfitEditor()
{
    return std::make_unique<DeferredOutfitEditor>();
}

// Only creates the window objects, which lets hideWindows() and the destructor use them without a
// check. Connecting and registering them is left to build().
EditorMeshConfig::EditorMeshConfig()
    : configHud_(std::make_unique<MeshConfigHUD>()), toolBar_(std::make_unique<MeshConfigTopHUD>()),
      nameDialog_(std::make_unique<NewDialog>()), configList_(std::make_unique<MasterListBox>()),
      spareList_(std::make_unique<MasterListBox>())
{
}

EditorMeshConfig::~EditorMeshConfig()
{
    // The window manager works with plain pointers to these windows, and the members are destroyed
    // after this body. They have to be unregistered first or the manager would be left with
    // dangling pointers.
    for (Window* w : std::initializer_list<Window*>{configHud_.get(), toolBar_.get(), nameDialog_.get(),
                                                    configList_.get(), spareList_.get()})
        unregister(w);
    currentConfig_.reset();
}

// The limits are inclusive at both ends and count bytes of the plain text. The name must also pass
// the same check as the editor's data file names.
bool EditorMeshConfig::acceptableName(const std::string& plain)
{
    const int length = static_cast<int>(plain.size());
    return length >= kMinNameLength && length <= kMaxNameLength && isSafeDataName(plain);
}

// Null for an unknown category, so callers have to test it. The box itself belongs to configHud_.
UpDownSpinBox* EditorMeshConfig::spinBox(const std::string& category) const
{
    const auto it = spinBoxes_.find(category);
    return it == spinBoxes_.end() ? nullptr : it->second;
}

void EditorMeshConfig::build()
{
    if (built_)
        return;
    // A second run would connect every signal again, and one click would then be handled twice.
    built_ = true;
    boardSpecs_ = std::make_unique<BoardSpecs>();
    boardSpecs_->setBoardType(1);

    progressScreen_ = std::make_unique<Riderstats_overallHUD>();
    progressScreen_->build();
    progressScreen_->hide();
    progressScreen_->back.connect(this, &EditorMeshConfig::onProgressBack);

    using Slot = void (EditorMeshConfig::*)(int);
    // The position in this table is the category's slot number in MeshConfigHUD, so both orders
    // must agree: entry 0 handles the category box and entry 7 the board. A new category needs its
    // slot at the same place in both.
    const Slot slots[MeshConfigHUD::kCategorySlots] = {
        &EditorMeshConfig::onCategoryChanged,   &EditorMeshConfig::onHeadChanged,
        &EditorMeshConfig::onJacketChanged,     &EditorMeshConfig::onJacketdepChanged,
        &EditorMeshConfig::onPantsChanged,      &EditorMeshConfig::onBackbagChanged,
        &EditorMeshConfig::onBindingChanged,    &EditorMeshConfig::onBoardChanged,
        &EditorMeshConfig::onFunassetsChanged,  &EditorMeshConfig::onGlassesChanged,
        &EditorMeshConfig::onGlassesdepChanged, &EditorMeshConfig::onBootGloveChanged};
    for (int c = 0; c < MeshConfigHUD::kCategorySlots; ++c) {
        UpDownSpinBox* box = configHud_->pCategorySpin_[c].get();
        box->indexChanged.connect(this, slots[c]);
        // The map allows lookup by category name. It holds borrowed pointers that are valid as
        // long as configHud_ lives.
        spinBoxes_[MeshConfigHUD::categoryName(c)] = box;
    }

    MeshConfigHUD& hud = *configHud_;
    hud.pCancelButton_->pressedOnce.connect(this, &EditorMeshConfig::onCancel);
    hud.pOkButton_->pressedOnce.connect(this, &EditorMeshConfig::onOk);
    hud.pResetButton_->pressedOnce.connect(this, &EditorMeshConfig::onReset);
    hud.pNewRiderButton_->pressedOnce.connect(this, &EditorMeshConfig::showNameDialog);
    hud.pSelectRiderButton_->pressedOnce.connect(this, &EditorMeshConfig::showSelectList);
    hud.pRiderProgressButton_->pressedOnce.connect(this, &EditorMeshConfig::showProgress);
    hud.pDeleteRiderButton_->pressedOnce.connect(this, &EditorMeshConfig::showDeleteList);

    // The configurator sits just below its tool bar.
    windowRowY_ = hud.position().y + toolBar_->getBarHeight() + kDialogGap;
    // windowRowY_ builds on the y the window already had: at y 10 with a bar 40 high it becomes 50
    // plus the gap. Doing this twice would push the window down again. The dialog and the rider
    // list start on the same row.
    hud.setPosition(Vector2(hud.position().x, windowRowY_));
    WindowManager::instance()->addWindow(&hud);

    nameDialog_->setText(meshConfigBytePairs("Create New Rider"));
    nameDialog_->setPosition(Vector2(450.0f, windowRowY_));
    nameDialog_->nameConfirmed.connect(this, &EditorMeshConfig::onNameEntered);
    nameDialog_->cancelled.connect(this, &EditorMeshConfig::onNameCancelled);
    // Registered once and hidden; from here on the dialog is only shown and hidden, and it leaves
    // the manager in the destructor.
    WindowManager::instance()->addWindow(nameDialog_.get());
    nameDialog_->hide();

    buildLists();
    buildToolBar();
}

void EditorMeshConfig::buildLists()
{
    configList_->build(2, 0);
    configList_->setPosition(Vector2(450.0f, windowRowY_));
    configList_->setCaptions(meshConfigMessage(2829), meshConfigMessage(1506), meshConfigMessage(1505), "");
    configList_->selectionConfirmed.connect(this, &EditorMeshConfig::onListItemChosen);
    // The list's reload signal serves as cancel: it hides the list and changes nothing.
    configList_->reloadClicked.connect(this, &EditorMeshConfig::hideList);
    WindowManager::instance()->addWindow(configList_.get());
    configList_->hide();

    // Built like the rider list but never shown: its accept button only hides it.
    spareList_->setDimensions(400.0f, 200.0f, 2.0f);
    spareList_->build(1, 0);
    spareList_->setPosition(Vector2(425.0f, 25.0f));
    spareList_->setCaptions(meshConfigMessage(1719), meshConfigMessage(1845), "", "");
    spareList_->selectionConfirmed.connect(this, &EditorMeshConfig::hideSpareList);
    WindowManager::instance()->addWindow(spareList_.get());
    spareList_->hide();
}

void EditorMeshConfig::buildToolBar()
{
    DropDownBox& box = *toolBar_->pDropDownBox_;
    const int rider = box.addChoice(meshConfigBytePairs("Rider"));
    const int alien = box.addChoice(meshConfigBytePairs("Alien"));
    box.build();
    // rider and alien are the indexes addChoice() returned, so the right entries are connected
    // even if the order of the choices changes.
    box.choices()[static_cast<size_t>(rider)]->clicked.connect(this, &EditorMeshConfig::onRiderChosen);
    box.choices()[static_cast<size_t>(alien)]->clicked.connect(this, &EditorMeshConfig::onAlienChosen);
    // The back button shares the cancel slot, so leaving this way does not save the rider.
    toolBar_->pBackButton_->clicked.connect(this, &EditorMeshConfig::onCancel);
    toolBar_->pStatisticsButton_->clicked.connect(this, &EditorMeshConfig::showProgress);
    WindowManager::instance()->addWindow(toolBar_.get());
    toolBar_->hide();
}

void EditorMeshConfig::hideWindows()
{
    // The progress screen exists only after build(), while the other windows exist from the
    // constructor on.
    if (progressScreen_)
        progressScreen_->hide();
    configHud_->hide();
    // Only the pop-up: the box belongs to the tool bar's panel, and nothing would show it again.
    toolBar_->pDropDownBox_->popup().hide();
    toolBar_->hide();
    configList_->hide();
    spareList_->hide();
    nameDialog_->hide();
}

// Shows the two permanent windows only; the dialog, the lists and the progress screen are opened
// by their own buttons.
void EditorMeshConfig::showHome()
{
    toolBar_->show();
    configHud_->show();
}

// Writes an error line when the type is neither of the two, so it is more than a plain query.
bool EditorMeshConfig::riderTypeKnown() const
{
    if (riderType_ == kRider || riderType_ == kAlien)
        return true;
    printLine(" EditorMeshConfig Error rider_category");
    return false;
}

void EditorMeshConfig::leaveToMainMenu()
{
    hideWindows();
    GameStateQueue* states = menuServices().states();
    // A state change already waiting takes precedence: a second click before the first one is
    // carried out queues nothing more.
    if (states && !states->hasPendingCommands())
        states->changeState(menu_states::kMainMenu);
}

// For a rider the order is: save the rider file, note its name in the setup record, leave. A
// failed save is logged and does not keep the player on this screen.
void EditorMeshConfig::onOk()
{
    if (riderType_ == kAlien) {
        // The alien is a look to try on, never a rider of its own: nothing is saved.
        leaveToMainMenu();
        return;
    }
    if (riderType_ != kRider)
        return;
    hideWindows();
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (riders && riders->saveCurrentConfig() == 0)
        logMessage(LOG_ERROR, "Rider configurator: the rider could not be saved");
    if (currentConfig_) {
        const std::string name = currentConfig_->GetName();
        currentConfig_->Dump();
        // open() loads the rider by this name the next time, so it must be the name of the rider
        // just saved.
        theSetupData().meshConfigName = name;
        if (!saveSetupData(theSetupData(), kSetupFile, true))
            logMessage(LOG_ERROR, "Rider configurator: the setup record could not be saved");
    }
    leaveToMainMenu();
}

void EditorMeshConfig::onCancel()
{
    if (riderType_ == kRider || riderType_ == kAlien)
        leaveToMainMenu();
}

void EditorMeshConfig::showNameDialog()
{
    const Vector2 at = configHud_->position();
    // Placed to the left of the configurator, and worked out on each call so that it follows the
    // window's current position. With the configurator at x 800 and a dialog 300 wide, the dialog
    // starts at 500 less the gap.
    nameDialog_->setPosition(Vector2(at.x - nameDialog_->size().x - kDialogGap, at.y));
    nameDialog_->show();
}

void EditorMeshConfig::onNameEntered(std::string name)
{
    const std::string plain = GlobalMessageDatabase::toAscii(name);
    // A refused name creates nothing, and this method leaves the dialog as it is.
    if (!acceptableName(plain))
        return;
    createNamed(plain);
}

void EditorMeshConfig::onNameCancelled()
{
    nameDialog_->hide();
    MeshConfigManager* riders = MeshConfigManager::instance();
    // An index of -1 means there is no current rider, so a default one is made. With a rider
    // already present, cancelling changes nothing.
    if (riders && riders->getCurrentIndex() == -1)
        createDefaultConfig(kRider);
}

void EditorMeshConfig::createNamed(const std::string& name)
{
    if (MeshConfigManager* riders = MeshConfigManager::instance()) {
        // The index of the new rider goes straight to setConfiguration(), and refreshAll() must
        // follow it so that the windows show the new rider and not the previous one.
        setConfiguration(riders->createFromEntity(name, "Rider"));
        refreshAll();
    }
    nameDialog_->hide();
    showHome();
}

void EditorMeshConfig::createDefaultConfig(int type)
{
    // A default rider is the figure's first items under the shown rider's name.
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (!riders)
        return;
    // Copied before the new rider is made, as the shown one supplies the name. With none shown the
    // name is empty.
    const std::string name = currentConfig_ ? currentConfig_->GetName() : std::string();
    // Every type other than the alien gets the "Rider" figure. The new index is not returned, so
    // onReset() asks the manager for it.
    riders->createFromEntity(name, type == kAlien ? "unisex" : "Rider");
}

void EditorMeshConfig::showSelectList()
{
    showList(false);
}

void EditorMeshConfig::showDeleteList()
{
    showList(true);
}

// One list serves both selecting and deleting; only the captions and deleteMode_ differ.
void EditorMeshConfig::showList(bool deleting)
{
    // onListItemChosen() reads this flag later to decide between loading and deleting, so it must
    // be set on every opening.
    deleteMode_ = deleting;
    const Vector2 at = configHud_->position();
    configList_->setPosition(Vector2(at.x - configList_->size().x - kDialogGap, at.y));
    if (deleting)
        configList_->setCaptions(meshConfigBytePairs("Delete Configuration"), meshConfigBytePairs("Delete"),
                                 meshConfigBytePairs("Cancel"), "");
    else
        configList_->setCaptions(meshConfigBytePairs("Select Configuration"), meshConfigBytePairs("Select"),
                                 meshConfigBytePairs("Cancel"), "");
    configList_->show();
    DataDirectory::setDirectory(kUserDirectory);
    // Emptied before the manager is checked, so entries from an earlier opening never remain.
    configList_->clear();
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (!riders)
        return;
    riders->listConfigFiles(riders->getFolder());
    // Items are added in the manager's file order. onListItemChosen() passes the row number on as
    // the file index, so sorting or filtering only the list would load the wrong rider.
    for (const std::string& file : riders->getConfigFiles())
        configList_->addItem(file);
}

void EditorMeshConfig::onListItemChosen(int index)
{
    // The data directory is shared state and may have changed while the list was open, so it is
    // set again before a file is touched.
    DataDirectory::setDirectory(kUserDirectory);
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (riders && deleteMode_) {
        // Only a file the list offered, in the rider folder: the entry names the file to remove.
        const std::string file = GlobalMessageDatabase::toAscii(configList_->getItem(index));
        const auto& listed = riders->getConfigFiles();
        // All three tests must hold: the file is in the manager's listing, it has the rider
        // extension and its name is acceptable as a data name. Otherwise nothing is deleted and
        // the name is logged.
        if (std::find(listed.begin(), listed.end(), file) != listed.end() && endsWith(file, kConfigExtension) &&
            isSafeDataName(file))
            EditorFileManager::instance().deleteFile(riders->getFolder() + file);
        else
            logMessage(LOG_ERROR, "Rider configurator: \"%s\" is no rider file to delete", file.c_str());
    } else if (riders) {
        // -1 means that the file did not load. The rider type and the shown configuration then
        // stay as they are.
        const int loaded = riders->loadConfigByFileIndex(index);
        if (loaded == -1) {
            logMessage(LOG_ERROR, "Rider configurator: rider file %d does not load, the shown rider stays", index);
        } else {
            riderType_ = kRider;
            // The dependent parts are settled before the configuration is taken over, so what is
            // shown already follows the rules.
            riders->applyDependencies("Jacketdep");
            riders->applyDependencies("Glassesdep");
            setConfiguration(loaded);
        }
    }
    // Reached after a deletion, a load and a failed load alike, so the windows are brought up to
    // date and the list closes in each case.
    refreshAll();
    configList_->hide();
    showHome();
}

void EditorMeshConfig::hideList()
{
    configList_->hide();
}

void EditorMeshConfig::hideSpareList(int)
{
    spareList_->hide();
}

void EditorMeshConfig::showProgress()
{
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (!riders)
        return;
    const int index = riders->getCurrentIndex();
    // The manager has no current rider to report on; the screen stays as it is.
    if (index == -1) {
        printLine("Error Mesh Config Editor: Selected Mesh Config Index == -1");
        return;
    }
    const MeshConfigManager::ConfigPtr config = riders->getConfig(index);
    if (!config || !progressScreen_)
        return;
    // Hidden only after all the checks, so an early return never leaves the player without a
    // window.
    hideWindows();
    progressScreen_->setButtonMode(false);
    progressScreen_->updateReport(config.get());
    progressScreen_->show();
}

void EditorMeshConfig::onProgressBack()
{
    showHome();
    progressScreen_->hide();
}

// The steps build on each other: a fresh default rider, the dependency rules for its type, the
// dependent parts by those rules, and only then the takeover into the windows.
void EditorMeshConfig::onReset()
{
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (!riders)
        return;
    createDefaultConfig(riderType_);
    riders->initDependencyRules(riderType_);
    if (riderType_ == kAlien) {
        // The alien has boots and gloves among its dependent parts and no jacket part; the rider
        // below has the jacket part instead.
        for (const char* c : {"BootGlove", "Glasses", "Glassesdep"})
            riders->applyDependencies(c);
    } else if (riderType_ == kRider) {
        for (const char* c : {"Jacketdep", "Glassesdep"})
            riders->applyDependencies(c);
    } else {
        // Called for its error line alone; the result is not needed here.
        riderTypeKnown();
    }
    setConfiguration(riders->getCurrentIndex());
    refreshAll();
}

// Tries three sources in turn: the rider named in the setup record, the name waiting from the main
// menu, and at last the name dialog. Without a manager nothing is shown.
void EditorMeshConfig::open()
{
    MeshConfigManager* riders = MeshConfigManager::instance();
    if (!riders)
        return;
    const std::string name = theSetupData().meshConfigName;
    if (!name.empty()) {
        DataDirectory::setDirectory(kUserDirectory);
        const int index = riders->loadConfig(name);
        if (index != -1) {
            // A rider loaded from a file is always of the rider type, whatever was chosen before.
            riderType_ = kRider;
            riders->applyDependencies("Jacketdep");
            riders->applyDependencies("Glassesdep");
            setConfiguration(index);
            refreshAll();
            showHome();
            return;
        }
    }
    // No rider, or one whose file does not load: the new player's name from the main menu, or
    // the question for one.
    const std::string pending = riders->getPendingRiderName();
    if (!pending.empty())
        createNamed(pending);
    else
        showNameDialog();
    // Needed for the dialog case, so that the configurator is shown along with the question; after
    // createNamed() it only repeats what is already done.
    showHome();
}

void EditorMeshConfig::onRiderChosen()
{
    chooseCategory(kRider);
}

void EditorMeshConfig::onAlienChosen()
{
    chooseCategory(kAlien);
}

void EditorMeshConfig::chooseCategory(int value)
{
    // The tool bar's choice and the category box stand for the same setting. The box is brought in
    // line first, then its own slot is called directly, so both controls end in the same code.
    if (UpDownSpinBox* box = spinBox("Category"))
        box->updateText(1, 0, value);
    onCategoryChanged(value);
}
