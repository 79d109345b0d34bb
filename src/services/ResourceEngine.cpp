/*
 * Finds resources by name, using a cache first and then a list of loaders sorted by priority. Both
 * public getters go through lookup, which offers the path to each loader that accepts the
 * extension until one returns a resource. Cached entries hold a reference, and releaseUnused drops
 * those that nobody else holds. Callers get a plain pointer, so one that keeps a cached resource
 * past releaseUnused needs a reference of its own.
 */
#include "services/ResourceEngine.h"

#include "utils/Log.h"

namespace {
ResourceEngine* g_resourceEngine = nullptr;
}

// Default for loaders without argument support: the null makes lookup go on to the next loader.
Resource* ResourceLoader::loadWithArgs(const std::string&, int, int, const std::string&)
{
    return nullptr;
}

ResourceEngine::ResourceEngine()
{
    g_resourceEngine = this;
}

ResourceEngine::~ResourceEngine()
{
    // Emptied while instance() still returns this engine, so destructors that run here can reach
    // it.
    loaders_.clear();
    cache_.clear();
    if (g_resourceEngine == this)
        g_resourceEngine = nullptr;
}

ResourceEngine* ResourceEngine::instance()
{
    return g_resourceEngine;
}

void ResourceEngine::addLoader(const RefPtr<ResourceLoader>& loader)
{
    if (!loader)
        return;
    const int priority = loader->getPriority();
    auto it = loaders_.begin();
    // Using >= puts a new loader behind those of equal priority, so the one added first is asked
    // first.
    while (it != loaders_.end() && (*it)->getPriority() >= priority)
        ++it;
    loaders_.insert(it, loader);
}

// "a.b.png" gives "png"; a name without a dot is returned whole.
std::string ResourceEngine::extensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

Resource* ResourceEngine::getResource(const std::string& name, bool useCache, const ResourceArgument* argument)
{
    return lookup(name, useCache, Args{}, argument);
}

Resource* ResourceEngine::getResourceWithArgs(const std::string& name, int a, int b, const std::string& c)
{
    Args args;
    args.withArgs = true;
    args.a = a;
    args.b = b;
    args.c = c;
    return lookup(name, true, args, nullptr);
}

Resource* ResourceEngine::lookup(const std::string& name, bool useCache, const Args& args,
                                 const ResourceArgument* argument)
{
    if (useCache) {
        auto hit = cache_.find(name);
        if (hit != cache_.end()) {
            const Args& had = hit->second.args;
            // The cache keys on the name alone: a second request with other loader arguments
            // (another origin or mipmap choice) gets the first one's texture. Say so, since the
            // result may look wrong.
            if (args.withArgs && had.withArgs && (had.a != args.a || had.b != args.b || had.c != args.c))
                logMessage(&LOG_WARNING,
                           "ResourceEngine: \"%s\" is cached with the arguments (%d, %d, \"%s\"); "
                           "(%d, %d, \"%s\") asked for, the cached one is used",
                           name.c_str(), had.a, had.b, had.c.c_str(), args.a, args.b, args.c.c_str());
            return hit->second.resource.get();
        }
    }

    const std::string extension = extensionOf(name);
    const std::string path = mediaPath_ + name;
    Resource* result = nullptr;
    for (const auto& loader : loaders_) {
        if (!loader->canLoad(extension))
            continue;
        result = args.withArgs ? loader->loadWithArgs(path, args.a, args.b, args.c) : loader->load(path, argument);
        if (result)
            break;
    }
    if (!result)
        return nullptr;

    // Results loaded with arguments are cached without asking isCacheable. With useCache off, the
    // cache is neither searched nor filled.
    if (useCache && (args.withArgs || result->isCacheable())) {
        QB_ASSERT(result);
        Entry& entry = cache_[name];
        entry.resource = result;
        entry.args = args;
    }
    result->setName(name);
    return result;
}

void ResourceEngine::releaseUnused()
{
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A count of 1 means that only the cache's own reference is left.
        if (it->second.resource && it->second.resource->getRefCount() == 1)
            it = cache_.erase(it);
        else
            ++it;
    }
}
