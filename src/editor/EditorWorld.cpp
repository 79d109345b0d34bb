/*
 * Runs the world editor's menu actions on one current world record: creating, loading, saving and
 * deleting worlds, and editing their weather. A menu call stores its purpose in dialogMode_ and
 * shows a shared dialog; when the dialog answers, onListOk or onNameEntered reads dialogMode_ to
 * pick the action. init has to run first, because it builds the windows and dialogs that many
 * methods use without a null test. currentWorld_ points at a record of the world manager, and
 * loading or creating a world replaces that pointer and forgets the selected cloud.
 */
#include "editor/WorldEditor.h"

#include "utils/Log.h"

#include "data/WorldStructManager.h"
#include "editor/EditorAsset.h"
#include "editor/EditorWorldServices.h"
#include "services/DataDirectory.h"
#include "services/GlobalMessageDatabase.h"
#include "sky/Enviro.h"
#include "ui/dialogs/MasterListBox.h"
#include "ui/dialogs/NewDialog.h"

#include "frostgui/core/WindowManager.h"

#include <cstdio>

namespace {

// Localized text by id, empty without a text table.
std::string worldText(int id)
{
    GlobalMessageDatabase* texts = GlobalMessageDatabase::instance();
    return texts ? texts->getMessage(id) : std::string();
}

std::string bytePairs(const char* plain)
{
    return GlobalMessageDatabase::toUnicode(plain);
}

void addWindow(Frost::Window* window)
{
    if (window)
        Frost::WindowManager::instance()->addWindow(window);
}

void removeWindow(Frost::Window* window)
{
    if (window)
        Frost::WindowManager::instance()->removeWindow(window);
}

// Names longer than this never become worlds (the name dialog passes 13 at most anyway).
constexpr std::size_t kMaxWorldNameLength = 100;

// Text ids of the dialogs.
constexpr int kNewWorldText = 1611;
constexpr int kWorldCaptionText = 1620;
constexpr int kDeleteWorldTitle = 1660;
constexpr int kLoadWorldTitle = 1699;
constexpr int kSelectText = 1506;
constexpr int kDeleteText = 1814;
constexpr int kCancelText = 2102;

} // namespace

// Only a reference is kept, so the services have to outlive the editor; HubWorldEditor at the end
// arranges that.
WorldEditor::WorldEditor(EditorWorldServices& services) : services_(services) {}

// Destroys the windows and dialogs without taking them off the window manager: closeWindows does
// that and needs them still alive.
WorldEditor::~WorldEditor()
{
    worldManager_ = nullptr;
    currentWorld_ = nullptr;
    selectedCloud_ = nullptr;
    weatherWindow_.reset();
    worldWindow_.reset();
    cloudWindow_.reset();
    nameDialog_.reset();
    listDialog_.reset();
    assetEditor_ = nullptr;
}

// Builds the dialogs once; the open methods only recaption, refill and show them. The signals
// carry no purpose of their own, which is why the handlers look at dialogMode_.
void WorldEditor::init(WorldManager* world)
{
    worldManager_ = world;

    listDialog_ = std::make_unique<Frost::MasterListBox>();
    listDialog_->build(2, 0);
    listDialog_->setCaptions(bytePairs("Delete Race"), bytePairs("Delete"), bytePairs("Cancel"), std::string());
    addWindow(listDialog_.get());
    listDialog_->selectionConfirmed.connect(this, &WorldEditor::onListOk);
    listDialog_->reloadClicked.connect(this, &WorldEditor::onListCancel);

    nameDialog_ = std::make_unique<Frost::NewDialog>();
    addWindow(nameDialog_.get());
    nameDialog_->nameConfirmed.connect(this, &WorldEditor::onNameEntered);
    nameDialog_->nameReturned.connect(this, &WorldEditor::onNameEntered);
    nameDialog_->cancelled.connect(this, &WorldEditor::onNameCancel);

    // The three makers fall back to a plain window and so never return null, which lets frame() be
    // called untested.
    worldWindow_ = makeWorldEditorWindow(this);
    weatherWindow_ = makeWeatherWindow(this);
    cloudWindow_ = makeCloudWindow(this);
    addWindow(worldWindow_->frame());
    addWindow(weatherWindow_->frame());
    addWindow(cloudWindow_->frame());
    // Saving stays off until setCurrentWorld receives a world.
    worldWindow_->setSaveEnabled(false);

    assetEditor_ = new EditorAsset(services_.messageQueue());
    assetEditor_->init(this);
}

