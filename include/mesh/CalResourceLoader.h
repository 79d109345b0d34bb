#pragma once
// The resource loader of model configuration files ("cal/<name>.cfg"): a loaded, cacheable
// Cal3DObject named after the file (without folder and extension), every mesh set loaded, mesh set
// 0 shown in all 32 slots, at the level of detail of the argument "lod" (a float; 1.0, the
// setting, when absent). Needs a GL context and the effects initialised.

#include "services/ResourceEngine.h"

class CalResourceLoader : public ResourceLoader {
  public:
    static constexpr int kPriority = 0;

    int getPriority() const override { return kPriority; }
    bool canLoad(const std::string& extension) const override;
    Resource* load(const std::string& path, const ResourceArgument* argument) override;
};
