// The configuration manager over a fake posable rider: categories and rule sets, selections, the
// dependency rules, loading and saving by name, the configurator's progress and the unlock tables.

#include "mesh/CharacterCatalogue.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshServices.h"
#include "support/FakeCatalogue.h"
#include "support/TestSupport.h"

#include "entity/AbstractEntity.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>

namespace {

using qbtest::FakeCatalogue;

// Drives the configuration manager against a fake rider whose mesh sets, names and fits the tests
// set by hand. SetUp routes the global entity lookup to that fake, builds the categories before
// the rider rules and gives five categories their mesh sets; create then makes a current
// configuration from the entity, which most selections and saves need. A selection travels from a
// category name and list position to an item, and from there to a mesh set worn by the entity.
// Files go into a temporary folder, so loading, saving and failing writes run against a real disk.
class MeshConfigManagerTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The services are global to the process, so whatever an earlier test installed is cleared
        // before this fixture adds its own lookup.
        resetMeshServices();
        // Answers to one name only, and only while haveEntity is set; a test clears that flag to
        // make the rider disappear while the manager lives on.
        meshServices().findEntity = [this](const std::string& name) -> AbstractEntity* {
            return name == "cconfig0" && haveEntity ? entity.get() : nullptr;
        };
        // The categories come first: initCategories drops existing rules, so the reverse order
        // would leave the manager without a rule set.
        manager.initCategories();
        manager.initDependencyRules(MeshConfigManager::RulesRider);
        // An item is a position in its group: item 2 of Jacket is mesh set 12. Each category uses
        // its own tens, so a set that lands in the wrong category shows up at once.
        entity->group(MeshConfigManager::Jacket, {10, 11, 12});
        entity->group(MeshConfigManager::Jacketdep, {20, 21, 22, 23, 24});
        entity->group(MeshConfigManager::Glasses, {30, 31});
        entity->group(MeshConfigManager::Head, {40, 41});
        entity->group(MeshConfigManager::Glassesdep, {50, 51, 52, 53});
    }
    // The installed lookup captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { resetMeshServices(); }

    // A current configuration made from the entity, quietly.
    int create(const std::string& name)
    {
        testing::internal::CaptureStdout();
        // Yields the index of the new configuration, or -1 when the entity cannot be found. With a
        // current configuration present, the new one takes its place in the list; without one it
        // is appended.
        const int k = manager.createFromEntity(name, "jorselect");
        testing::internal::GetCapturedStdout();
        return k;
    }
    // Hands back what f printed. GoogleTest allows one stdout capture at a time, so f must not
    // call create or quietly itself.
    std::string quietly(const std::function<void()>& f)
    {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
    const std::vector<int32_t>& dependencies(int c) { return manager.getDependencyConfig()->GetAvailable(c); }

    // Declared before the manager because members are initialised in this order and the manager's
    // path is built from it; it also outlives the manager.
    qbtest::TempDir dir;
    MeshConfigManager manager{dir.path() + "/userdata"};
    RefPtr<FakeCatalogue> entity{new FakeCatalogue};
    bool haveEntity = true;
};