void WorldEditor::closeWindows()
{
    if (assetEditor_)
        assetEditor_->reset();
    if (cloudWindow_)
        cloudWindow_->shutDown();
    if (worldWindow_)
        removeWindow(worldWindow_->frame());
    if (weatherWindow_)
        removeWindow(weatherWindow_->frame());
    if (cloudWindow_)
        removeWindow(cloudWindow_->frame());
    removeWindow(listDialog_.get());
    removeWindow(nameDialog_.get());
}

// Changing the pointer here keeps the save button in step with it; null means that no world is
// open.
void WorldEditor::setCurrentWorld(WorldStruct* world)
{
    currentWorld_ = world;
    if (worldWindow_)
        worldWindow_->setSaveEnabled(world != nullptr);
}

// ---- dialogs of the menu ----

void WorldEditor::openNewWorldDialog()
{
    dialogMode_ = NewWorld;
    if (!nameDialog_)
        return;
    nameDialog_->field().setText(worldText(kNewWorldText));
    nameDialog_->show();
}

void WorldEditor::openLoadWorldList()
{
    dialogMode_ = LoadWorld;
    refreshWorldFileList();
    if (!listDialog_)
        return;
    listDialog_->setCaptions(worldText(kLoadWorldTitle), worldText(kSelectText), worldText(kCancelText), std::string());
    listDialog_->show();
}

void WorldEditor::openDeleteWorldList()
{
    dialogMode_ = DeleteWorld;
    refreshWorldFileList();
    if (!listDialog_)
        return;
    listDialog_->setCaptions(worldText(kDeleteWorldTitle), worldText(kDeleteText), worldText(kCancelText),
                             std::string());
    listDialog_->show();
}

// Fills worldFiles_ and the list dialog in the same order, so that row 2 of the dialog is
// worldFiles_[2]; onListOk relies on this. Without a world manager both end up empty.
void WorldEditor::refreshWorldFileList()
{
    worldFiles_.clear();
    if (WorldStructManager* worlds = services_.worlds()) {
        worlds->listWorldFiles(DataDirectory::getDirectory());
        for (int i = 0; i < worlds->getNumFiles(); ++i)
            worldFiles_.push_back(worlds->getFileName(i));
    }
    if (!listDialog_)
        return;
    listDialog_->clear();
    for (const std::string& name : worldFiles_)
        listDialog_->addItem(name);
}

// The index is a dialog row. With three files 0 to 2 are known; -1 or 3 deletes nothing in delete
// mode, while in load mode it counts as a failed load and leaves no world open.
void WorldEditor::onListOk(int index)
{
    const bool known = index >= 0 && index < static_cast<int>(worldFiles_.size());
    if (dialogMode_ == DeleteWorld) {
        WorldStructManager* worlds = services_.worlds();
        if (known && worlds)
            worlds->deleteWorldFile(worldFiles_[static_cast<std::size_t>(index)]);
        listDialog_->hide();
    } else if (dialogMode_ == LoadWorld) {
        loadWorldAt(index);
        updateWorldCaption();
        worldWindow_->setVisible(true);
        listDialog_->hide();
    }
}

void WorldEditor::onListCancel()
{
    if (dialogMode_ == LoadWorld || dialogMode_ == DeleteWorld)
        listDialog_->hide();
}

