/*
 * Checks how ResourceEngine picks a loader for a path and when it keeps the result. The extension
 * selects the loaders that may be asked, these are tried from the highest priority down until one
 * returns a resource, and the cache then decides whether later requests share it. Fake loaders
 * stand in for real ones and add a line to g_calls per recorded attempt, so a test can check who
 * was asked, in what order and with which path. Loaders have to be added before the first request
 * that needs them.
 */
#include "io/ImageLoader.h"
#include "services/ResourceEngine.h"
#include "utils/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>

#include <string>
#include <vector>

namespace {

// Shared by all fake loaders and by all tests in the process, so the fixture empties it before
// each test.
std::vector<std::string> g_calls;

// Carries the id of the loader that made it, which tells a test who won.
class TestResource : public Resource {
  public:
    // In the initializer the outer from is the member and the inner one the parameter, so the
    // argument is moved into the member.
    explicit TestResource(std::string from) : from(std::move(from)) {}
    std::string from;
};
// A second resource type, so that a typed lookup can meet a resource of the wrong type.
class OtherResource : public Resource {};

// Accepts one extension set (case-insensitively) and records each call.
class FakeLoader : public ResourceLoader {
  public:
    // With loads false the loader still accepts its extensions but returns null, which makes the
    // engine go on to the next one. The cacheable flag reaches only resources made by load, not
    // those from loadWithArgs.
    FakeLoader(std::string id, int priority, std::vector<std::string> exts, bool loads = true, bool cacheable = false)
        : id_(std::move(id)), priority_(priority), exts_(std::move(exts)), loads_(loads), cacheable_(cacheable)
    {
    }
    int getPriority() const override { return priority_; }
    bool canLoad(const std::string& extension) const override
    {
        for (const auto& e : exts_)
            if (boost::algorithm::iequals(e, extension))
                return true;
        return false;
    }
    Resource* load(const std::string& path, const ResourceArgument* argument) override
    {
        std::string lod;
        // any_cast throws unless the stored value is exactly a float, so tests must store 0.5f and
        // not 0.5. to_string prints six decimals: " lod=0.500000".
        if (argument && argument->count("lod"))
            lod = " lod=" + std::to_string(std::any_cast<float>(argument->at("lod")));
        // Recorded before the loads_ check, so an attempt that returns null is listed too.
        g_calls.push_back(id_ + " load " + path + lod);
        if (!loads_)
            return nullptr;
        auto* r = new TestResource(id_);
        r->setCacheable(cacheable_);
        return r;
    }
    Resource* loadWithArgs(const std::string& path, int a, int b, const std::string& c) override
    {
        // The two numbers are joined without a space: arguments 0, 1, "" appear as " 01" and 1, 0,
        // "x" as " 10x".
        g_calls.push_back(id_ + " args " + path + " " + std::to_string(a) + std::to_string(b) + c);
        return loads_ ? new TestResource(id_) : nullptr;
    }

  private:
    std::string id_;
    int priority_;
    std::vector<std::string> exts_;
    bool loads_;
    bool cacheable_;
};

// Loads only through the plain form (like the model and physics-asset loaders).
class PlainOnlyLoader : public FakeLoader {
  public:
    using FakeLoader::FakeLoader;
    // Returns null without adding to g_calls, so a refused argument request leaves no trace there.
    Resource* loadWithArgs(const std::string&, int, int, const std::string&) override { return nullptr; }
};

struct ResourceEngineTest : ::testing::Test {
    void SetUp() override
    {
        g_calls.clear();
        // The folder need not exist, since the fakes open no files. The prefix appears in the
        // paths the loaders receive, but not in resource names or in the paths given to isCached.
        engine.setMediaPath("M/");
    }
    ResourceEngine engine;
};

} // namespace

TEST_F(ResourceEngineTest, ExtensionIsTheTextAfterTheLastDot)
{
    EXPECT_EQ(ResourceEngine::extensionOf("cal/rider.v2.cfg"), "cfg");
    EXPECT_EQ(ResourceEngine::extensionOf("textures/sky.big.png"), "png");
    // Without a dot the whole text is returned, so a path like "noextension" is offered to loaders
    // as that extension and none accepts it.
    EXPECT_EQ(ResourceEngine::extensionOf("README"), "README");
    EXPECT_EQ(ResourceEngine::extensionOf("x."), "");
}

