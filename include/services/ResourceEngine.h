#pragma once
// Media files requested by name (relative to the media directory). The resource engine picks the
// loader by the name's extension (case-insensitive), lets the registered loaders try in
// descending priority, and caches what they load under the requested name so a texture or a
// model is loaded once and shared.

#include "utils/Assert.h"
#include "utils/Referenced.h"

#include <any>

#include <list>
#include <map>
#include <string>

// The optional argument of getResource: named values of any type (e.g. "lod" -> float).
using ResourceArgument = std::map<std::string, std::any>;

class Resource : public Referenced {
  public:
    Resource() = default;

    // The requested name (without the media path); the engine writes it.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Set by the model and physics-asset loaders once the file is read.
    bool isLoaded() const { return loaded_; }
    void setLoaded(bool v) { loaded_ = v; }
    // Cleared by the same loaders.
    bool isLoadPending() const { return loadPending_; }
    void setLoadPending(bool v) { loadPending_ = v; }
    // Whether getResource may cache it (models set it; textures and physics assets do not).
    bool isCacheable() const { return cacheable_; }
    void setCacheable(bool v) { cacheable_ = v; }

    int getState() const { return state_; }
    void setState(int s) { state_ = s; }

    // A kind code subclasses may answer; 0 here.
    virtual int getKind() const { return 0; }

  private:
    bool loaded_ = false;
    bool loadPending_ = false;
    bool cacheable_ = false;
    std::string name_;
    int state_ = 1;
};

class ResourceLoader : public Referenced {
  public:
    virtual int getPriority() const = 0;
    // extension: the text after the name's last '.' (any case).
    virtual bool canLoad(const std::string& extension) const = 0;
    // path: media path + name. Null when this loader does not load it.
    virtual Resource* load(const std::string& path, const ResourceArgument* argument) = 0;
    // The three-argument form (images: a = origin at the lower left, b = mipmaps). Null here.
    virtual Resource* loadWithArgs(const std::string& path, int a, int b, const std::string& c);
};

class ResourceEngine {
  public:
    // Publishes the engine through instance() until it is destroyed.
    ResourceEngine();
    ~ResourceEngine();
    ResourceEngine(const ResourceEngine&) = delete;
    ResourceEngine& operator=(const ResourceEngine&) = delete;

    // The engine created last, or null.
    static ResourceEngine* instance();

    void setMediaPath(const std::string& path) { mediaPath_ = path; }
    const std::string& getMediaPath() const { return mediaPath_; }

    // Inserts before the first loader of lower priority (equal priorities keep registration
    // order).
    void addLoader(const RefPtr<ResourceLoader>& loader);

    // The cached resource of that name when useCache (the argument is not compared); otherwise
    // the first loader result for the extension, cached when useCache and the resource is
    // cacheable. Null when nothing loads it. An uncached result has no reference yet: hold it in
    // a RefPtr.
    Resource* getResource(const std::string& name, bool useCache = true, const ResourceArgument* argument = nullptr);
    // As getResource with the three-argument loaders; always consults and fills the cache. A cached
    // name requested with other arguments is returned as cached, with a warning in the log.
    Resource* getResourceWithArgs(const std::string& name, int a, int b, const std::string& c);

    // getResource, then a down-cast; a missing resource or one of another class is fatal.
    template <class T> T* get(const std::string& name, bool useCache = true, const ResourceArgument* argument = nullptr)
    {
        Resource* res = getResource(name, useCache, argument);
        QB_ASSERT(dynamic_cast<T*>(res) != 0);
        return dynamic_cast<T*>(res);
    }

    // Drops every cached resource that only the cache holds.
    void releaseUnused();

    size_t cacheSize() const { return cache_.size(); }
    bool isCached(const std::string& name) const { return cache_.count(name) != 0; }
    const std::list<RefPtr<ResourceLoader>>& getLoaders() const { return loaders_; }

    // The text after the last '.'; a name without '.' is its own extension.
    static std::string extensionOf(const std::string& name);

  private:
    struct Args {
        bool withArgs = false;
        int a = 0;
        int b = 0;
        std::string c;
    };
    struct Entry {
        RefPtr<Resource> resource;
        Args args;
    };
    Resource* lookup(const std::string& name, bool useCache, const Args& args, const ResourceArgument* argument);

    std::map<std::string, Entry> cache_;
    std::list<RefPtr<ResourceLoader>> loaders_;
    std::string mediaPath_;
};
