// The outfit half of the editor: the category slots, their dependency chains and the spin
// boxes' ranges and captions.
#include "editor/EditorMeshConfig.h"

#include "mesh/MeshConfigManager.h"
#include "mesh/MeshServices.h"
#include "rider/BoardSpecs.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/menus/MeshConfigHUD.h"
#include "utils/Log.h"
#include "worldentities/CharacterConfigEntity.h"

#include <cstdio>

using namespace Frost;

namespace {

// A board rating 0..1 as the bar's percentage: 0.5 reads 20, each tenth 18 more.
float ratingPercent(float rating)
{
    return (rating - 0.5f) * 180.0f + 20.0f;
}

// Ties an outfit category to the flag passed on to getSelectedItemName and updateSpinRange. With
// dependent set, updateSpinRange takes its limit from the dependency rules instead of the rider's
// plain unlock range.
struct CategoryFlag {
    const char* category;
    bool dependent;
};

// The outfit categories in refresh order, with their dependency flags per rider type.
const CategoryFlag kRiderFlags[] = {{"Head", false},      {"Jacket", false},   {"Jacketdep", true}, {"Pants", false},
                                    {"Backbag", false},   {"Binding", false},  {"Board", false},    {"Glasses", false},
                                    {"Glassesdep", true}, {"BootGlove", false}};
// Aliens chain differently from riders: the head decides the glasses, the glasses decide
// Glassesdep, and the jacket decides BootGlove. Those three are therefore dependent here, while
// Jacketdep is not. Keep these flags in step with the chain calls in the change handlers.
const CategoryFlag kAlienFlags[] = {{"Head", false},      {"Jacket", false},  {"Jacketdep", false}, {"Pants", false},
                                    {"Backbag", false},   {"Binding", false}, {"Board", false},     {"Glasses", true},
                                    {"Glassesdep", true}, {"BootGlove", true}};

// May return null. The change handlers test it once at the top; select, chain, updateCaption and
// updateSpinRange use it unchecked and rely on that test.
MeshConfigManager* manager()
{
    return MeshConfigManager::instance();
}

} // namespace

void EditorMeshConfig::setCaption(const std::string& category, const std::string& name)
{
    // A category without a spin box is skipped silently.
    if (UpDownSpinBox* box = spinBox(category))
        box->setCaption(name);
}

// Handles a choice made in the category's own spin box. The name is looked up with the explicit
// value rather than through the stored selection. Categories that depend on this one are not
// touched; the caller follows up with chain.
void EditorMeshConfig::select(const std::string& category, int value, bool dependent)
{
    MeshConfigManager* riders = manager();
    const std::string name = riders->getSelectedItemName(category, value, dependent);
    riders->selectItem(category, value, dependent);
    setCaption(category, name);
}

// Resets a category after the one it depends on has changed, since its old item may no longer be
// allowed. The rules are applied first, then item 0 is selected, and only then is the range
// refreshed, because updateSpinRange reads the stored selection. Applying the category comes last,
// when the selection is settled.
void EditorMeshConfig::chain(const std::string& category)
{
    MeshConfigManager* riders = manager();
    riders->applyDependencies(category);
    riders->selectItem(category, 0, true);
    updateSpinRange(category, true);
    setCaption(category, riders->getSelectedItemName(category, 0, true));
    riders->applyCategory(category);
}

void EditorMeshConfig::showProgressBar()
{
    configHud_->setBarValue(manager()->getProgress() * 100.0f);
}

void EditorMeshConfig::showBoardStats(int value, bool printValue)
{
    if (!boardSpecs_)
        return;
    // Spin box values count from 0 and board types from 1, so value 0 asks for type 1. The type
    // must be set before handling and speed are read below.
    boardSpecs_->setBoardType(static_cast<unsigned>(value + 1));
    if (printValue) {
        logOutput(LOG_DEBUG, "WHAT IST THIS VALUE %d\n", value);
        std::fflush(stdout);
    }
    configHud_->showBoardStats(-1.0f, ratingPercent(boardSpecs_->handling), ratingPercent(boardSpecs_->speed));
}

