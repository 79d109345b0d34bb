/*
 * Runs the terrain-set editor's dialogs and parameter windows over the current set held by
 * TerrainStructManager. A request stores a pending mode and shows the shared list box or name
 * dialog; the dialog's signal later reads that mode to decide whether to load, delete, create or
 * save. A successful load or creation sets hasCurrent_, without which currentTerrain() gives null.
 * The parameter windows are filled from the set by open and written back by apply after a range
 * check. init has to come first, since it builds the windows and connects the signals.
 */
#include "editor/EditorTerrain.h"

#include "utils/Log.h"

#include "editor/EditorDetailNoise.h"

#include "data/EditorFileManager.h"
#include "data/TerrainStruct.h"
#include "data/TerrainStructManager.h"
#include "services/DataDirectory.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"

#include <cstdio>

namespace {

// The pending dialog actions.
enum Mode { kNothing = 0, kLoad = 1, kDelete = 2, kSaveAs = 4, kNew = 5 };

// Text ids of the captions.
constexpr int kTitlePrefix = 1411;
constexpr int kDeleteTitle = 1424;
constexpr int kLoadTitle = 1425;
constexpr int kNewTitle = 1426;
constexpr int kSelectCaption = 1506;
constexpr int kDeleteCaption = 1814;
constexpr int kCloseCaption = 2102;

// The list box's button layout: Ok and the closing button; no toggles.
constexpr int kListButtons = 2;

std::string text(int id)
{
    return GlobalMessageDatabase::instance()->getMessage(id);
}

// Accepts null, so callers can pass windows that init has not built yet or a tool bar that was
// never supplied.
template <class W> void setShown(W* window, bool shown)
{
    if (!window)
        return;
    if (shown)
        window->show();
    else
        window->hide();
}

} // namespace

TerrainSetEditor::TerrainSetEditor(std::unique_ptr<TerrainEditorServices> services) : services_(std::move(services)) {}

TerrainSetEditor::~TerrainSetEditor()
{
    // The windows were given this editor as owner, so they go while its members are still alive.
    // Taking them out of the window manager is the job of removeWindows(), which can do it only
    // while they exist.
    terrainWindow_.reset();
    erosionWindow_.reset();
    filterWindow_.reset();
    fractalWindow_.reset();
    meshWindow_.reset();
    nameDialog_.reset();
    listBox_.reset();
    detailNoiseEditor_.reset();
    hasCurrent_ = false;
    world_ = nullptr;
    detailNoiseTypes_.types.clear();
}

void TerrainSetEditor::init(WorldManager* world)
{
    world_ = world;
    // A null world skips just the debug entity; the windows are built all the same.
    if (world_)
        services_->createDebugEntity(*world_);

    listBox_ = std::make_unique<Frost::MasterListBox>();
    listBox_->build(kListButtons, 0);
    // Only starting captions: both choose methods set their own before showing the list.
    setListCaptions(kDeleteTitle, kDeleteCaption);
    services_->addWindow(listBox_.get());
    listBox_->hide();
    // The button captioned "Close" (the list's Reload) is the one that closes the list; its
    // Cancel has no caption and no handler.
    listBox_->reloadClicked.connect(this, &TerrainSetEditor::hideListBox);
    listBox_->selectionConfirmed.connect(this, &TerrainSetEditor::onTerrainSetChosen);

    nameDialog_ = std::make_unique<Frost::NewDialog>();
    services_->addWindow(nameDialog_.get());
    // Confirming and pressing return are separate signals with one handler, so onNameEntered must
    // cope with being called by either.
    nameDialog_->nameConfirmed.connect(this, &TerrainSetEditor::onNameEntered);
    nameDialog_->cancelled.connect(this, &TerrainSetEditor::hideNameDialog);
    nameDialog_->nameReturned.connect(this, &TerrainSetEditor::onNameEntered);

    terrainWindow_ = makeTerrainToolBar(this);
    // The tool bar's maker has no fallback and may give null, hence the checks on terrainWindow_
    // throughout. The four makers below fall back to a plain window, so their results are used
    // unchecked.
    if (terrainWindow_) {
        services_->addWindow(terrainWindow_.get());
        terrainWindow_->hide();
    }
    erosionWindow_ = makeErosionWindow(this);
    services_->addWindow(erosionWindow_->frame());
    filterWindow_ = makeFilterWindow(this);
    services_->addWindow(filterWindow_->frame());
    fractalWindow_ = makeFractalWindow(this);
    services_->addWindow(fractalWindow_->frame());
    meshWindow_ = makeMeshWindow(this);
    services_->addWindow(meshWindow_->frame());

    detailNoiseEditor_ = std::make_unique<EditorDetailNoise>(services_->makeDetailNoiseServices());
    detailNoiseEditor_->init(*this);

    loadDetailNoiseTypes();
}

