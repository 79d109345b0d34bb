// The terrain-set editor's rebuilds of the live terrain, its Save and its detail-noise type table.
#include "editor/EditorTerrain.h"

#include "data/TerrainStruct.h"
#include "data/TerrainStructManager.h"
#include "services/DataDirectory.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

// Where the user's copy of the caches lives when the media folder cannot be written.
const char* const kUserCacheFolder = "userdata/cache/";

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
    if (set && terrain)
        terrain->regenerateContour(*set);
}

void TerrainSetEditor::rebuildPostProcess()
{
    TerrainStruct* set = currentTerrain();
    TerrainRebuilds* terrain = services_->terrain();
    if (set && terrain)
        terrain->regenerateFiltering(*set);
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
    if (!changed.empty())
        terrain->regenerateNoises(changed);
}

void TerrainSetEditor::buildHeightFieldCache()
{
    TerrainStruct* set = currentTerrain();
    TerrainRebuilds* terrain = services_->terrain();
    if (!set || !terrain)
        return;
    if (!isSafeDataName(set->getName())) {
        std::printf("Height-field cache not built: \"%s\" is not a usable name\n", set->getName().c_str());
        return;
    }
    cacheMatchesSet_ = terrain->generateAndSave(cachePath(".hf"), *set);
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
    // A cache written from older parameters would bring the old field back with this set.
    if (cacheMatchesSet_ || !isSafeDataName(set->getName()))
        return;
    for (const std::string& folder : {services_->mediaDir() + "cache/", std::string(kUserCacheFolder)}) {
        std::error_code ec;
        const std::string path = folder + set->getName() + ".hf";
        if (std::filesystem::remove(path, ec))
            std::printf("Removed the outdated height-field cache %s\n", path.c_str());
    }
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
    std::cout << "LOAD DETAIL NOISE TYPES" << std::endl;
    readDetailNoiseTypes(kDetailNoiseTypesFile, detailNoiseTypes_);
}

void TerrainSetEditor::writeDetailNoiseTypes()
{
    std::cout << "WRITE" << std::endl;
    ::writeDetailNoiseTypes(kDetailNoiseTypesFile, detailNoiseTypes_);
}
