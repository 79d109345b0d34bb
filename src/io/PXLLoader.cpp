#include "io/PXLLoader.h"

#include "io/collada/PhysicsReader.h"
#include "physic/PhysicAsset.h"
#include "utils/Log.h"

#include <strings.h>

bool PXLLoader::canLoad(const std::string& extension) const
{
    return !strcasecmp(extension.c_str(), "pml");
}

Resource* PXLLoader::load(const std::string& path, const ResourceArgument*)
{
    nxml::Library* library = nxml::loadLibrary(path.c_str());
    if (!library) {
        logMessage(&LOG_ERROR, "PXLLoader: cannot read the physics asset \"%s\"", path.c_str());
        return nullptr;
    }
    PhysicAsset* asset = new PhysicAsset(library);
    asset->setLoaded(true);
    asset->setLoadPending(false);
    return asset;
}