// Returns false, with no current world and dialogMode_ back at NoDialog, if the manager is absent,
// the row is unknown or the load fails.
bool WorldEditor::loadWorldAt(int index)
{
    WorldStructManager* worlds = services_.worlds();
    const bool known = index >= 0 && index < static_cast<int>(worldFiles_.size());
    // A load empties the records, so the clouds and assets of the world before are gone with it.
    selectedCloud_ = nullptr;
    // The order of the tests matters: the index is used only after known has vouched for it, and a
    // negative result from loadWorld means failure.
    if (!worlds || !known || worlds->loadWorld(worldFiles_[static_cast<std::size_t>(index)]) < 0) {
        setCurrentWorld(nullptr);
        dialogMode_ = NoDialog;
        return false;
    }
    setCurrentWorld(worlds->getCurrentWorld());
    if (worldManager_)
        currentWorld_->assets.setWorldManager(worldManager_);
    currentWorld_->assets.printAssets();
    return true;
}

// A name for a new world closes the dialog whether or not createWorld succeeds. In Save As, an
// early return leaves the mode and the greyed window as they are, so another name can follow or
// onNameCancel can end it.
void WorldEditor::onNameEntered(std::string entered)
{
    const std::string name = GlobalMessageDatabase::toAscii(entered);
    if (dialogMode_ == NewWorld) {
        createWorld(name);
        nameDialog_->hide();
        updateWorldCaption();
        worldWindow_->setVisible(true);
    } else if (dialogMode_ == SaveAs) {
        WorldStructManager* worlds = services_.worlds();
        if (!currentWorld_ || !worlds)
            return;
        if (!isSafeDataName(name)) {
            logOutput(LOG_WARNING, "EditorWorld: \"%s\" is not a usable world name\n", name.c_str());
            return;
        }
        const std::string previous = currentWorld_->getName();
        if (!worlds->saveCurrentAs(name)) {
            // The record keeps the name it had: nothing was saved under the new one.
            currentWorld_->setName(previous);
            logOutput(LOG_ERROR, "EditorWorld: could not write %s\n", DataDirectory::makeWorldFileName(name).c_str());
        }
        updateWorldCaption();
        worldWindow_->setEnabled(true);
        dialogMode_ = NoDialog;
    }
}

void WorldEditor::onNameCancel()
{
    nameDialog_->hide();
    // A cancelled Save As would otherwise leave the world window greyed for good.
    if (dialogMode_ == SaveAs) {
        worldWindow_->setEnabled(true);
        dialogMode_ = NoDialog;
    }
}

// A name of 99 characters gets through the length test; one of 100 returns at once and leaves the
// current world and mode alone. The later failures close the current world instead.
bool WorldEditor::createWorld(const std::string& name)
{
    if (name.size() >= kMaxWorldNameLength)
        return false;
    WorldStructManager* worlds = services_.worlds();
    if (!isSafeDataName(name) || !worlds || worlds->newWorld(name) < 0) {
        if (!isSafeDataName(name))
            logOutput(LOG_WARNING, "EditorWorld: \"%s\" is not a usable world name\n", name.c_str());
        setCurrentWorld(nullptr);
        dialogMode_ = NoDialog;
        return false;
    }
    // A new record may move the list: the live cloud of a record chosen before is no more ours.
    selectedCloud_ = nullptr;
    setCurrentWorld(worlds->getCurrentWorld());
    return currentWorld_ != nullptr;
}

void WorldEditor::updateWorldCaption()
{
    if (currentWorld_)
        worldWindow_->setCaption(worldText(kWorldCaptionText) +
                                 GlobalMessageDatabase::toUnicode(currentWorld_->getName()));
}

// ---- the world window ----

void WorldEditor::showWorldWindow()
{
    if (assetEditor_)
        assetEditor_->reset();
    worldWindow_->setVisible(true);
    weatherWindow_->setVisible(false);
    cloudWindow_->setVisible(false);
}