void EditorMeshConfig::onHeadChanged(int value)
{
    if (!manager() || !riderTypeKnown())
        return;
    logOutput(LOG_DEBUG, "Head Changed %d\n", value);
    std::fflush(stdout);
    select("Head", value, false);
    // For aliens Glasses has to be reset before Glassesdep, which in turn depends on the glasses.
    // Riders choose glasses freely, so only Glassesdep follows the head.
    if (riderType_ == kAlien)
        chain("Glasses");
    chain("Glassesdep");
    showProgressBar();
}

void EditorMeshConfig::onJacketChanged(int value)
{
    if (!manager() || !riderTypeKnown())
        return;
    select("Jacket", value, false);
    // The jacket decides a different category per rider type: gloves and boots for aliens,
    // Jacketdep for riders.
    chain(riderType_ == kAlien ? "BootGlove" : "Jacketdep");
}

void EditorMeshConfig::onJacketdepChanged(int value)
{
    // Jacketdep follows the jacket only for riders; aliens pick it as an independent category,
    // matching the flag tables.
    if (manager() && riderTypeKnown())
        select("Jacketdep", value, riderType_ == kRider);
}

void EditorMeshConfig::onPantsChanged(int value)
{
    if (manager() && riderTypeKnown())
        select("Pants", value, false);
}

void EditorMeshConfig::onBackbagChanged(int value)
{
    if (!manager() || !riderTypeKnown())
        return;
    select("Backbag", value, false);
    showProgressBar();
}

void EditorMeshConfig::onBindingChanged(int value)
{
    if (!manager() || !riderTypeKnown())
        return;
    select("Binding", value, false);
    showProgressBar();
}

void EditorMeshConfig::onBoardChanged(int value)
{
    if (!manager() || !riderTypeKnown())
        return;
    select("Board", value, false);
    // The stats bars are refreshed for riders only; an alien's board change leaves them as they
    // were.
    if (riderType_ == kRider)
        showBoardStats(value, true);
}

void EditorMeshConfig::onFunassetsChanged(int) {}

void EditorMeshConfig::onGlassesChanged(int value)
{
    if (!manager() || !riderTypeKnown())
        return;
    select("Glasses", value, riderType_ == kAlien);
    chain("Glassesdep");
}

void EditorMeshConfig::onGlassesdepChanged(int value)
{
    if (manager() && riderTypeKnown())
        select("Glassesdep", value, riderType_ == kRider);
}

void EditorMeshConfig::onBootGloveChanged(int value)
{
    if (manager() && riderTypeKnown())
        select("BootGlove", value, false);
}

// Rereads the manager's current item and shows its name, without changing the selection.
void EditorMeshConfig::updateCaption(const std::string& category, bool dependent)
{
    MeshConfigManager* riders = manager();
    const int item = riders->getCategoryItem(category);
    logOutput(LOG_DEBUG, "%d %supdateHudDescription Val,meshtype \n", item, category.c_str());
    std::fflush(stdout);
    setCaption(category, riders->getSelectedItemName(category, item, dependent));
}

void EditorMeshConfig::refreshAll()
{
    MeshConfigManager* riders = manager();
    if (!riders || !riderTypeKnown())
        return;
    // The table order matters to the refresh: each category's caption and item are applied before
    // the next one, and the categories others depend on come before their dependents.
    for (const CategoryFlag& f : riderType_ == kAlien ? kAlienFlags : kRiderFlags) {
        updateCaption(f.category, f.dependent);
        riders->applyCategory(f.category);
    }
}

