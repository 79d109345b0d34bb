// The configuration manager: categories, rule sets, the list of configurations and their files.
// Selections and dependency rules are in MeshConfigManager_select.cpp.

#include "mesh/MeshConfigManager.h"

#include "MeshConfigPrivate.h"
#include "data/EditorFileManager.h"
#include "services/DataDirectory.h"
#include "utils/Log.h"

#include <filesystem>
#include <system_error>

#include <iostream>
#include <stdexcept>
#include <utility>

namespace {

// The manager constructed last, not owned here. It is null before the first one exists and after
// that last one is destroyed.
MeshConfigManager* g_instance = nullptr;

constexpr const char* kConfigExtension = ".cfg";
constexpr const char* kTestConfigName = "testconfig";
constexpr const char* kTestFileName = "test";
constexpr const char* kRuleActor = "Rider";

struct CategoryName {
    const char* name;
    int number;
};
// Source of the name-to-number map. The rule tables below refer to categories by these names, so a
// name changed here has to be changed there too.
constexpr CategoryName kCategories[] = {
    {"Board", MeshConfigManager::Board},         {"Binding", MeshConfigManager::Binding},
    {"BootGlove", MeshConfigManager::BootGlove}, {"Pants", MeshConfigManager::Pants},
    {"Jacket", MeshConfigManager::Jacket},       {"Jacketdep", MeshConfigManager::Jacketdep},
    {"Glasses", MeshConfigManager::Glasses},     {"Glassesdep", MeshConfigManager::Glassesdep},
    {"Head", MeshConfigManager::Head},           {"Backbag", MeshConfigManager::Backbag},
    {"Funassets", MeshConfigManager::Funassets}, {"Category", MeshConfigManager::CategoryCat}};
constexpr int kImpactCategories[] = {MeshConfigManager::Binding, MeshConfigManager::Head, MeshConfigManager::Backbag};
constexpr int kGearCategories[] = {MeshConfigManager::BootGlove, MeshConfigManager::Pants, MeshConfigManager::Jacket,
                                   MeshConfigManager::Glasses};

// (category, category it depends on) by name, per rule set.
struct Rule {
    const char* category;
    const char* dependsOn;
};
// A category may appear in several rows, one for each category it depends on, as Glassesdep does
// here.
constexpr Rule kRiderRules[] = {{"Jacketdep", "Jacket"}, {"Glassesdep", "Glasses"}, {"Glassesdep", "Head"}};
constexpr Rule kAlienRules[] = {
    {"BootGlove", "Jacket"}, {"Glasses", "Head"}, {"Glassesdep", "Glasses"}, {"Glassesdep", "Head"}};

void nameAsRules(MeshConfigObject& c)
{
    c.SetName(meshcfg::kRulesName);
    c.SetActorName(kRuleActor);
}

void nameAsDependency(MeshConfigObject& c)
{
    c.SetName(meshcfg::kDependencyName);
    c.SetActorName(kRuleActor);
}

// True means the name was refused and logged, so callers return on true. The name becomes part of
// a path, which is why the check comes before any file access; what completes the sentence in the
// log.
bool refusedName(const std::string& name, const char* what)
{
    if (isSafeDataName(name))
        return false;
    logMessage(LOG_ERROR, "Rider configuration not %s: \"%s\" is not a usable file name", what, name.c_str());
    return true;
}

} // namespace

MeshConfigManager::MeshConfigManager(const std::string& folder) : folder_(folder)
{
    // pathOf simply joins the strings, so the slash must be there: "configs" and "rider" give
    // "configs/rider.cfg". An empty folder stays empty, which leaves paths relative to the working
    // directory.
    if (!folder_.empty() && folder_.back() != '/')
        folder_ += '/';
    g_instance = this;
}

MeshConfigManager::~MeshConfigManager()
{
    // Only the registered manager clears the pointer. If a newer one has taken over, destroying
    // the older one must not unregister it.
    if (g_instance == this)
        g_instance = nullptr;
}

