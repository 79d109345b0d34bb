/*
 * Turns the path of a cfg file into a loaded Cal3DObject with the default mesh set assigned to
 * each slot. The materials are updated only after that assignment, and the object is returned as a
 * raw pointer marked cacheable.
 */
#include "mesh/CalResourceLoader.h"

#include "mesh/Cal3DObject.h"

#include <any>

#include <strings.h>

namespace {
constexpr float kDefaultLod = 1.0f;
constexpr int kDefaultMeshSet = 0;
} // namespace

bool CalResourceLoader::canLoad(const std::string& extension) const
{
    return !strcasecmp(extension.c_str(), "cfg");
}

Resource* CalResourceLoader::load(const std::string& path, const ResourceArgument* argument)
{
    // The model is named by the file name without folder and extension.
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The folder is already gone, so a dot in it does no harm; "a.d/snow.v2.cfg" gives "snow.v2".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    float lod = kDefaultLod;
    if (argument) {
        // The pointer form of any_cast yields null for another type, so an int or double keeps the
        // default.
        auto it = argument->find("lod");
        if (it != argument->end())
            if (const float* f = std::any_cast<float>(&it->second))
                lod = *f;
    }
    Cal3DObject* model = new Cal3DObject(name);
    model->Load(false, lod);
    for (int slot = 0; slot < Cal3DObject::kSlotsPerSet; ++slot)
        model->AssignMaterialSet(slot, kDefaultMeshSet);
    model->UpdateMaterials();
    model->setCacheable(true);
    return model;
}