void EditorMeshConfig::updateSpinRange(const std::string& category, bool dependent)
{
    const std::map<std::string, int> categories = manager()->getCategoryMap();
    const auto found = categories.find(category);
    UpDownSpinBox* box = spinBox(category);
    // An unknown category, a missing spin box or no shown rider leaves the range as it is.
    if (found == categories.end() || !box || !currentConfig_)
        return;
    const int ci = found->second;
    int maximum = 0;
    int value = currentConfig_->GetSelected(ci);
    if (dependent) {
        // Example: with a limit of 3 and a stored selection of 5, the box runs from 0 to 3 and
        // shows 0, while the configuration still holds 5.
        maximum = manager()->getDependencyUnlockRange(ci);
        // The stored selection stays; only the box shows the first item.
        if (value > maximum) {
            logOutput(LOG_WARNING, "WARNING : Selection over Max Range %s %d\n", category.c_str(), value);
            value = 0;
        } else if (value < 0) {
            logOutput(LOG_WARNING, "WARNING : Selection under Min Range %s %d\n", category.c_str(), value);
            value = 0;
        }
        std::fflush(stdout);
    } else {
        maximum = currentConfig_->GetUnlockRange(ci);
    }
    box->updateText(maximum, 0, value);
}

void EditorMeshConfig::setConfiguration(int index)
{
    MeshConfigManager* riders = manager();
    if (!riders)
        return;
    if (index < 0 || index >= riders->getConfigCount()) {
        // A rider that could not be made or read: the shown one stays.
        logMessage(LOG_ERROR, "Rider configurator: no rider at index %d, the shown rider stays", index);
        return;
    }
    // Set before anything below, since the name, the board stats and updateSpinRange all read the
    // shown rider from here.
    currentConfig_ = riders->getConfig(index);
    configHud_->showRiderStats(currentConfig_->GetName());
    if (boardSpecs_)
        showBoardStats(currentConfig_->GetSelected(MeshConfigManager::Board), false);
    showProgressBar();
    if (!riderTypeKnown())
        return;
    // Two positions, 0 to 1; onCategoryChanged reads 1 as alien and anything else as rider.
    if (UpDownSpinBox* box = spinBox("Category"))
        box->updateText(1, 0, riderType_);
    for (const CategoryFlag& f : riderType_ == kAlien ? kAlienFlags : kRiderFlags)
        updateSpinRange(f.category, f.dependent);
}

void EditorMeshConfig::onCategoryChanged(int value)
{
    MeshConfigManager* riders = manager();
    logOutput(LOG_DEBUG, "Category Changed %d\n", value);
    std::fflush(stdout);
    if (!riders)
        return;
    // Held while working: the figure may leave the scene meanwhile.
    RefPtr<AbstractEntity> figure(meshServices().findEntity ? meshServices().findEntity(riders->getEntityName())
                                                            : nullptr);
    // The type comes first: the rules, the branches below, setConfiguration and refreshAll all
    // choose by it.
    riderType_ = value == 1 ? kAlien : kRider;
    riders->initDependencyRules(riderType_);
    if (auto* preview = dynamic_cast<CharacterConfigEntity*>(figure.get()))
        preview->releasePreviewExtras();
    const std::string name = currentConfig_ ? currentConfig_->GetName() : std::string();
    const int index = riders->createFromEntity(name, "unisex");
    // Does the rules and reset part of chain for every dependent category of the new type. Ranges
    // and captions are left out here because setConfiguration and refreshAll bring them up to date
    // for the whole outfit afterwards.
    if (riderType_ == kAlien) {
        for (const char* c : {"BootGlove", "Glasses", "Glassesdep"})
            riders->applyDependencies(c);
        for (const char* c : {"Glasses", "Glassesdep", "BootGlove"})
            riders->selectItem(c, 0, true);
    } else {
        for (const char* c : {"Jacketdep", "Glassesdep"})
            riders->applyDependencies(c);
        for (const char* c : {"Glassesdep", "Jacketdep"})
            riders->selectItem(c, 0, true);
    }
    // A refused index keeps the previous rider shown, and refreshAll still runs after it.
    setConfiguration(index);
    refreshAll();
}