TEST_F(MeshConfigManagerTest, CategoriesGroupsAndRuleSets)
{
    EXPECT_EQ(MeshConfigManager::instance(), &manager);
    EXPECT_EQ(manager.getCategoryCount(), 12);
    EXPECT_EQ(manager.getCategoryMap().at("Glassesdep"), 8);
    // Repeated on purpose: the category lists must be rebuilt and not grow with each call.
    manager.initCategories();
    manager.initCategories();
    EXPECT_EQ(manager.getImpactCategories(), (std::vector<int>{2, 9, 10})) << "refilled, not extended";
    EXPECT_EQ(manager.getGearCategories(), (std::vector<int>{3, 4, 5, 7}));
    EXPECT_EQ(manager.getBaseNames().at(2), "Military Base");
    // SetUp had built the rider rules, so the null here shows that initCategories discards them
    // and that initDependencyRules has to be called again afterwards.
    EXPECT_EQ(manager.getRulesConfig(), nullptr);

    manager.initDependencyRules(MeshConfigManager::RulesAlien);
    // Used only until the next initDependencyRules call; the checks after that call fetch the
    // rules again instead of relying on this reference.
    const MeshConfigObject& rules = *manager.getRulesConfig();
    EXPECT_EQ(rules.GetName(), "DEPENDENCYRULES");
    EXPECT_EQ(rules.GetAvailable(3), (std::vector<int32_t>{5}));
    EXPECT_EQ(rules.GetAvailable(7), (std::vector<int32_t>{9}));
    EXPECT_EQ(rules.GetAvailable(8), (std::vector<int32_t>{7, 9}));
    manager.initDependencyRules(MeshConfigManager::RulesRider);
    EXPECT_TRUE(manager.getRulesConfig()->GetAvailable(3).empty());
    EXPECT_EQ(manager.getRulesConfig()->GetAvailable(6), (std::vector<int32_t>{5}));
    for (int c = 1; c <= 12; ++c)
        EXPECT_EQ(dependencies(c), (std::vector<int32_t>{0})) << c;
    EXPECT_EQ(manager.getDependencyConfig()->GetName(), "DEPENDENCY");
}

TEST_F(MeshConfigManagerTest, DependencyRulesNarrowACategoryToTheItemsThatFit)
{
    create("Jorry");
    // Jacketdep follows the jacket: with jacket set 12, exactly the items whose set fits 12.
    quietly([&] { manager.selectItem("Jacket", 2, false); });
    EXPECT_EQ(entity->current[MeshConfigManager::Jacket], 12);
    // A 1 in m_Deps[jacket set][dependent set] marks a fit. Sets 21, 23 and 24 are items 1, 3 and
    // 4 of Jacketdep, and the dependency list holds those item numbers, not the set numbers.
    for (int set : {21, 23, 24})
        entity->m_Deps[12][set] = 1;
    entity->m_Deps[11][20] = 1; // another jacket's fit is not taken
    quietly([&] { manager.applyDependencies("Jacketdep"); });
    EXPECT_EQ(dependencies(MeshConfigManager::Jacketdep), (std::vector<int32_t>{1, 3, 4}));

    // Glassesdep needs both the glasses and the head: the intersection.
    quietly([&] {
        // Glasses item 0 is set 30 and Head item 1 is set 41, the two rows of fits that are filled
        // in next.
        manager.selectItem("Glasses", 0, false);
        manager.selectItem("Head", 1, false);
    });
    for (int set : {50, 51, 53})
        entity->m_Deps[30][set] = 1;
    for (int set : {51, 52, 53})
        entity->m_Deps[41][set] = 1;
    quietly([&] { manager.applyDependencies("Glassesdep"); });
    // Row 30 fits 50, 51 and 53, row 41 fits 51, 52 and 53. Both contain 51 and 53, which are
    // items 1 and 3 of the group.
    EXPECT_EQ(dependencies(MeshConfigManager::Glassesdep), (std::vector<int32_t>{1, 3}));
    // With true as the last argument, the number is a position in the narrowed list: position 1 of
    // {1, 3} is item 3, hence set 53.
    EXPECT_EQ(quietly([&] { manager.selectItem("Glassesdep", 1, true); }), "");
    EXPECT_EQ(entity->current[MeshConfigManager::Glassesdep], 53);
    // Position 0 of the narrowed list is item 1, and the fake names it by category and item:
    // category 8, item 1.
    EXPECT_EQ(manager.getSelectedItemName("Glassesdep", 0, true), "8.1");

    // Nothing fits: the list is empty and a selection from it changes nothing.
    entity->m_Deps[41][51] = entity->m_Deps[41][53] = CharacterCatalogue::kNoMeshSet;
    quietly([&] { manager.applyDependencies("Glassesdep"); });
    EXPECT_TRUE(dependencies(MeshConfigManager::Glassesdep).empty());
    EXPECT_EQ(quietly([&] { manager.selectItem("Glassesdep", 0, true); }), "WARNING Dependency Vector is Empty 8\n");
    EXPECT_EQ(entity->current[MeshConfigManager::Glassesdep], 53);
    // What is stored is the position 1 chosen earlier, not item 3, and the refused selection
    // leaves it as it was.
    EXPECT_EQ(manager.getCurrentConfig()->GetSelected(MeshConfigManager::Glassesdep), 1);
    std::string name;
    EXPECT_EQ(quietly([&] { name = manager.getSelectedItemName("Glassesdep", 0, true); }),
              "WARNING: Dependency Vector is Empty\n");
    EXPECT_EQ(name, "- not specified -");

    // A category without rules keeps its list.
    quietly([&] { manager.applyDependencies("Pants"); });
    EXPECT_EQ(dependencies(MeshConfigManager::Pants), (std::vector<int32_t>{0}));
}

