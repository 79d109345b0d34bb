#pragma once
// Shared by the configuration manager's files: the look-up of the posable rider and fixed names.

#include "entity/AbstractEntity.h"
#include "mesh/CharacterCatalogue.h"
#include "mesh/MeshServices.h"

#include <string>

namespace meshcfg {

constexpr const char* kDependencyName = "DEPENDENCY";
constexpr const char* kRulesName = "DEPENDENCYRULES";
// The display name that ends the items a new configuration offers in a group.
constexpr const char* kNothingItem = "-nothing-";

// The entity of that name as a catalogue, held for the lifetime of this object; catalogue is null
// when the entity is missing or of another kind.
struct CatalogueRef {
    explicit CatalogueRef(const std::string& name)
    {
        const MeshServices& s = meshServices();
        entity = RefPtr<AbstractEntity>(s.findEntity ? s.findEntity(name) : nullptr);
        if (entity)
            catalogue = dynamic_cast<CharacterCatalogue*>(entity.get());
    }
    RefPtr<AbstractEntity> entity;
    CharacterCatalogue* catalogue = nullptr;
};

} // namespace meshcfg
