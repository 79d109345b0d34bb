/*
 * Names, fills, saves and loads a world of clouds and assets. The prefix held by the assets has to
 * match the world name, so setName and both file functions set it again. Loading decodes the file
 * under a byte limit and lets checkWorld refuse it before the prefix is touched.
 */
#include "data/WorldStruct.h"

#include "data/CourseStruct.h"
#include "services/ArchiveFile.h"
#include "services/DataDirectory.h"
#include "utils/Log.h"

namespace {
constexpr std::size_t kMaxWorldFileBytes = 8u << 20;

bool checkWorld(WorldStruct& w, std::string& why)
{
    if (w.world_name.size() > kMaxDataNameLength) {
        why = "world name too long";
        return false;
    }
    // The cast turns a negative count into a huge number, so it is refused as well.
    if (static_cast<std::size_t>(w.clouds.getNumClouds()) > kMaxWorldClouds) {
        why = "too many clouds";
        return false;
    }
    if (static_cast<std::size_t>(w.assets.getNumAssets()) > kMaxAssets) {
        why = "too many assets";
        return false;
    }
    // The asset count was limited above, which bounds this loop.
    for (int i = 0; i < w.assets.getNumAssets(); ++i) {
        if (static_cast<std::size_t>(w.assets.getAsset(i).getNumParams()) > kMaxAssetParams) {
            why = "too many asset parameters";
            return false;
        }
    }
    return true;
}
} // namespace

void WorldStruct::setName(const std::string& name)
{
    world_name = name;
    assets.setNamePrefix(name);
}

bool WorldStruct::addCloud(float x, float y, float z, float rotationY, float rotationX, float rotationZ, int shape)
{
    clouds.addCloud(x, y, z, rotationY, rotationX, rotationZ, shape);
    // Acts on the cloud added last, so it must directly follow the call above.
    clouds.addLastCloudToWorld();
    return true;
}

bool WorldStruct::save()
{
    if (!isSafeDataName(world_name)) {
        logMessage(LOG_ERROR, "World not saved: \"%s\" is not a usable file name", world_name.c_str());
        return false;
    }
    return writeWorldFile(DataDirectory::makeWorldFileName(world_name), *this);
}

bool WorldStruct::load(const std::string& fileName)
{
    if (!isSafeDataName(fileName)) {
        logMessage(LOG_ERROR, "World not loaded: \"%s\" is not a usable file name", fileName.c_str());
        return false;
    }
    return readWorldFile(DataDirectory::makePath(fileName), *this);
}

bool writeWorldFile(const std::string& path, WorldStruct& world)
{
    const bool ok = writeArchiveFile(path, world);
    // Done whether or not the write succeeded; it is also the reason world cannot be const.
    world.assets.setNamePrefix(world.world_name);
    return ok;
}

bool readWorldFile(const std::string& path, WorldStruct& world)
{
    if (!readArchiveFile<WorldStruct>(path, world, kMaxWorldFileBytes, checkWorld))
        return false;
    world.assets.setNamePrefix(world.world_name);
    return true;
}