void TerrainSetEditor::hideAll()
{
    setShown(terrainWindow_.get(), false);
    if (erosionWindow_)
        erosionWindow_->setVisible(false);
    if (fractalWindow_)
        fractalWindow_->setVisible(false);
    if (filterWindow_)
        filterWindow_->setVisible(false);
    if (meshWindow_)
        meshWindow_->setVisible(false);
    setShown(nameDialog_.get(), false);
    setShown(listBox_.get(), false);
}

// Unregisters the windows but does not destroy them; they stay owned here until the destructor.
void TerrainSetEditor::removeWindows()
{
    if (terrainWindow_)
        services_->removeWindow(terrainWindow_.get());
    if (erosionWindow_)
        services_->removeWindow(erosionWindow_->frame());
    if (filterWindow_)
        services_->removeWindow(filterWindow_->frame());
    if (fractalWindow_)
        services_->removeWindow(fractalWindow_->frame());
    if (meshWindow_)
        services_->removeWindow(meshWindow_->frame());
    if (nameDialog_)
        services_->removeWindow(nameDialog_.get());
    if (listBox_)
        services_->removeWindow(listBox_.get());
}

TerrainStruct* TerrainSetEditor::currentTerrain() const
{
    TerrainStructManager* manager = TerrainStructManager::instance();
    // With hasCurrent_ false the answer is null even if the manager holds a set, so a set that was
    // not loaded or created through this editor is not edited by it.
    return hasCurrent_ && manager ? manager->getCurrentTerrain() : nullptr;
}

// ---- dialogs ----

void TerrainSetEditor::newTerrainSet()
{
    mode_ = kNew;
    if (!nameDialog_)
        return;
    nameDialog_->setText(text(kNewTitle));
    nameDialog_->show();
}

void TerrainSetEditor::chooseTerrainSetToLoad()
{
    // Set before the list is shown, because onTerrainSetChosen has only the mode to tell a load
    // from a deletion.
    mode_ = kLoad;
    refreshTerrainList();
    setListCaptions(kLoadTitle, kSelectCaption);
    setShown(listBox_.get(), true);
}

void TerrainSetEditor::chooseTerrainSetToDelete()
{
    mode_ = kDelete;
    refreshTerrainList();
    setListCaptions(kDeleteTitle, kDeleteCaption);
    setShown(listBox_.get(), true);
}

void TerrainSetEditor::setListCaptions(int title, int ok)
{
    if (listBox_)
        listBox_->setCaptions(text(title), text(ok), text(kCloseCaption), std::string());
}

void TerrainSetEditor::refreshTerrainList()
{
    // Only the file names: the manager's listing would discard the set being edited.
    files_.clear();
    EditorFileManager::instance().listFiles(DataDirectory::getDirectory(), ".qbt", files_);
    if (!listBox_)
        return;
    listBox_->clear();
    // Rows are added in the order of files_, so a row number is also an index into files_. Change
    // the two together, or a choice would load or delete the wrong file.
    for (const std::string& name : files_)
        listBox_->addItem(name);
}

void TerrainSetEditor::onTerrainSetChosen(int row)
{
    if (mode_ != kLoad && mode_ != kDelete)
        return;
    // With three files rows 0 to 2 pass; -1 and 3 are ignored.
    if (row < 0 || row >= static_cast<int>(files_.size()))
        return;
    // A copy, so the name stays valid even if files_ is refilled during the work below.
    const std::string name = files_[static_cast<std::size_t>(row)];
    TerrainStructManager* manager = TerrainStructManager::instance();
    if (mode_ == kLoad) {
        // After a failed load currentTerrain() is null, so updateCaption leaves the title alone;
        // the tool bar is shown in either case.
        loadTerrainSet(name);
        updateCaption();
        setShown(terrainWindow_.get(), true);
    } else if (manager) {
        manager->deleteTerrainFile(name);
    }
    setShown(listBox_.get(), false);
}

void TerrainSetEditor::hideListBox()
{
    setShown(listBox_.get(), false);
}

void TerrainSetEditor::onNameEntered(std::string guiName)
{
    const std::string name = GlobalMessageDatabase::toAscii(guiName);
    if (mode_ == kNew) {
        createTerrainSet(name);
        setShown(nameDialog_.get(), false);
        updateCaption();
        setShown(terrainWindow_.get(), true);
    } else if (mode_ == kSaveAs) {
        TerrainStructManager* manager = TerrainStructManager::instance();
        // The name is checked before the manager sees it, and the height-field cache is settled
        // only once the save has succeeded.
        if (!isSafeDataName(name))
            logOutput(LOG_WARNING, "Terrain set not saved: \"%s\" is not a usable name\n", name.c_str());
        else if (currentTerrain() && manager && manager->saveCurrentAs(name))
            settleHeightFieldCache();
        // Undoes the disable in saveAs(), whether or not the set was saved.
        if (terrainWindow_)
            terrainWindow_->enable();
        // Clearing the mode makes a further name signal do nothing instead of saving again.
        mode_ = kNothing;
    }
}

void TerrainSetEditor::hideNameDialog()
{
    setShown(nameDialog_.get(), false);
    // A cancelled Save As must give the tool bar back.
    if (mode_ == kSaveAs) {
        if (terrainWindow_)
            terrainWindow_->enable();
        mode_ = kNothing;
    }
}