MeshConfigManager* MeshConfigManager::instance()
{
    return g_instance;
}

// ---- setup ----------------------------------------------------------------------------------

void MeshConfigManager::initCategories()
{
    // Assigning by key makes a repeated run harmless, as existing entries are overwritten with the
    // same numbers.
    for (const CategoryName& c : kCategories)
        categories_[c.name] = c.number;
    // Refilled, not extended: the main menu runs this at every entry.
    impact_categories_.assign(std::begin(kImpactCategories), std::end(kImpactCategories));
    gear_categories_.assign(std::begin(kGearCategories), std::end(kGearCategories));
    base_names_[NormalBase] = heliBaseName(NormalBase);
    base_names_[MilitaryBase] = heliBaseName(MilitaryBase);
    base_names_[ScienceBase] = heliBaseName(ScienceBase);
    // A fresh object on each run, holding the single item 0 in every category of the map.
    dependency_config_ = std::make_unique<MeshConfigObject>(getCategoryCount());
    for (const auto& entry : categories_)
        dependency_config_->InsertAvailable(entry.second, 0);
    nameAsDependency(*dependency_config_);
    // Drops the rules of an earlier run, so initDependencyRules has to be called after this method
    // for rules to exist again.
    rules_config_.reset();
    // FIXME: the board specification of board type 1 belongs here once the rider's board
    // presets exist; nothing reads it through the manager yet.
}

void MeshConfigManager::initDependencyRules(int set)
{
    // An existing rules object is emptied and reused, so rows of the previous set do not mix with
    // the new ones. The lists are cleared by walking categories_, so initCategories must have
    // filled it beforehand.
    if (rules_config_) {
        for (const auto& entry : categories_)
            rules_config_->ClearAvailable(entry.second);
    } else {
        rules_config_ = std::make_unique<MeshConfigObject>(getCategoryCount());
    }
    // Both stay null for a set that is neither rider nor alien; the rules are then left empty and
    // the naming step is skipped.
    const Rule* begin = nullptr;
    const Rule* end = nullptr;
    if (set == RulesRider) {
        begin = std::begin(kRiderRules);
        end = std::end(kRiderRules);
    } else if (set == RulesAlien) {
        begin = std::begin(kAlienRules);
        end = std::end(kAlienRules);
    }
    if (begin) {
        // The rules are kept in a configuration object whose item lists hold category numbers
        // instead of items: under the rider rules, the list of Glassesdep receives the numbers of
        // Glasses and Head.
        for (const Rule* r = begin; r != end; ++r)
            rules_config_->AddAvailable(categoryNumber(r->category), categoryNumber(r->dependsOn));
        nameAsRules(*rules_config_);
    }
    if (!dependency_config_)
        dependency_config_ = std::make_unique<MeshConfigObject>(getCategoryCount());
    // Puts the dependency object back to its starting state, item 0 alone in each category, so
    // nothing worked out under the former rule set remains.
    for (const auto& entry : categories_) {
        dependency_config_->ClearAvailable(entry.second);
        dependency_config_->InsertAvailable(entry.second, 0);
    }
    nameAsDependency(*dependency_config_);
}

int MeshConfigManager::categoryNumber(const std::string& category)
{
    // An unknown name is added with number 0, as every look-up always has.
    return categories_[category];
}

// ---- finding --------------------------------------------------------------------------------

int MeshConfigManager::findConfigIndex(const std::string& name) const
{
    // The comparison is exact and the first match wins. Nothing in appendCurrent prevents two
    // entries with the same name, so a later duplicate is not found this way.
    for (size_t k = 0; k < configs_.size(); ++k)
        if (configs_[k]->name_ == name)
            return static_cast<int>(k);
    return -1;
}