TEST_F(MeshConfigManagerTest, SelectionsNeedACurrentConfigurationAndTheEntity)
{
    EXPECT_EQ(manager.getSelectedItemName("Jacket", 0, false), "- not specified -");
    EXPECT_EQ(manager.getCategoryItem("Jacket"), 0);
    manager.selectItem("Jacket", 1, false); // no current configuration: nothing
    // The entity still wears nothing in this category, so the call above did not reach it.
    EXPECT_EQ(entity->current[MeshConfigManager::Jacket], CharacterCatalogue::kNoMeshSet);

    create("Jorry");
    manager.selectItem("Jacket", 1, false);
    EXPECT_EQ(manager.getCategoryItem("Jacket"), 1);
    EXPECT_EQ(manager.getCurrentConfig()->GetSelectedMeshId(MeshConfigManager::Jacket), 11);
    // Looks up a name by position without selecting it: item 2 of category 5, while item 1 stays
    // selected.
    EXPECT_EQ(manager.getSelectedItemName("Jacket", 2, false), "5.2");
    // Changes the entity behind the manager's back, so that only the stored selection can bring
    // set 11 back.
    entity->current[MeshConfigManager::Jacket] = 0;
    manager.applyCategory("Jacket");
    EXPECT_EQ(entity->current[MeshConfigManager::Jacket], 11);

    // The configuration still exists, but item names come from the entity, so without it the
    // lookup falls back to the placeholder text.
    haveEntity = false;
    EXPECT_EQ(manager.getSelectedItemName("Jacket", 2, false), "- not specified -");
    EXPECT_EQ(quietly([&] { EXPECT_EQ(manager.createFromEntity("Other", "rider"), -1); }),
              "CharacterConfigEntity not loaded\n");
    // An unknown category name is added with number 0.
    manager.getCategoryItem("Hat");
    EXPECT_EQ(manager.getCategoryMap().at("Hat"), 0);
}

