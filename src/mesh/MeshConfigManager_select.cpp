// The configuration manager's selections on the current configuration, the dependency rules
// between outfit categories, the configurator's progress and the unlock tables.

#include "mesh/MeshConfigManager.h"

#include "utils/Log.h"

#include "MeshConfigPrivate.h"
#include "mesh/Cal3DObject.h"
#include "utils/Assert.h"

#include <iostream>

namespace {

// Returned in place of an item name when there is no current configuration, no catalogue or no
// list to choose from.
constexpr const char* kNotSpecified = "- not specified -";
constexpr int MAX_MAT_SETS = Cal3DObject::MAX_MAT_SETS;
constexpr int kFits = 1;
constexpr int kDoesNotFit = CharacterCatalogue::kNoMeshSet;
// The first seven heads count as one step of progress.
constexpr int kFreeHeads = 7;

} // namespace

// With useDependencies the list is the one applyDependencies narrowed last, and null while no
// dependency configuration exists. Without it, current_ must not be negative: the cast would turn
// -1 into a huge index and at() would throw, so callers test current_ first.
const std::vector<int32_t>* MeshConfigManager::selectionList(int c, bool useDependencies) const
{
    if (useDependencies)
        return dependency_config_ ? &dependency_config_->GetAvailable(c) : nullptr;
    return &configs_.at(static_cast<size_t>(current_))->GetAvailable(c);
}

// Without a current configuration the result is 0, which a caller cannot tell from a selected
// first position.
int MeshConfigManager::getCategoryItem(const std::string& category)
{
    const int c = categoryNumber(category);
    return current_ < 0 ? 0 : configs_.at(static_cast<size_t>(current_))->GetSelected(c);
}

// position indexes the chosen list and is not itself an item number. With a list of {4, 9},
// position 1 looks up the mesh set of item 9, while the configuration records 1 as the selection.
// The same number can therefore mean another item once the list changes. A position outside the
// list makes at() throw.
void MeshConfigManager::selectItem(const std::string& category, int position, bool useDependencies)
{
    const int c = categoryNumber(category);
    meshcfg::CatalogueRef ref(entity_name_);
    if (current_ < 0 || !ref.catalogue)
        return;
    const std::vector<int32_t>* list = selectionList(c, useDependencies);
    if (!list || list->empty()) {
        logStream(LOG_WARNING) << "WARNING Dependency Vector is Empty " << c << std::endl;
        return;
    }
    MeshConfigObject& config = *configs_.at(static_cast<size_t>(current_));
    config.selected_items_.at(static_cast<size_t>(c)) = position;
    const int meshSet = ref.catalogue->GetItemMeshSetId(c, list->at(static_cast<size_t>(position)));
    ref.catalogue->SetCurrentMeshSet(c, meshSet);
    config.selected_mesh_ids_.at(static_cast<size_t>(c)) = meshSet;
}

// Puts the mesh set recorded for the category back on the rider. No list is consulted, so the
// outcome does not depend on how the dependency list was narrowed since the selection.
void MeshConfigManager::applyCategory(const std::string& category)
{
    const int c = categoryNumber(category);
    meshcfg::CatalogueRef ref(entity_name_);
    if (current_ < 0 || !ref.catalogue)
        return;
    ref.catalogue->SetCurrentMeshSet(c, configs_.at(static_cast<size_t>(current_))->GetSelectedMeshId(c));
}

// Reads a name through the same list choice as selectItem, but leaves both the selection and the
// rider's mesh set unchanged.
std::string MeshConfigManager::getSelectedItemName(const std::string& category, int position, bool useDependencies)
{
    const int c = categoryNumber(category);
    meshcfg::CatalogueRef ref(entity_name_);
    if (current_ < 0 || !ref.catalogue)
        return kNotSpecified;
    const std::vector<int32_t>* list = selectionList(c, useDependencies);
    if (!list || list->empty()) {
        logStream(LOG_WARNING) << "WARNING: Dependency Vector is Empty" << std::endl;
        return kNotSpecified;
    }
    return ref.catalogue->GetItemName(c, list->at(static_cast<size_t>(position)));
}

