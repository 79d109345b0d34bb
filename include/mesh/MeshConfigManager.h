#pragma once
// The single owner of every loaded rider configuration. It knows the outfit categories by name,
// loads and saves configurations as "<user-data folder><name>.cfg", keeps one current, and
// connects the current one to the character-configuration entity (a CharacterCatalogue looked up
// by entity_name_): selecting items, reading item names and narrowing a category's items to
// those that fit the items chosen in other categories (the dependency rules). The unlock tables
// of the progression are free functions below. Created and deleted by the hub; main thread only.
//
// Configurations are held by shared pointers: a caller may keep one beyond its removal from the
// list. Reloading a listed name (loadConfig) keeps the listed object's address.
//
// Names become file names: a name that breaks the data-name rule (isSafeDataName) is refused
// (load -1, save false, logged).

#include "mesh/MeshConfigObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class MeshConfigManager {
  public:
    using ConfigPtr = std::shared_ptr<MeshConfigObject>;

    // Categories (numbers as stored in the tables).
    enum Category {
        Board = 1,
        Binding = 2,
        BootGlove = 3,
        Pants = 4,
        Jacket = 5,
        Jacketdep = 6,
        Glasses = 7,
        Glassesdep = 8,
        Head = 9,
        Backbag = 10,
        Funassets = 11,
        CategoryCat = 12
    };
    // Rule sets of initDependencyRules.
    enum RuleSet { RulesRider = 0, RulesAlien = 1 };
    static constexpr const char* kDefaultFolder = "userdata/";

    // Registers itself as the instance. folder: where configuration files live (ends in '/').
    explicit MeshConfigManager(const std::string& folder = kDefaultFolder);
    // Unregisters; listed configurations live on only in callers that still hold them.
    ~MeshConfigManager();
    MeshConfigManager(const MeshConfigManager&) = delete;
    MeshConfigManager& operator=(const MeshConfigManager&) = delete;

    // The registered manager, or null.
    static MeshConfigManager* instance();

    // ---- setup ----
    void setEntityName(const std::string& name) { entity_name_ = name; }
    const std::string& getEntityName() const { return entity_name_; }
    // Sets the twelve categories, refills the impact (2, 9, 10) and gear (3, 4, 5, 7) groups,
    // the base names, and builds a new dependency configuration (item 0 in every category); drops
    // the rules (initDependencyRules builds them).
    void initCategories();
    // Rule set 0 (rider) or 1 (alien); any other set leaves no rules. Resets every dependency
    // list to item 0.
    void initDependencyRules(int set);
    std::map<std::string, int> getCategoryMap() const { return categories_; }
    const std::vector<int>& getImpactCategories() const { return impact_categories_; }
    const std::vector<int>& getGearCategories() const { return gear_categories_; }
    const std::vector<std::string>& getConfigFiles() const { return config_files_; }
    const std::map<int, std::string>& getBaseNames() const { return base_names_; }
    // The category count N handed to new configurations (size of the category map).
    int getCategoryCount() const { return static_cast<int>(categories_.size()); }
    // The dependency ("DEPENDENCY") and rules ("DEPENDENCYRULES") configurations, or null.
    MeshConfigObject* getDependencyConfig() const { return dependency_config_.get(); }
    MeshConfigObject* getRulesConfig() const { return rules_config_.get(); }
    const std::string& getFolder() const { return folder_; }

    // ---- the new rider being set up ----
    // The name the main menu's new-player window took; the rider configurator names the rider it
    // sets up after it when it opens without a loaded rider. Empty when no new rider is pending.
    void setPendingRiderName(const std::string& name) { pending_rider_name_ = name; }
    const std::string& getPendingRiderName() const { return pending_rider_name_; }
    void clearPendingRiderName() { pending_rider_name_.clear(); }

    // ---- finding (names compare exactly) ----
    ConfigPtr findConfig(const std::string& name) const;
    int findConfigIndex(const std::string& name) const; // -1 when not listed
    // The configuration at a valid index (std::out_of_range otherwise).
    ConfigPtr getConfig(int index) const { return configs_.at(index); }
    int getConfigCount() const { return static_cast<int>(configs_.size()); }
    int getCurrentIndex() const { return current_; }
    // The current configuration, or null.
    ConfigPtr getCurrentConfig() const;

    // ---- files ----
    // Reads "<folder><name>.cfg" and makes it current; its index, or -1 (logged) when the name
    // is refused or the file does not read. A listed configuration of that name is saved first and
    // reloaded in place (same object, moved to the end of the list); when that read fails it is
    // removed (and none is current when it was).
    int loadConfig(const std::string& name);
    // Empties the file list and fills it with the ".cfg" files of directory.
    void listConfigFiles(const std::string& directory);
    // Reads "<folder>" + entry k of the file list, appends it and makes it current; -1 on failure.
    int loadConfigByFileIndex(int k);
    // Writes configuration `index` to "<folder><name>.cfg"; false (logged) on failure.
    bool saveConfig(int index);
    // -1 when none is current; otherwise 1 when the current one was saved, 0 when that failed.
    int saveCurrentConfig();
    // Removes configuration `index`; nothing when the list is empty or index is -1. The current
    // index becomes -1 when the removed one was current (and moves down when a lower one goes).
    void removeConfig(int index);

    // ---- creating from the entity ----
    // A new configuration with every item of the entity's groups available (each group up to and
    // including its first "-nothing-" item) and the first items' mesh sets selected; replaces the
    // current configuration. -1 (and "CharacterConfigEntity not loaded") without the entity.
    int createFromEntity(const std::string& name, const std::string& actorName);
    // A configuration "testconfig" with every item available, dumped, saved as "test.cfg", read
    // back and dumped again. The kind has no effect.
    void createTestConfig(int kind);

    // ---- selections on the current configuration (unknown category names are added as 0) ----
    int getCategoryItem(const std::string& category);
    void selectItem(const std::string& category, int position, bool useDependencies);
    void applyCategory(const std::string& category);
    // "- not specified -" without a current configuration or entity.
    std::string getSelectedItemName(const std::string& category, int position, bool useDependencies);
    // Narrows the dependency list of the category to the available items that fit the selected
    // items of every category it depends on.
    void applyDependencies(const std::string& category);
    int getDependencyUnlockRange(int c) const;
    // Outfit progress 0..1 of the rider configurator (0 without a current configuration; a
    // category without items adds 0).
    float getProgress() const;

  private:
    int categoryNumber(const std::string& category);
    std::string pathOf(const std::string& name) const;
    const std::vector<int32_t>* selectionList(int c, bool useDependencies) const;
    ConfigPtr buildFromCatalogue(bool stopAtNothing) const;
    int appendCurrent(const ConfigPtr& config);

    std::map<std::string, int> categories_;
    std::vector<int> impact_categories_;
    std::vector<int> gear_categories_;
    std::unique_ptr<MeshConfigObject> dependency_config_;
    std::unique_ptr<MeshConfigObject> rules_config_;
    int current_ = -1;
    std::string entity_name_ = "cconfig0";
    std::map<int, std::string> base_names_;
    std::vector<ConfigPtr> configs_;
    std::vector<std::string> config_files_;
    std::string folder_;
    std::string pending_rider_name_;
};

// ---- unlock tables ("none" is -1) ----
// Height metres that open a base camp: 1 -> 1500, 2 -> 2500, others 0.
int heliBaseUnlockHeight(int base);
// Height metres shown as the goal of a base camp: 0, 2000, 3000 for 0..2, others -1.
int helibaseHeightMeters(int base);
// Free-style score that opens a board: boards 0..10, others -1.
int boardUnlockScore(int board);
// Bonus icons that open a song: songs 1..7, others (0 included) -1.
int songUnlockBonus(int song);
// Highest helicopter drop height of a base camp: 1000, 2500, 3000 for 0..2, others 500.
int heliBaseMaxHeight(int base);