TEST_F(MeshConfigManagerTest, CreateFromEntityOffersEachGroupUpToItsNothingItem)
{
    entity->group(MeshConfigManager::Backbag, {60, 61, 62, 63});
    // The item with this name ends the offered list and is itself included: of four items, 0 and 1
    // are offered.
    entity->names[MeshConfigManager::Backbag][1] = "-nothing-";
    // Group 20 lies beyond the twelve categories, yet its items must be offered as well.
    entity->group(20, {70, 71});
    ASSERT_EQ(create("Jorry"), 0);
    const MeshConfigObject& c = *manager.getConfig(0);
    EXPECT_EQ(c.GetAvailable(MeshConfigManager::Backbag), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(c.GetAvailable(20), (std::vector<int32_t>{0, 1})) << "groups beyond the categories too";
    EXPECT_EQ(c.GetSelectedMeshId(MeshConfigManager::Jacket), 10);
    EXPECT_EQ(c.GetActorName(), "jorselect");

    // The test configuration offers everything and goes through its file.
    quietly([&] { manager.createTestConfig(0); });
    // Items 2 and 3, behind the nothing item, were left out by createFromEntity but are offered
    // here.
    EXPECT_EQ(manager.getCurrentConfig()->GetAvailable(MeshConfigManager::Backbag), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(std::filesystem::exists(manager.getFolder() + "test.cfg"));
    EXPECT_EQ(manager.getConfigCount(), 1);
}

TEST_F(MeshConfigManagerTest, RemovingWithoutACurrentConfigurationDoesNothing)
{
    create("Avocet");
    ASSERT_TRUE(manager.saveConfig(0));
    create("Brant"); // replaces Avocet
    // Brant took Avocet's place at index 0, so loading the saved Avocet appends it at index 1 and
    // makes it current.
    ASSERT_EQ(manager.loadConfig("Avocet"), 1);
    manager.removeConfig(1);
    EXPECT_EQ(manager.getCurrentIndex(), -1);
    // Removing the current entry left none current, so this creation has nothing to replace and
    // appends Crake after Brant.
    create("Crake");
    ASSERT_EQ(manager.getConfigCount(), 2);
    EXPECT_EQ(manager.getConfig(0)->GetName(), "Brant");
    EXPECT_EQ(manager.getConfig(1)->GetName(), "Crake");
    // -1 is also what getCurrentIndex gives when nothing is current, so passing it on must remove
    // nothing.
    manager.removeConfig(-1);
    EXPECT_EQ(manager.getConfigCount(), 2);
}

TEST_F(MeshConfigManagerTest, ReloadingAListedNameSavesItAndKeepsTheSameObject)
{
    create("Other");
    ASSERT_TRUE(manager.saveConfig(0));
    create("Jorry"); // replaces Other
    ASSERT_EQ(manager.loadConfig("Other"), 1);

    // Jorry is listed (at 0) and held by its users; it changes, then is loaded again by name.
    MeshConfigObject* address = manager.findConfig("Jorry").get();
    // These changes exist only in memory. They survive the reload because loadConfig saves a
    // listed configuration before reading its file.
    address->AddLearnedLesson(12);
    address->SetTotalHightmeters(4200);
    const int k = manager.loadConfig("Jorry");
    EXPECT_EQ(k, 1) << "at the end of the list";
    EXPECT_EQ(manager.getConfigCount(), 2);
    EXPECT_EQ(manager.getConfig(0)->GetName(), "Other");
    EXPECT_EQ(manager.getConfig(k).get(), address) << "the same object, reloaded in place";
    EXPECT_EQ(manager.getCurrentIndex(), k);
    EXPECT_TRUE(address->IsLessonLearned(12)) << "saved before it was read back";
    EXPECT_EQ(address->GetTotalHightmeters(), 4200);
    // Reads the file into a separate record, so the comparison shows what reached the disk and not
    // only what the object still holds.
    MeshConfigObject file(12);
    ASSERT_TRUE(loadMeshConfigFile(manager.getFolder() + "Jorry.cfg", file));
    EXPECT_EQ(file.learned_lessons_, address->learned_lessons_);

    // A holder keeps an entry that a failed reload removed from the list.
    MeshConfigManager::ConfigPtr keep = manager.findConfig("Jorry");
    // A plain file now takes the place of the data folder, so neither saving nor reading can
    // succeed. Denied permissions would not stop a test run as root.
    std::filesystem::remove_all(manager.getFolder());
    ASSERT_TRUE(qbtest::writeFile(dir.path() + "/userdata", "not a folder")); // save and read fail
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.loadConfig("Jorry"), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.findConfig("Jorry"), nullptr);
    EXPECT_EQ(manager.getConfigCount(), 1);
    EXPECT_EQ(manager.getCurrentIndex(), -1);
    // The list has dropped the entry, but the shared pointer keeps the object and its contents
    // alive.
    EXPECT_TRUE(keep->IsLessonLearned(12));
}

TEST_F(MeshConfigManagerTest, NamesThatAreNoFileNamesAreRefused)
{
    for (const char* bad : {"", "../Media/cal/jorry", ".hidden", "a/b", "x..y", "semi;colon"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(manager.loadConfig(bad), -1) << bad;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a usable file name"), std::string::npos) << bad;
    }
    create("Jorry");
    // SetName accepts the string as it is; the name is examined when a file path is about to be
    // made from it.
    manager.getCurrentConfig()->SetName("../escape");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(manager.saveConfig(0));
    // Saving by index reports failure as false, while saving the current configuration reports it
    // as 0.
    EXPECT_EQ(manager.saveCurrentConfig(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/escape.cfg"));
    // A well-formed name without a file behind it gives the same -1 as a refused name.
    EXPECT_EQ(manager.loadConfig("Nobody"), -1);
}

TEST_F(MeshConfigManagerTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    create("Jorry");
    ASSERT_TRUE(manager.saveConfig(0));
    const std::string path = manager.getFolder() + "Jorry.cfg";
    const std::string before = qbtest::readFile(path);
    // Enough runs to push the file past the 2048-byte limit set below, so the write breaks off
    // part way.
    manager.getCurrentConfig()->run_history_.resize(5000);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. Ignored, the signal leaves the write to fail
    // with an error the manager can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
    // without privileges.
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    const int saved = manager.saveCurrentConfig();
    const std::string log = testing::internal::GetCapturedStderr();
    // The limit applies to the whole process, so no assertion that could return early stands
    // between lowering and restoring it.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(saved, 0);
    EXPECT_NE(log.find("Rider configuration \"Jorry\" could not be saved"), std::string::npos) << log;
    EXPECT_EQ(qbtest::readFile(path), before);

    MeshConfigManager none(dir.path() + "/other");
    // Without a current configuration the result is -1, which callers can tell from the 0 of a
    // failed save.
    EXPECT_EQ(none.saveCurrentConfig(), -1);
}

TEST_F(MeshConfigManagerTest, ConfigurationsAreListedAndLoadedByFileIndex)
{
    create("Jorry");
    manager.saveConfig(0);
    qbtest::writeFile(manager.getFolder() + "notes.txt", "x");
    manager.listConfigFiles(manager.getFolder());
    ASSERT_EQ(manager.getConfigFiles(), (std::vector<std::string>{"Jorry.cfg"}));
    // Loading by file index appends a second entry named Jorry at 1 and leaves the listed one at
    // 0, unlike loading by name, which keeps one object per listed name.
    EXPECT_EQ(manager.loadConfigByFileIndex(0), 1);
    EXPECT_EQ(manager.getConfig(1)->GetName(), "Jorry");
    EXPECT_EQ(manager.findConfigIndex("Jorry"), 0) << "the first of that name";
}

TEST_F(MeshConfigManagerTest, ProgressCountsHeadsBindingsAndBackbags)
{
    EXPECT_EQ(manager.getProgress(), 0.0f);
    create("Jorry");
    MeshConfigObject& c = *manager.getCurrentConfig();
    EXPECT_TRUE(std::isfinite(manager.getProgress())) << "categories without items add 0";
    for (int cat : {MeshConfigManager::Binding, MeshConfigManager::Head, MeshConfigManager::Backbag})
        for (int i = 0; i < 10; ++i)
            c.InsertAvailable(cat, i);
    // Each of the three categories contributes (selected + 1) / available. With item 0 of ten
    // selected everywhere that is 0.1 three times, and the mean is 0.1.
    EXPECT_FLOAT_EQ(manager.getProgress(), 0.1f);
    c.selected_items_[MeshConfigManager::Head] = 6;
    EXPECT_FLOAT_EQ(manager.getProgress(), 0.1f) << "the first seven heads count as one";
    c.selected_items_[MeshConfigManager::Head] = 7;
    // Head 7 gives (7 + 1) / 10 = 0.8, so the sum 1.0 is divided by the three categories.
    EXPECT_FLOAT_EQ(manager.getProgress(), (0.8f + 0.1f + 0.1f) / 3.0f);
    c.ClearAvailable(MeshConfigManager::Head);
    // The empty head category adds 0 but still counts in the divisor: 0.2 / 3, not 0.2 / 2.
    EXPECT_FLOAT_EQ(manager.getProgress(), 0.2f / 3.0f);
}

} // namespace