// Rebuilds the dependency list of one category from the current configuration's items. With
// candidates {0, 1, 2}, a first rule that fits 0 and 2 and a second that fits 1 and 2 leave {2}. A
// category without rules keeps the list it had, because the loop that clears it never runs.
void MeshConfigManager::applyDependencies(const std::string& category)
{
    const int c = categoryNumber(category);
    if (current_ < 0 || !rules_config_ || !dependency_config_)
        return;
    const MeshConfigObject& config = *configs_.at(static_cast<size_t>(current_));
    // The rules configuration reuses the item lists for another purpose: its entries for a
    // category are the numbers of the categories it depends on.
    const std::vector<int32_t> rules = rules_config_->GetAvailable(c);
    std::vector<int32_t>& allowed = dependency_config_->GetAvailable(c);
    // A copy, because each pass replaces the candidates and the configuration's own list must stay
    // whole.
    std::vector<int32_t> candidates = config.GetAvailable(c);
    meshcfg::CatalogueRef ref(entity_name_);
    if (!ref.catalogue)
        return;
    std::vector<int> chosen;
    for (int32_t d : rules)
        chosen.push_back(ref.catalogue->GetItemMeshSetId(d, config.GetSelected(d)));
    // Each rule narrows what the previous ones left: the result fits every chosen mesh set.
    for (int meshset : chosen) {
        // Clearing is possible here because the pass reads from candidates, a separate vector.
        // Once a rule leaves nothing, later passes have nothing to test and the list stays empty.
        allowed.clear();
        for (int32_t x : candidates) {
            const int dependingmeshset = ref.catalogue->GetItemMeshSetId(c, x);
            QB_ASSERT(meshset < MAX_MAT_SETS);
            QB_ASSERT(dependingmeshset < MAX_MAT_SETS);
            const int v = ref.catalogue->GetMeshSetDependency(meshset, dependingmeshset);
            if (v == kFits) {
                logStream(LOG_DEBUG) << "found dependency " << meshset << " " << dependingmeshset << std::endl;
                allowed.push_back(x);
            } else if (v == kDoesNotFit) {
                logStream(LOG_DEBUG) << "NOT found dependency " << meshset << " " << dependingmeshset << std::endl;
            }
        }
        // The survivors become the input of the next rule; without this step only the last rule
        // would count.
        candidates = allowed;
        for (size_t k = 0; k < candidates.size(); ++k)
            logStream(LOG_DEBUG) << "K " << k << " newvec.at(k)  " << candidates[k] << " "
                                 << ref.catalogue->GetItemMeshSetId(c, candidates[k]) << std::endl;
    }
}

int MeshConfigManager::getDependencyUnlockRange(int c) const
{
    return dependency_config_ ? dependency_config_->GetUnlockRange(c) : -1;
}

// The mean of three shares, one each for head, binding and backbag. Head 9 of 20 gives 10/20,
// binding 0 of 4 gives 1/4 and backbag 2 of 4 gives 3/4, so the result is 1.5 / 3 = 0.5.
float MeshConfigManager::getProgress() const
{
    if (current_ < 0)
        return 0.0f;
    const MeshConfigObject& config = *configs_.at(static_cast<size_t>(current_));
    // A category without items adds nothing (it used to divide by zero).
    auto share = [&config](int c, int steps) {
        const int available = config.GetNumAvailable(c);
        // The cast keeps the fraction; integer division would turn 1 of 4 into 0.
        return available > 0 ? static_cast<double>(steps) / available : 0.0;
    };
    const int head = config.GetSelected(Head);
    // Heads 0 to 6 yield one step and head 7 yields eight, so the share jumps at that point.
    const int headSteps = head >= kFreeHeads ? head + 1 : 1;
    const float sum = static_cast<float>(share(Head, headSteps) + share(Binding, config.GetSelected(Binding) + 1) +
                                         share(Backbag, config.GetSelected(Backbag) + 1));
    return sum / 3.0f;
}

// ---- unlock tables ----------------------------------------------------------------------------

namespace {

// first is the index that belongs to table[0], and N comes from the array, so a longer table
// widens the accepted range by itself. Song 1 with first = 1 reads table[0], 15; song 8 gives k =
// 7, outside the seven entries, and returns none.
template <size_t N> int lookUp(const int (&table)[N], int index, int first, int none)
{
    const int k = index - first;
    return k >= 0 && k < static_cast<int>(N) ? table[k] : none;
}

// Negative because 0 is a real entry in some of the tables below.
constexpr int kNone = -1;
constexpr int kBaseUnlockHeight[] = {0, 1500, 2500};
constexpr int kBaseHeightMeters[] = {0, 2000, 3000};
constexpr int kBoardScore[] = {0, 0, 10000, 25000, 45000, 60000, 90000, 125000, 165000, 200000, 300000};
constexpr int kSongBonus[] = {15, 35, 60, 90, 125, 260, 300}; // songs 1..7
constexpr int kBaseMaxHeight[] = {1000, 2500, 3000};
constexpr int kOtherBaseMaxHeight = 500;

} // namespace

// A base outside the table gives 0, the same answer as base 0, and not kNone.
int heliBaseUnlockHeight(int base)
{
    return lookUp(kBaseUnlockHeight, base, 0, 0);
}

int helibaseHeightMeters(int base)
{
    return lookUp(kBaseHeightMeters, base, 0, kNone);
}

int boardUnlockScore(int board)
{
    return lookUp(kBoardScore, board, 0, kNone);
}

int songUnlockBonus(int song)
{
    return lookUp(kSongBonus, song, 1, kNone);
}

// Bases outside 0 to 2 get 500, less than each height in the table.
int heliBaseMaxHeight(int base)
{
    return lookUp(kBaseMaxHeight, base, 0, kOtherBaseMaxHeight);
}
