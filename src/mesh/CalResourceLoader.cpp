#include "mesh/CalResourceLoader.h"

#include "mesh/Cal3DObject.h"

#include <boost/any.hpp>

#include <strings.h>

namespace {
constexpr float kDefaultLod = 1.0f;
constexpr size_t kConfigSuffix = 4; // ".cfg"
constexpr size_t kCalPrefix = 4;    // "cal/"
} // namespace

bool CalResourceLoader::canLoad(const std::string& extension) const
{
    return !strcasecmp(extension.c_str(), "cfg");
}

Resource* CalResourceLoader::load(const std::string& path, const ResourceArgument* argument)
{
    // path is the media path + "cal/<name>.cfg"; the model is named without folder and suffix.
    const size_t cal = path.rfind("cal/");
    if (cal == std::string::npos || path.size() < cal + kCalPrefix + kConfigSuffix)
        return nullptr;
    const std::string name = path.substr(cal + kCalPrefix, path.size() - cal - kCalPrefix - kConfigSuffix);
    float lod = kDefaultLod;
    if (argument) {
        auto it = argument->find("lod");
        if (it != argument->end()) {
            if (const float* f = boost::any_cast<float>(&it->second))
                lod = *f;
            else if (const double* d = boost::any_cast<double>(&it->second))
                lod = static_cast<float>(*d);
        }
    }
    Cal3DObject* model = new Cal3DObject(name);
    model->Load(false, lod);
    model->setCacheable(true);
    return model;
}