TEST_F(ResourceEngineTest, LoadersAreOrderedByPriorityThenRegistration)
{
    // The hub's order: model, physics asset, image, advertising.
    RefPtr<ResourceLoader> model(new PlainOnlyLoader("model", 0, {"cfg"}, true, true));
    RefPtr<ResourceLoader> physics(new PlainOnlyLoader("physics", 0, {"pml", "cfg"}));
    RefPtr<ResourceLoader> image(new FakeLoader("image", 10, {"jpg", "bmp", "png"}));
    RefPtr<ResourceLoader> advert(new FakeLoader("advert", 100, {"jpg", "png"}, false));
    // Added with priorities 0, 0, 10, 100, the reverse of the expected order, so the list is right
    // only if the engine sorts it, and sorts it stably for the two zeros.
    engine.addLoader(model);
    engine.addLoader(physics);
    engine.addLoader(image);
    engine.addLoader(advert);
    std::vector<Referenced*> order;
    for (const auto& l : engine.getLoaders())
        order.push_back(l.get());
    EXPECT_EQ(order, (std::vector<Referenced*>{advert.get(), image.get(), model.get(), physics.get()}));

    // Equal priorities: the first registered is asked first and wins.
    Resource* r = engine.getResource("cal/x.cfg", false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<TestResource*>(r)->from, "model");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"model load M/cal/x.cfg"}));
    // Loaded with useCache false, the resource has no other holder, so the test must delete it.
    delete r;
}

TEST_F(ResourceEngineTest, PicturesGoToTheAdvertLoaderFirstWhateverTheCase)
{
    engine.addLoader(new FakeLoader("image", 10, {"jpg", "bmp", "png"}));
    // This loader accepts png but returns null, so the request has to fall through to the image
    // loader.
    engine.addLoader(new FakeLoader("advert", 100, {"jpg", "png"}, false));
    Resource* r = engine.getResourceWithArgs("terrain/Grain.PNG", 0, 1, "");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<TestResource*>(r)->from, "image");
    EXPECT_EQ(r->getName(), "terrain/Grain.PNG");
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"advert args M/terrain/Grain.PNG 01", "image args M/terrain/Grain.PNG 01"}));
    // A bmp is not an advert extension.
    g_calls.clear();
    // The result can be ignored because the argument form caches it and the engine holds the
    // reference.
    engine.getResourceWithArgs("a.Bmp", 1, 0, "x");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"image args M/a.Bmp 10x"}));
}

TEST_F(ResourceEngineTest, EachFormLoadsOnlyWhatItsLoadersLoad)
{
    engine.addLoader(new PlainOnlyLoader("model", 0, {"cfg"}, true, true));
    engine.addLoader(new ImageLoader);
    // Images load only with arguments; models only without.
    EXPECT_EQ(engine.getResource("a.png"), nullptr);
    EXPECT_EQ(engine.getResourceWithArgs("cal/icon.cfg", 0, 1, ""), nullptr);
    EXPECT_EQ(engine.getResource("noextension"), nullptr);
    // Failed requests must leave no entry behind.
    EXPECT_EQ(engine.cacheSize(), 0u);
}

TEST_F(ResourceEngineTest, CacheableResourcesAreSharedAndOthersAreNot)
{
    engine.addLoader(new PlainOnlyLoader("model", 0, {"cfg"}, true, true));
    engine.addLoader(new PlainOnlyLoader("physics", 0, {"pml"}, true, false));

    ResourceArgument lod;
    lod["lod"] = 0.5f;
    Resource* a = engine.getResource("cal/icon.cfg", true, &lod);
    Resource* b = engine.getResource("cal/icon.cfg", true, nullptr); // other argument: still the cached one
    EXPECT_EQ(a, b);
    // The single reference is the cache's. The raw pointers returned to callers are not counted,
    // so a caller who wants to keep the resource needs a RefPtr.
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], "model load M/cal/icon.cfg lod=0.500000");

    // useCache false builds a new one each time and does not touch the cache.
    RefPtr<Resource> c(engine.getResource("cal/icon.cfg", false));
    EXPECT_NE(c.get(), a);
    EXPECT_EQ(engine.cacheSize(), 1u);

    // Physics assets are read anew on every request.
    RefPtr<Resource> p1(engine.getResource("phys/a.pml"));
    RefPtr<Resource> p2(engine.getResource("phys/a.pml"));
    // Both objects are alive at this point, so different addresses prove two loads; had the first
    // been freed, the second could have reused its address.
    EXPECT_NE(p1.get(), p2.get());
    EXPECT_FALSE(engine.isCached("phys/a.pml"));
}