void WorldEditor::startAssetPlacement()
{
    if (assetEditor_)
        assetEditor_->startPlacement();
}

// The assets are given the live world just before they are added to it; the clouds get no such
// step here.
void WorldEditor::showWorldContent()
{
    if (!currentWorld_)
        return;
    currentWorld_->addAllClouds();
    if (worldManager_)
        currentWorld_->assets.setWorldManager(worldManager_);
    currentWorld_->addAllAssets();
}

void WorldEditor::hideWorldContent()
{
    if (currentWorld_)
        currentWorld_->assets.removeAllFromWorld();
}

void WorldEditor::saveWorld()
{
    WorldStructManager* worlds = services_.worlds();
    if (!currentWorld_ || !worlds)
        return;
    if (!worlds->saveCurrent())
        logOutput(LOG_ERROR, "EditorWorld: could not write %s\n",
                  DataDirectory::makeWorldFileName(currentWorld_->getName()).c_str());
}

void WorldEditor::openSaveAsDialog()
{
    // Without a world there is nothing to save (the window greys the button too).
    if (!currentWorld_)
        return;
    dialogMode_ = SaveAs;
    // Greyed until onNameEntered finishes or onNameCancel runs; both turn the window back on.
    worldWindow_->setEnabled(false);
    nameDialog_->show();
}

// ---- weather ----

void WorldEditor::openWeatherWindow()
{
    if (currentWorld_) {
        // The record feeds both the controls and the sky, so they start out equal. Without a world
        // the window shows whatever it last held.
        weatherWindow_->setValues(currentWorld_->weather);
        if (Enviro* enviro = services_.enviro())
            currentWorld_->applyWeather(*enviro);
    }
    weatherWindow_->setVisible(true);
}

// Copies the controls into the record in memory; writing the file is left to saveWorld or Save As.
void WorldEditor::acceptWeather()
{
    if (!currentWorld_)
        return;
    weatherWindow_->getValues(currentWorld_->weather);
    weatherWindow_->setVisible(false);
}

// The record still holds the weather from before the edit, because the controls' values reach it
// through acceptWeather, so it serves as the state to go back to.
void WorldEditor::cancelWeather()
{
    if (!currentWorld_)
        return;
    weatherWindow_->setValues(currentWorld_->weather);
    // The window's controls apply what they are given; applying the record as well restores the
    // service even where a control did not change.
    if (Enviro* enviro = services_.enviro())
        currentWorld_->applyWeather(*enviro);
    weatherWindow_->setVisible(false);
}

// Changes the sky service alone: the record's weather is untouched, and applyWeather can bring it
// back.
void WorldEditor::resetEnvironment()
{
    Enviro* enviro = services_.enviro();
    if (!enviro)
        return;
    enviro->setTime(8, 30);
    enviro->setTurbidity(0.0f);
    enviro->setBadWeather(1.0f);
    enviro->setSnowfall(0.0f);
    enviro->setWind(0.8f);
    enviro->setTimeWarp(1.0f);
    enviro->setSkyTone(0.8f, 0.35f, 10.0f);
    enviro->update(true);
}

// ---- installation ----

namespace {
// The running game's services, made before the editor and gone after it (its parts use them to
// the end of their destructors).
struct OwnedServices {
    std::unique_ptr<EditorWorldServices> ownedServices = makeHubEditorWorldServices();
};
// Bases are built in the order listed and destroyed in reverse. With WorldEditor first, its
// constructor would dereference ownedServices before that pointer exists.
struct HubWorldEditor : OwnedServices, WorldEditor {
    HubWorldEditor() : WorldEditor(*ownedServices) {}
};
} // namespace

// Builds no editor itself: each call of the registered maker returns a new one with services of
// its own.
void installWorldEditor()
{
    setEditorWorldMaker([]() -> std::unique_ptr<EditorWorld> { return std::make_unique<HubWorldEditor>(); });
}