bool TerrainSetEditor::createTerrainSet(const std::string& name)
{
    // A name of exactly kNameLimit characters is already refused. This return and the next leave
    // the current set as it was.
    if (name.size() >= kNameLimit)
        return false;
    TerrainStructManager* manager = TerrainStructManager::instance();
    if (!isSafeDataName(name) || !manager) {
        logOutput(LOG_WARNING, "Terrain set not created: \"%s\" is not a usable name\n", name.c_str());
        return false;
    }
    // Zero is a valid result; only a negative one means failure. Failing here, unlike the refusals
    // above, leaves the editor with no current set.
    if (manager->newTerrain(name) >= 0) {
        hasCurrent_ = true;
        return true;
    }
    hasCurrent_ = false;
    mode_ = kNothing;
    return false;
}

bool TerrainSetEditor::loadTerrainSet(const std::string& fileName)
{
    // Cleared before the attempt, so a failed load, or a missing manager, leaves no current set
    // rather than the previous one.
    hasCurrent_ = false;
    TerrainStructManager* manager = TerrainStructManager::instance();
    if (manager && manager->loadTerrain(fileName) >= 0) {
        hasCurrent_ = true;
        return true;
    }
    mode_ = kNothing;
    return false;
}

void TerrainSetEditor::saveAs()
{
    mode_ = kSaveAs;
    // The tool bar stays disabled while a name is awaited; onNameEntered and hideNameDialog both
    // enable it again.
    if (terrainWindow_)
        terrainWindow_->disable();
    setShown(nameDialog_.get(), true);
}

void TerrainSetEditor::updateCaption()
{
    if (TerrainStruct* set = currentTerrain())
        if (terrainWindow_)
            terrainWindow_->setText(text(kTitlePrefix) + GlobalMessageDatabase::toUnicode(set->getName()));
}

void TerrainSetEditor::showTerrainWindow()
{
    setShown(terrainWindow_.get(), true);
}

void TerrainSetEditor::addNoise()
{
    setShown(terrainWindow_.get(), false);
    // Used without null checks, unlike in hideAll(), so init must have run.
    erosionWindow_->setVisible(false);
    fractalWindow_->setVisible(false);
    filterWindow_->setVisible(false);
    meshWindow_->setVisible(false);
    setShown(nameDialog_.get(), false);
    setShown(listBox_.get(), false);
    detailNoiseEditor_->startPlacing();
}

// ---- parameter windows ----

template <class Record, class Window> void TerrainSetEditor::open(Window& window, Record& (TerrainStruct::*part)())
{
    // With no current set the window still opens, showing whatever values it already holds.
    if (TerrainStruct* set = currentTerrain())
        window.setValues((set->*part)());
    window.setVisible(true);
}

template <class Record, class Window> void TerrainSetEditor::apply(Window& window, Record& (TerrainStruct::*part)())
{
    // Without a set nothing is read and the window stays open.
    TerrainStruct* set = currentTerrain();
    if (!set)
        return;
    // The windows read unparsable text as 0 and know no ranges: the edited part is tried on a
    // copy and reaches the set only when the generator can work with every value.
    TerrainStruct trial = *set;
    // The same getter is called on the copy here and on the set below, so only the edited part is
    // carried over.
    window.getValues((trial.*part)());
    std::string why;
    // The whole trial is checked, so a bad value in another part of the set also refuses the
    // change; why says which value it was.
    if (!checkTerrainValues(trial, why)) {
        logOutput(LOG_WARNING, "Terrain set not changed: %s is out of range\n", why.c_str());
        std::fflush(stdout);
        return;
    }
    (set->*part)() = (trial.*part)();
    // Reached only on success: after a refusal the window stays open with the entered text, ready
    // to be corrected.
    window.setVisible(false);
}

void TerrainSetEditor::openFractal()
{
    // The getter picks the part and fixes the Record type; applyFractal must name the same one.
    open(*fractalWindow_, &TerrainStruct::getFractal);
}

void TerrainSetEditor::openErosion()
{
    open(*erosionWindow_, &TerrainStruct::getErosion);
}

void TerrainSetEditor::openFilter()
{
    open(*filterWindow_, &TerrainStruct::getFilter);
}

void TerrainSetEditor::openMesh()
{
    open(*meshWindow_, &TerrainStruct::getMesh);
}

void TerrainSetEditor::applyFractal()
{
    // Changes the set's values only; the live terrain follows when a rebuild such as
    // rebuildContour() runs.
    apply(*fractalWindow_, &TerrainStruct::getFractal);
}

void TerrainSetEditor::applyErosion()
{
    apply(*erosionWindow_, &TerrainStruct::getErosion);
}

void TerrainSetEditor::applyFilter()
{
    apply(*filterWindow_, &TerrainStruct::getFilter);
}

void TerrainSetEditor::applyMesh()
{
    apply(*meshWindow_, &TerrainStruct::getMesh);
}