MeshConfigManager::ConfigPtr MeshConfigManager::findConfig(const std::string& name) const
{
    // The result shares ownership with the list, so it stays valid for its holder even after the
    // entry is removed.
    const int k = findConfigIndex(name);
    return k < 0 ? nullptr : configs_[static_cast<size_t>(k)];
}

MeshConfigManager::ConfigPtr MeshConfigManager::getCurrentConfig() const
{
    // -1 stands for no current configuration. Code that erases from configs_ has to adjust
    // current_ as well, or this returns the wrong entry or throws.
    return current_ < 0 ? nullptr : configs_.at(static_cast<size_t>(current_));
}

// ---- files ----------------------------------------------------------------------------------

std::string MeshConfigManager::pathOf(const std::string& name) const
{
    return folder_ + name + kConfigExtension;
}

int MeshConfigManager::appendCurrent(const ConfigPtr& config)
{
    // The new entry goes last and becomes current, so with three entries listed the fourth returns
    // index 3.
    configs_.push_back(config);
    current_ = static_cast<int>(configs_.size()) - 1;
    return current_;
}

int MeshConfigManager::loadConfig(const std::string& name)
{
    if (refusedName(name, "loaded"))
        return -1;
    const int listed = findConfigIndex(name);
    ConfigPtr target;
    if (listed >= 0) {
        // The tutorial, the drop-point marker and screens hold the listed object: it is saved,
        // then reloaded in place and moved to the end, never replaced by a new one.
        target = configs_[static_cast<size_t>(listed)];
        saveConfig(listed);
        // Erasing moves the later entries down by one: with listed 1 and current_ 3, current_ must
        // become 2 to mean the same configuration.
        const bool wasCurrent = listed == current_;
        configs_.erase(configs_.begin() + listed);
        if (wasCurrent)
            current_ = -1;
        else if (current_ > listed)
            --current_;
    }
    // Read into a separate object, so a failed read never touches the one that others hold. It
    // needs the manager's category count because the file does not store one, and the reading loop
    // and the table checks rely on it.
    MeshConfigObject loaded(getCategoryCount());
    if (!loadMeshConfigFile(pathOf(name), loaded)) {
        logMessage(LOG_WARNING, "Rider configuration \"%s\" could not be loaded", name.c_str());
        return -1;
    }
    if (target) {
        *target = std::move(loaded);
        // The index returned is the new last position, and entries that stood behind the old one
        // have moved down, so indices remembered from before the call are no longer valid.
        return appendCurrent(target);
    }
    return appendCurrent(std::make_shared<MeshConfigObject>(std::move(loaded)));
}

void MeshConfigManager::listConfigFiles(const std::string& directory)
{
    // Replaces the earlier result, so an index for loadConfigByFileIndex is good only until the
    // next listing.
    config_files_.clear();
    EditorFileManager::instance().listFiles(directory, kConfigExtension, config_files_);
}

int MeshConfigManager::loadConfigByFileIndex(int k)
{
    // k counts within the last listing. Going past its end throws, and so does a negative k, which
    // becomes a huge value in the cast.
    const std::string& file = config_files_.at(static_cast<size_t>(k));
    if (refusedName(file, "loaded"))
        return -1;
    auto config = std::make_shared<MeshConfigObject>(getCategoryCount());
    // The listed entry is opened as it stands, without the extension that pathOf would add. There
    // is no look-up for an already listed configuration either, so loading the same file twice
    // gives two entries.
    if (!loadMeshConfigFile(folder_ + file, *config))
        return -1;
    return appendCurrent(config);
}

bool MeshConfigManager::saveConfig(int index)
{
    // An index outside the list throws, unlike a refused name or a failed write, which return
    // false.
    const MeshConfigObject& config = *configs_.at(static_cast<size_t>(index));
    if (refusedName(config.name_, "saved"))
        return false;
    std::error_code ec; // an existing folder is fine; a real failure shows at the write
    std::filesystem::create_directories(folder_, ec);
    if (!saveMeshConfigFile(pathOf(config.name_), config)) {
        logMessage(LOG_ERROR, "Rider configuration \"%s\" could not be saved", config.name_.c_str());
        return false;
    }
    return true;
}

