#include "io/PXLLoader.h"

#include "physic/PhysicAsset.h"
#include "physic/collada/PhysicsReader.h"
#include "platform/MediaManifest.h"
#include "services/ResourceEngine.h"
#include "utils/Log.h"

#include <strings.h>

#include <filesystem>

bool PXLLoader::canLoad(const std::string& extension) const
{
    return !strcasecmp(extension.c_str(), "pml");
}

Resource* PXLLoader::load(const std::string& path, const ResourceArgument*)
{
    // An asset of the media folder is checked against the generator's manifest before it is
    // read (a mismatch stops the game naming the file); one from elsewhere is only read.
    const ResourceEngine* engine = ResourceEngine::instance();
    std::string mediaDir = engine ? engine->getMediaPath() : std::string();
    std::string relative;
    if (mediaDir.empty() || !media::relativeMediaPath(mediaDir, path, relative))
        mediaDir = std::filesystem::path(path).parent_path().string() + "/";
    std::string text, why;
    nxml::Library* library = nullptr;
    // A name that does not open is tried with ".xml" appended, as the reader does.
    if (media::readMediaFileOrStop(mediaDir, path, text, why) ||
        media::readMediaFileOrStop(mediaDir, path + ".xml", text, why))
        library = nxml::loadLibraryFromText(text.c_str(), path.c_str());
    if (!library) {
        logMessage(&LOG_ERROR, "PXLLoader: cannot read the physics asset \"%s\"", path.c_str());
        return nullptr;
    }
    PhysicAsset* asset = new PhysicAsset(library);
    asset->setLoaded(true);
    asset->setLoadPending(false);
    return asset;
}
