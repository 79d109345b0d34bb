/*
 * Serves jpg and png advertising pictures by handing the path to the spot manager's getContent(),
 * with the second integer turned into a yes/no flag. Plain load() has no such flag and yields
 * null.
 */
#include "net/AdvertisingLoader.h"

#include "gfx/Texture.h"
#include "net/AdSpotManager.h"
#include "utils/Assert.h"

#include <strings.h>

AdvertisingLoader::AdvertisingLoader(AdSpotManager* aSpotManager) : manager_(aSpotManager)
{
    QB_ASSERT(aSpotManager);
}

AdvertisingLoader::~AdvertisingLoader() = default;

bool AdvertisingLoader::canLoad(const std::string& extension) const
{
    return !strcasecmp(extension.c_str(), "jpg") || !strcasecmp(extension.c_str(), "png");
}

Resource* AdvertisingLoader::load(const std::string&, const ResourceArgument*)
{
    return nullptr;
}

Resource* AdvertisingLoader::loadWithArgs(const std::string& path, int, int b, const std::string&)
{
    return manager_->getContent(path, b != 0);
}