TEST_F(ResourceEngineTest, ArgumentFormIsAlwaysCachedAndWarnsOnOtherArguments)
{
    engine.addLoader(new FakeLoader("image", 10, {"png"}));
    qbtest::TempDir dir;
    ASSERT_TRUE(Logger::instance().reopen(dir.file("log.txt")));
    Resource* a = engine.getResourceWithArgs("t.png", 0, 1, "");
    Resource* b = engine.getResourceWithArgs("t.png", 0, 1, "");
    // The path alone is the cache key: other arguments still return the first resource, and the
    // mismatch is only logged.
    Resource* c = engine.getResourceWithArgs("t.png", 1, 0, "");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(g_calls.size(), 1u);
    const std::string log = qbtest::readFile(dir.file("log.txt"));
    EXPECT_NE(log.find("\"t.png\" is cached with the arguments (0, 1, \"\"); (1, 0, \"\") asked for"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("(0, 1, \"\") asked for"), std::string::npos); // same arguments: no warning
    // The logger outlives this test, so it is moved off the temporary directory before dir is
    // destroyed.
    Logger::instance().reopen("quelbyrider.log");
}

TEST_F(ResourceEngineTest, ReleaseUnusedKeepsResourcesHeldElsewhere)
{
    engine.addLoader(new FakeLoader("image", 10, {"png"}));
    // Held by the cache and by kept, so its count is 2. The resource below has the cache's
    // reference only, and that is what releaseUnused looks for.
    RefPtr<Resource> kept(engine.getResourceWithArgs("kept.png", 0, 1, ""));
    engine.getResourceWithArgs("dropped.png", 0, 1, "");
    EXPECT_EQ(engine.cacheSize(), 2u);
    engine.releaseUnused();
    EXPECT_TRUE(engine.isCached("kept.png"));
    EXPECT_FALSE(engine.isCached("dropped.png"));
    EXPECT_EQ(kept->getRefCount(), 2);
}

TEST_F(ResourceEngineTest, PublishesItselfWhileAlive)
{
    EXPECT_EQ(ResourceEngine::instance(), &engine);
    {
        ResourceEngine second;
        EXPECT_EQ(ResourceEngine::instance(), &second);
    }
    // The end of second clears the pointer instead of giving it back to engine, which is still
    // alive here.
    EXPECT_EQ(ResourceEngine::instance(), nullptr);
}

TEST(ResourceEngineDeathTest, TypedLookupOfAMissingOrOtherResourceIsFatal)
{
    // The expected text is a regular expression, hence the escaped star and brackets. A missing
    // resource and one of another type both end in a null cast, so the same check stops both.
    EXPECT_EXIT(
        {
            ResourceEngine e;
            e.get<TestResource>("missing.cfg");
        },
        ::testing::ExitedWithCode(3), "dynamic_cast<T\\*>\\(res\\) != 0");
    EXPECT_EXIT(
        {
            ResourceEngine e;
            e.addLoader(new PlainOnlyLoader("model", 0, {"cfg"}, true, true));
            e.get<OtherResource>("a.cfg");
        },
        ::testing::ExitedWithCode(3), "dynamic_cast");
}

TEST(ImageLoaderTest, PriorityAndExtensions)
{
    ImageLoader loader;
    EXPECT_EQ(loader.getPriority(), 10);
    for (const char* e : {"jpg", "JPG", "bmp", "Bmp", "png", "PNG"})
        EXPECT_TRUE(loader.canLoad(e)) << e;
    // "pngx" and the empty text show that the whole extension must match, not just its start.
    for (const char* e : {"tga", "cfg", "pngx", ""})
        EXPECT_FALSE(loader.canLoad(e)) << e;
    // The plain form returns null, as pictures load only through loadWithArgs.
    EXPECT_EQ(loader.load("x.png", nullptr), nullptr);
}
