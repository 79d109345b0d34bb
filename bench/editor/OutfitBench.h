#pragma once
// What the outfit benchmarks share: the rider configuration in a folder of their own and the
// outfit editor built over it, with a rider "Bench" made on the figure meshServices() finds.

#include "editor/EditorMeshConfig.h"
#include "mesh/MeshConfigManager.h"
#include "services/GlobalMessageDatabase.h"

#include <string>

namespace qbbench {

struct OutfitBench {
    // folder ends in "/".
    explicit OutfitBench(const std::string& folder) : riders(folder)
    {
        riders.initCategories();
        riders.initDependencyRules(MeshConfigManager::RulesRider);
        editor.build();
        editor.onNameEntered(GlobalMessageDatabase::toUnicode("Bench"));
    }
    MeshConfigManager riders; // before the editor, which works on it
    EditorMeshConfig editor;
};

} // namespace qbbench