int MeshConfigManager::saveCurrentConfig()
{
    // Three results: -1 without a current configuration, 1 when saved and 0 when saving failed.
    if (current_ < 0)
        return -1;
    return saveConfig(current_) ? 1 : 0;
}

void MeshConfigManager::removeConfig(int index)
{
    // A negative index is quietly ignored, which lets the create methods pass current_ even when
    // it is -1. An index past the end of a non-empty list throws instead.
    if (configs_.empty() || index < 0)
        return;
    if (static_cast<size_t>(index) >= configs_.size())
        throw std::out_of_range("MeshConfigManager::removeConfig");
    configs_.erase(configs_.begin() + index);
    // Removing the current entry selects no other in its place; for a current entry behind the
    // removed one, the index follows it down by one.
    if (index == current_)
        current_ = -1;
    else if (current_ > index)
        --current_;
}

// ---- creating from the entity ---------------------------------------------------------------

MeshConfigManager::ConfigPtr MeshConfigManager::buildFromCatalogue(bool stopAtNothing) const
{
    auto config = std::make_shared<MeshConfigObject>(getCategoryCount());
    // Without a catalogue the configuration comes back with nothing filled in rather than as null,
    // so callers that need to tell the difference must test the catalogue themselves.
    meshcfg::CatalogueRef ref(entity_name_);
    if (!ref.catalogue)
        return config;
    for (int g = 0; g < CharacterCatalogue::kGroups; ++g) {
        const int count = ref.catalogue->GetItemCount(g);
        for (int i = 0; i < count; ++i) {
            config->InsertAvailable(g, i);
            // The nothing item itself is still included, since the test follows the insertion: if
            // it is item 2 of 5, items 0, 1 and 2 become available and 3 and 4 do not.
            if (stopAtNothing && ref.catalogue->GetItemName(g, i) == meshcfg::kNothingItem)
                break;
        }
        // Item 0 supplies the initial mesh set. Groups at or beyond the category count get items
        // but no mesh set here.
        if (g < getCategoryCount())
            config->selected_mesh_ids_.at(static_cast<size_t>(g)) = ref.catalogue->GetItemMeshSetId(g, 0);
    }
    return config;
}

int MeshConfigManager::createFromEntity(const std::string& name, const std::string& actorName)
{
    // Tested before anything changes, so a missing catalogue leaves the current configuration in
    // the list.
    if (!meshcfg::CatalogueRef(entity_name_).catalogue) {
        logStream(LOG_WARNING) << "CharacterConfigEntity not loaded" << std::endl;
        return -1;
    }
    ConfigPtr config = buildFromCatalogue(true);
    config->SetName(name);
    config->SetActorName(actorName);
    // The new configuration takes the place of the current one; other entries stay. Removal comes
    // first because appendCurrent moves current_ to the new entry.
    removeConfig(current_);
    return appendCurrent(config);
}

void MeshConfigManager::createTestConfig(int /*kind*/)
{
    // Passing false keeps the items behind the nothing item too, so the test covers the complete
    // catalogue.
    ConfigPtr config = buildFromCatalogue(false);
    config->SetName(kTestConfigName);
    config->SetActorName(kRuleActor);
    config->Dump();
    removeConfig(current_);
    appendCurrent(config);
    // The file is named "test" while the configuration inside is called "testconfig", so
    // loadConfig with the configuration's name would look for a different file.
    const std::string path = pathOf(kTestFileName);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (!saveMeshConfigFile(path, *config))
        logMessage(LOG_ERROR, "Test configuration could not be saved to %s", path.c_str());
    // Reads the file back into a throwaway object, so the second dump can be compared with the
    // first without touching the list.
    MeshConfigObject scratch(getCategoryCount());
    if (loadMeshConfigFile(path, scratch))
        scratch.Dump();
}
