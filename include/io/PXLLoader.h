#pragma once
// Loads physics asset files ("pml", any case) into PhysicAssets through the physics asset reader.
// Only the plain form loads; the argument is not read. The assets are not marked cacheable: each
// request reads the file anew and the caller holds the result.

#include "services/ResourceEngine.h"

class PXLLoader : public ResourceLoader {
  public:
    static constexpr int kPriority = 0;

    int getPriority() const override { return kPriority; }
    bool canLoad(const std::string& extension) const override;
    // A PhysicAsset owning the file's library, or null (with a log line) when the file cannot be
    // opened or is not well-formed.
    Resource* load(const std::string& path, const ResourceArgument* argument) override;
};
