// The terrain-set editor's rebuilds of the live terrain, its Save and its detail-noise type table.
#include "editor/EditorTerrain.h"

#include "utils/Log.h"

#include "data/TerrainStruct.h"
#include "data/TerrainStructManager.h"
#include "services/ArchiveFile.h"
#include "services/DataDirectory.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// Where the user's copy of the caches lives when the media folder cannot be written.
const char* const kUserCacheFolder = "userdata/cache/";

// What a full generation depends on: every archived parameter of the set but its name (a
// Save As keeps the field). Empty when the archive library fails.
std::string parameterBytes(const TerrainStruct& set)
{
    TerrainStruct parameters = set;
    parameters.setName("");
    std::string bytes;
    if (!archiveBytes(parameters, bytes, "terrain set parameters"))
        bytes.clear();
    return bytes;
}

} // namespace

std::string TerrainSetEditor::cachePath(const char* extension) const
{
    const TerrainStruct* set = currentTerrain();
    return services_->mediaDir() + "cache/" + (set ? set->getName() : std::string()) + extension;
}

void TerrainSetEditor::rebuildContour()
{
    TerrainStruct* set = currentTerrain();
    TerrainRebuilds* terrain = services_->terrain();
    if (set && terrain) {
        terrain->regenerateContour(*set);
        generatedFrom_.clear();
    }
}

void TerrainSetEditor::rebuildPostProcess()
{
    TerrainStruct* set = currentTerrain();
    TerrainRebuilds* terrain = services_->terrain();
    if (set && terrain) {
        terrain->regenerateFiltering(*set);
        generatedFrom_.clear();
    }
}

void TerrainSetEditor::applyDetailNoises()
{
    TerrainStruct* set = currentTerrain();
    TerrainRebuilds* terrain = services_->terrain();
    if (!set || !terrain)
        return;
    // Every noise is printed; the changed ones are stamped together and the terrain rebuilt once
    // (one rebuild per noise took seconds each on the full field).
    std::vector<DetailNoiseStruct> changed;
    for (int i = 0; i < set->getNumDetailNoises(); ++i) {
        DetailNoiseStruct& noise = set->getDetailNoise(i);
        noise.dump();
        if (noise.apply_pending) {
            changed.push_back(noise);
            noise.apply_pending = 0;
        }
    }
    if (!changed.empty()) {
        terrain->regenerateNoises(changed);
        generatedFrom_.clear();
    }
}

void TerrainSetEditor::buildHeightFieldCache()
{
    TerrainStruct* set = currentTerrain();
    TerrainRebuilds* terrain = services_->terrain();
    if (!set || !terrain)
        return;
    // Only the live terrain: the game's cache keeps matching the saved set until the player
    // saves this one (Save then writes this field as the cache).
    terrain->generate(*set);
    generatedFrom_ = parameterBytes(*set);
    generatedStamp_ = terrain->fieldStamp();
}

void TerrainSetEditor::buildCollisionCache()
{
    // The collision shapes are cooked from the field when it loads; this cache was never used.
    TerrainStruct* set = currentTerrain();
    if (set && services_->terrain())
        (void)cachePath(".phf");
}

void TerrainSetEditor::save()
{
    writeDetailNoiseTypes();
    TerrainStructManager* manager = TerrainStructManager::instance();
    TerrainStruct* set = currentTerrain();
    if (!set || !manager)
        return;
    if (!manager->saveCurrent())
        return;
    settleHeightFieldCache();
}

void TerrainSetEditor::settleHeightFieldCache()
{
    const TerrainStruct* set = currentTerrain();
    if (!set || !isSafeDataName(set->getName()))
        return;
    const std::string mediaCache = cachePath(".hf");
    const std::string userCache = kUserCacheFolder + set->getName() + ".hf";
    TerrainRebuilds* terrain = services_->terrain();
    // The live field is this set's only while it is the generation of these very parameters
    // and nothing (another pass, another world loaded) changed it since.
    const bool fieldIsTheSets = terrain && !generatedFrom_.empty() && generatedFrom_ == parameterBytes(*set) &&
                                terrain->fieldStamp() == generatedStamp_;
    std::error_code ec;
    if (fieldIsTheSets && terrain->writeCache(mediaCache)) {
        logOutput(LOG_PROGRESS, "Wrote the height-field cache %s\n", mediaCache.c_str());
        std::fflush(stdout);
        std::filesystem::remove(userCache, ec);
        return;
    }
    // A cache built from other parameters would bring another mountain with this set.
    for (const std::string& path : {mediaCache, userCache})
        if (std::filesystem::remove(path, ec))
            logOutput(LOG_PROGRESS, "Removed the outdated height-field cache %s\n", path.c_str());
    std::fflush(stdout);
}

// ---- detail-noise type table ----

std::vector<std::string> TerrainSetEditor::getDetailNoiseTypeNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : detailNoiseTypes_.types)
        names.push_back(entry.first);
    return names;
}

DetailNoiseStruct TerrainSetEditor::getDetailNoiseType(const std::string& name) const
{
    const auto it = detailNoiseTypes_.types.find(name);
    return it != detailNoiseTypes_.types.end() ? it->second : DetailNoiseStruct();
}

void TerrainSetEditor::addDetailNoiseType(const std::string& name, const DetailNoiseStruct& type)
{
    if (detailNoiseTypes_.types.size() >= kMaxDetailNoiseTypes)
        return;
    detailNoiseTypes_.types.emplace(name, type);
}

void TerrainSetEditor::loadDetailNoiseTypes()
{
    logStream(LOG_DEBUG) << "LOAD DETAIL NOISE TYPES" << std::endl;
    readDetailNoiseTypes(kDetailNoiseTypesFile, detailNoiseTypes_);
}

void TerrainSetEditor::writeDetailNoiseTypes()
{
    logStream(LOG_DEBUG) << "WRITE" << std::endl;
    ::writeDetailNoiseTypes(kDetailNoiseTypesFile, detailNoiseTypes_);
}
