// Loading a terrain set: the cache read, generated, refused and rewritten; what load builds
// (physics ground, textures, effect registration); Init's switches and colour ramps; the editor
// passes. One case loads the game's full 2049 x 2049 field twice; the others use small fields.

#include "TerrainTestSupport.h"

#include "data/TerrainStruct.h"
#include "debug/Tweaker.h"
#include "gfx/Gradient.h"
#include "gfx/Texture.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/SurfaceDB.h"

#include "support/RecordingStatusCallback.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace terraintest;
namespace fs = std::filesystem;

namespace {

// A mountain that generates quickly: the contour and the material passes only.
TerrainStruct cheapSet()
{
    TerrainStruct t;
    t.erosion.enabled = false;
    t.filter.enabled = false;
    t.detail_noises.clear();
    return t;
}

const std::vector<std::string> kAfterField = {"Generating surface database", "Read terrain collision data",
                                              "Creating overview map", "Creating normal map", "Creating horizon map"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool hasText(const std::vector<std::string>& texts, const std::string& prefix)
{
    for (const std::string& t : texts)
        if (t.rfind(prefix, 0) == 0)
            return true;
    return false;
}

struct TerrainLoad : TerrainGLTest {
    qbtest::TempDir media, user;
    qbtest::RecordingStatusCallback status;

    // A terrain of a small field (Init, then the field replaced), caching into the temp folders.
    RefPtr<Terrain> smallTerrain(unsigned size = 33)
    {
        RefPtr<Terrain> t(new Terrain);
        testing::internal::CaptureStdout();
        t->Init("terrain", 0.0f, 0.0f, 0.0f);
        testing::internal::GetCapturedStdout();
        t->createHeightField(size, size);
        t->setCacheFolders(media.path() + "/", user.path() + "/");
        t->setStatusCallback(&status);
        return t;
    }
    bool load(Terrain& t, const std::string& name, const TerrainStruct& set = cheapSet())
    {
        testing::internal::CaptureStdout();
        const bool ok = t.load(name, set);
        testing::internal::GetCapturedStdout();
        return ok;
    }
    std::string mediaCache(const std::string& name) const { return media.path() + "/cache/" + name + ".hf"; }
    std::string userCache(const std::string& name) const { return user.path() + "/cache/" + name + ".hf"; }
};

// One texel of a 2-D texture (RGB bytes).
std::vector<unsigned char> texels(const Texture2& texture, GLenum format = GL_RGB, int channels = 3)
{
    std::vector<unsigned char> rgb(std::size_t(texture.GetWidth()) * texture.GetHeight() * channels);
    texture.Bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, rgb.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgb;
}

} // namespace

// The game's own size: generated and cached in the player's folder on the first load (the media
// folder is never written), read back on the second, refused and regenerated when one byte short.
TEST_F(TerrainLoad, FullFieldCacheWrittenReadAndRefused)
{
    PhysicEngine* engine = physics();
    // Grounds of terrains other tests of this program keep alive.
    const int others = groundModels(engine);
    RefPtr<Terrain> t(new Terrain);
    testing::internal::CaptureStdout();
    t->Init("terrain", 0.0f, 0.0f, 0.0f);
    testing::internal::GetCapturedStdout();
    t->setCacheFolders(media.path() + "/", user.path() + "/");
    t->setStatusCallback(&status);
    const std::string path = userCache("Cheap Set");
    const std::size_t bytes = 7u * 2049u * 2049u;

    {
        LogCapture log;
        ASSERT_TRUE(load(*t, "Cheap Set"));
        EXPECT_EQ(log.text().find("Loading"), std::string::npos);
    }
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), bytes);
    EXPECT_TRUE(fs::is_empty(media.path()));
    EXPECT_EQ(status.texts.front(), "Generating mountain pass #1: contour");
    EXPECT_EQ(std::vector<std::string>(status.texts.end() - 5, status.texts.end()), kAfterField);
    EXPECT_EQ(groundModels(engine), others + 1);
    const float peak = t->getHeightField()->getBoundsMax().y;
    EXPECT_GT(peak, 100.0f);
    ASSERT_NE(t->getNormalMap(), nullptr);
    EXPECT_EQ(t->getNormalMap()->GetWidth(), 2048);
    EXPECT_EQ(t->getHorizonMap()->GetHeight(), 2048);
    EXPECT_EQ(EffectTools::instance()->GetTerrain(), t->getEffectTerrain());

    // Second load: read back, nothing generated, one ground.
    status.texts.clear();
    {
        LogCapture log;
        ASSERT_TRUE(load(*t, "Cheap Set"));
        EXPECT_NE(log.text().find("Loading " + path + " (29388807 byte)\n"), std::string::npos) << log.text();
    }
    EXPECT_EQ(status.texts, concat({"Reading terrain data", "Creating terrain LOD"}, kAfterField));
    EXPECT_EQ(groundModels(engine), others + 1);
    EXPECT_EQ(t->getHeightField()->getBoundsMax().y, peak);

    // One byte short: refused with both lengths, regenerated and rewritten.
    fs::resize_file(path, bytes - 1);
    status.texts.clear();
    {
        LogCapture log;
        ASSERT_TRUE(load(*t, "Cheap Set"));
        EXPECT_NE(log.text().find("Invalid file size: " + path + " is 29388806, but should be 29388807!"),
                  std::string::npos)
            << log.text();
    }
    EXPECT_TRUE(hasText(status.texts, "Generating mountain pass #1"));
    EXPECT_EQ(fs::file_size(path), bytes);
    EXPECT_EQ(groundModels(engine), others + 1);
    EXPECT_EQ(t->getHeightField()->getBoundsMax().y, peak);

    t = nullptr; // the ground leaves the physics with its terrain
    EXPECT_EQ(groundModels(engine), others);
    EXPECT_EQ(EffectTools::instance()->GetTerrain(), nullptr);
}

TEST_F(TerrainLoad, RefusedCachesAreRegeneratedNeverLeftUnfilled)
{
    RefPtr<Terrain> t = smallTerrain();
    ASSERT_TRUE(load(*t, "set"));
    const std::string path = userCache("set");
    std::string good = qbtest::readFile(path);
    ASSERT_EQ(good.size(), 7u * 33 * 33);
    const float peak = t->getHeightField()->getBoundsMax().y;
    ASSERT_GT(peak, 0.0f);

    // The right length but impossible content (the same path as a cache that cannot be mapped):
    // the field is generated again, not left as allocated.
    std::string bad = good;
    bad[4 * 33 * 33 + 5] = 9; // a surface kind that does not exist
    ASSERT_TRUE(qbtest::writeFile(path, bad));
    RefPtr<Terrain> fresh = smallTerrain();
    status.texts.clear();
    ASSERT_TRUE(load(*fresh, "set"));
    EXPECT_TRUE(hasText(status.texts, "Generating mountain pass #1"));
    EXPECT_EQ(fresh->getHeightField()->getBoundsMax().y, peak);
    EXPECT_EQ(qbtest::readFile(path), good); // and the cache is whole again
}

// The player's copy is read before the shipped one, and a damaged shipped cache is rebuilt into
// the player's folder: the media folder keeps its bytes.
TEST_F(TerrainLoad, ThePlayersCacheComesFirstAndTheMediaIsOnlyRead)
{
    RefPtr<Terrain> t = smallTerrain();
    ASSERT_TRUE(load(*t, "set"));
    const std::string good = qbtest::readFile(userCache("set"));
    ASSERT_EQ(good.size(), 7u * 33 * 33);
    const float peak = t->getHeightField()->getBoundsMax().y;

    // A shipped cache of another mountain: the player's copy wins.
    HeightField plane(33, 33);
    shape(plane, [](unsigned c, unsigned) { return 2.0f * float(c); });
    ASSERT_TRUE(qb::terrain::writeHeightFieldCache(plane, mediaCache("set")));
    RefPtr<Terrain> again = smallTerrain();
    ASSERT_TRUE(load(*again, "set"));
    EXPECT_EQ(again->getHeightField()->getBoundsMax().y, peak);

    // Without the player's copy the shipped one is read.
    fs::remove(userCache("set"));
    RefPtr<Terrain> shipped = smallTerrain();
    ASSERT_TRUE(load(*shipped, "set"));
    EXPECT_EQ(shipped->getHeightField()->getBoundsMax().y, 64.0f);
    EXPECT_FALSE(fs::exists(userCache("set")));

    // A damaged shipped cache: refused by name, generated, written among the player's files.
    std::string damaged = qbtest::readFile(mediaCache("set"));
    const float far = -3e38f;
    std::memcpy(&damaged[4 * 200], &far, 4);
    ASSERT_TRUE(qbtest::writeFile(mediaCache("set"), damaged));
    RefPtr<Terrain> rebuilt = smallTerrain();
    {
        LogCapture log;
        status.texts.clear();
        ASSERT_TRUE(load(*rebuilt, "set"));
        EXPECT_NE(log.text().find("Damaged terrain cache " + mediaCache("set") + ": height -3e+38 at vertex 200"),
                  std::string::npos)
            << log.text();
        EXPECT_NE(log.text().find("Terrain: wrote the terrain cache " + userCache("set")), std::string::npos)
            << log.text();
    }
    EXPECT_TRUE(hasText(status.texts, "Generating mountain pass #1"));
    EXPECT_EQ(rebuilt->getHeightField()->getBoundsMax().y, peak);
    EXPECT_EQ(qbtest::readFile(userCache("set")), good);
    EXPECT_EQ(qbtest::readFile(mediaCache("set")), damaged);
}

TEST_F(TerrainLoad, AnUnwritablePlayersFolderStillGivesTheTerrain)
{
    // The player's "cache" is a file: nothing can be written below it.
    ASSERT_TRUE(qbtest::writeFile(user.file("cache"), "not a folder"));
    RefPtr<Terrain> t = smallTerrain();
    {
        LogCapture log;
        ASSERT_TRUE(load(*t, "set"));
        EXPECT_NE(log.text().find("could not be written"), std::string::npos) << log.text();
    }
    EXPECT_GT(t->getHeightField()->getBoundsMax().y, 0.0f); // the generated field is used
    EXPECT_TRUE(fs::is_empty(media.path()));
}

TEST_F(TerrainLoad, UnsafeNamesGenerateWithoutACache)
{
    RefPtr<Terrain> t = smallTerrain();
    LogCapture log;
    ASSERT_TRUE(load(*t, "../escape"));
    EXPECT_NE(log.text().find("cannot name a file"), std::string::npos);
    EXPECT_GT(t->getHeightField()->getBoundsMax().y, 0.0f);
    EXPECT_TRUE(fs::is_empty(media.path()));
    EXPECT_TRUE(fs::is_empty(user.path()));
    EXPECT_FALSE(fs::exists(media.path() + "/../escape.hf"));
}

namespace {

// Asks the load to stop once it has been told the given text (a quit asked for during that step).
struct StoppingStatus : qbtest::RecordingStatusCallback {
    std::string stopAfter;
    bool stopRequested() override
    {
        for (const std::string& t : texts)
            if (t == stopAfter)
                return true;
        return false;
    }
};

} // namespace

// A quit during the load: the load ends at its next step, answers false and keeps nothing
// half-made. Stopped during generation, it writes no cache, so the next load generates the whole
// field; stopped after a cache read, the cache stays as it was.
TEST_F(TerrainLoad, AStoppedLoadSkipsItsRemainingStepsAndWritesNoHalfMadeCache)
{
    StoppingStatus stopping;
    stopping.stopAfter = "Generating mountain pass #1: contour";
    RefPtr<Terrain> t = smallTerrain();
    t->setStatusCallback(&stopping);
    EXPECT_FALSE(load(*t, "set"));
    EXPECT_EQ(stopping.texts, std::vector<std::string>{"Generating mountain pass #1: contour"});
    EXPECT_FALSE(fs::exists(mediaCache("set")));
    EXPECT_FALSE(fs::exists(userCache("set")));

    RefPtr<Terrain> whole = smallTerrain();
    ASSERT_TRUE(load(*whole, "set"));
    EXPECT_EQ(std::vector<std::string>(status.texts.end() - 5, status.texts.end()), kAfterField);
    const std::string cache = qbtest::readFile(userCache("set"));
    ASSERT_EQ(cache.size(), 7u * 33 * 33);

    StoppingStatus afterRead;
    afterRead.stopAfter = "Creating terrain LOD";
    RefPtr<Terrain> read = smallTerrain();
    read->setStatusCallback(&afterRead);
    EXPECT_FALSE(load(*read, "set"));
    EXPECT_EQ(afterRead.texts, (std::vector<std::string>{"Reading terrain data", "Creating terrain LOD"}));
    EXPECT_EQ(qbtest::readFile(userCache("set")), cache);
}

TEST_F(TerrainLoad, WorldManagerSizeIsIgnored)
{
    RefPtr<Terrain> t = smallTerrain();
    TerrainStruct set = cheapSet();
    LogCapture log;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(static_cast<WorldTerrain&>(*t).load("set", set, 4097, 4097));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t->getHeightField()->getWidth(), 33u);
    EXPECT_NE(log.text().find("4097 x 4097"), std::string::npos);
    EXPECT_EQ(fs::file_size(userCache("set")), 7u * 33 * 33);
}

TEST_F(TerrainLoad, EditorPassesRebuildEverythingAndDropTheCache)
{
    PhysicEngine* engine = physics();
    const int others = groundModels(engine); // grounds of terrains other tests keep alive
    RefPtr<Terrain> t = smallTerrain(65);
    ASSERT_TRUE(load(*t, "set"));
    ASSERT_TRUE(fs::exists(userCache("set")));
    const RefPtr<TerrainPhysicModel> ground(t->getGroundModel());
    const std::vector<unsigned char> normalsBefore = texels(*t->getNormalMap());

    // A contour of another mountain.
    TerrainStruct other = cheapSet();
    other.fractal.offset = 0.7;
    other.fractal.gain = 3.0;
    other.fractal.H = 0.5;
    status.events.clear();
    testing::internal::CaptureStdout();
    t->regenerateContour(other);
    testing::internal::GetCapturedStdout();
    // The contour pass reports up to 100, then the surface database is rebuilt (it reports 100).
    ASSERT_GE(status.events.size(), 3u);
    EXPECT_EQ(status.events.front(), "text:Generating mountain pass #1: contour");
    EXPECT_EQ(std::vector<std::string>(status.events.end() - 2, status.events.end()),
              (std::vector<std::string>{"progress:100", "progress:100"}));

    EXPECT_FALSE(fs::exists(userCache("set")));
    EXPECT_EQ(groundModels(engine), others + 1);
    EXPECT_NE(t->getGroundModel(), ground.get());
    EXPECT_NE(texels(*t->getNormalMap()), normalsBefore);
    // The physics ground is the new field: a ray down meets it at the new height.
    float h = 0.0f;
    ASSERT_TRUE(t->getHeight(10.0f, 10.0f, h));
    // From just above the new height: a ground other tests keep alive may stand higher here.
    const float ray[6] = {0.0f, -1.0f, 0.0f, 10.0f, h + 100.0f, 10.0f};
    Point3D hit;
    ASSERT_TRUE(t->pickRay(ray, hit));
    EXPECT_NEAR(hit.y, h, 0.05f);

    // The other passes rebuild too (and find no cache left to delete).
    testing::internal::CaptureStdout();
    t->regenerateFiltering(other);
    t->regenerateErosion(other);
    DetailNoiseStruct noise;
    noise.posx = 32.0f;
    noise.posy = 32.0f;
    noise.amplitude = 5.0f;
    t->regenerate(noise);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(groundModels(engine), others + 1);
}

TEST_F(TerrainLoad, InitCopiesTheVideoOptionsAndRegistersTuningOnce)
{
    auto count = [](const std::string& group, const std::string& name) {
        int n = 0;
        auto it = Tweaker::instance()->groups().find(group);
        if (it != Tweaker::instance()->groups().end())
            for (const auto& tw : it->second)
                if (tw->getName() == name && tw->owner())
                    ++n;
        return n;
    };
    // Entries of terrains other tests of this program keep alive.
    const int others1 = count("General", "tquery 1");
    const int others2 = count("General", "tquery 2");
    const int othersTrails = count("Aterrain", "Trails");
    setupdata& setup = theSetupData();
    const setupdata saved = setup;
    setup.trailsEnabled = false;
    setup.iceEnabled = true;
    setup.shadowsEnabled = false;
    RefPtr<Terrain> t(new Terrain);
    testing::internal::CaptureStdout();
    t->Init("terrain", 0.0f, 0.0f, 0.0f);
    const HeightField* first = t->getHeightField();
    t->Init("terrain", 0.0f, 0.0f, 0.0f); // a second Init replaces the field
    testing::internal::GetCapturedStdout();
    setup = saved;
    ASSERT_NE(t->getHeightField(), nullptr);
    EXPECT_NE(t->getHeightField(), first);
    EXPECT_EQ(t->getHeightField()->getWidth(), 2049u);
    EXPECT_EQ(t->getHeightField()->getCellSize(), 4.0f);
    const TerrainSwitches& s = terrainSwitches();
    EXPECT_FALSE(s.trails);
    EXPECT_TRUE(s.ice);
    EXPECT_FALSE(s.shadows);
    EXPECT_EQ(t->getBaseEffect()->GetName(), "TerrainBase");
    EXPECT_EQ(t->getIceEffect()->GetName(), "Ice");
    EXPECT_EQ(t->getPowderEffect()->GetName(), "PowderEffect");
    ASSERT_NE(t->getGrainTexture(), nullptr);
    EXPECT_EQ(t->getGrainTexture()->GetWrapMode(), 0); // repeat
    RGBA_float ambient;
    ASSERT_TRUE(t->getBaseEffect()->GetParams().Get(29, ambient));
    const Point3D day = Enviro::instance()->getDaylightColor();
    EXPECT_FLOAT_EQ(ambient.r, day.x);
    EXPECT_FLOAT_EQ(ambient.a, 1.0f);

    EXPECT_EQ(count("General", "tquery 1"), others1 + 1);
    EXPECT_EQ(count("General", "tquery 2"), others2 + 1);
    EXPECT_EQ(count("Aterrain", "Trails"), othersTrails + 3);
    t = nullptr;
    EXPECT_EQ(count("General", "tquery 1"), others1);
    EXPECT_EQ(count("Aterrain", "Trails"), othersTrails);
}

TEST_F(TerrainLoad, RampsFollowTheTimeOfDay)
{
    RefPtr<Terrain> t(new Terrain);
    t->onEnviroChange(Enviro::Time); // before Init: nothing to refill, no harm
    testing::internal::CaptureStdout();
    t->Init("terrain", 0.0f, 0.0f, 0.0f);
    testing::internal::GetCapturedStdout();
    float light[9], rock[9];
    Enviro::instance()->getLightColors(light);
    Enviro::instance()->getTerrainColors(rock);

    const std::vector<float> bands = readRamp(t->getCelGradientTexture(2));
    EXPECT_NEAR(bands[4 * 0], light[6], 0.01f);      // texel 0: the third light colour
    EXPECT_NEAR(bands[4 * 10 + 1], light[4], 0.01f); // texel 10: the second
    EXPECT_NEAR(bands[4 * 31 + 2], light[2], 0.01f); // texel 31: the first
    const std::vector<float> shade = readRamp(t->getCelGradientTexture(3));
    EXPECT_NEAR(shade[4 * 15], rock[0], 0.01f); // 31 x 0.5 > 15: the rock colour, half alpha
    EXPECT_NEAR(shade[4 * 15 + 3], 0.5f, 0.01f);
    EXPECT_NEAR(shade[4 * 16], 1.0f, 0.01f); // then white, no alpha
    EXPECT_NEAR(shade[4 * 16 + 3], 0.0f, 0.01f);
    const std::vector<float> cel = readRamp(t->getCelGradientTexture(1));
    EXPECT_NEAR(cel[4 * 25], rock[0], 0.01f);
    EXPECT_NEAR(cel[4 * 0], std::max(rock[6] - 0.1f, 0.0f), 0.01f);

    // Spoil all three, then notify: 3 (snowfall) leaves them, 1 (time of day) and 7 refill them.
    const float black[32 * 4] = {};
    for (int i = 1; i <= 3; ++i) {
        glBindTexture(GL_TEXTURE_1D, t->getCelGradientTexture(i));
        glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 32, GL_RGBA, GL_FLOAT, black);
    }
    glBindTexture(GL_TEXTURE_1D, 0);
    t->onEnviroChange(Enviro::Snowfall);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(readRamp(t->getCelGradientTexture(i))[4 * 31], 0.0f) << i;
    t->onEnviroChange(Enviro::Time);
    EXPECT_EQ(readRamp(t->getCelGradientTexture(1)), cel);
    EXPECT_EQ(readRamp(t->getCelGradientTexture(2)), bands);
    EXPECT_EQ(readRamp(t->getCelGradientTexture(3)), shade);
    for (int i = 1; i <= 3; ++i) {
        glBindTexture(GL_TEXTURE_1D, t->getCelGradientTexture(i));
        glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 32, GL_RGBA, GL_FLOAT, black);
    }
    t->onEnviroChange(Enviro::Lighting);
    EXPECT_EQ(readRamp(t->getCelGradientTexture(2)), bands);
}

TEST_F(TerrainLoad, MapsHoldNormalsAndHorizon)
{
    // A plane rising toward +x with one rock vertex, read from a cache.
    HeightField source(17, 17);
    shape(source, [](unsigned c, unsigned) { return 4.0f * float(c); });
    source.setSurfaceType(5, 6, 1);
    const std::size_t v = source.index(5, 6);
    source.horizonBytes()[2 * v] = 40;
    source.horizonBytes()[2 * v + 1] = 200;
    ASSERT_TRUE(qb::terrain::writeHeightFieldCache(source, mediaCache("plane")));
    RefPtr<Terrain> t = smallTerrain(17);
    ASSERT_TRUE(load(*t, "plane"));

    const std::vector<unsigned char> n = texels(*t->getNormalMap());
    ASSERT_EQ(n.size(), 16u * 16u * 3u);
    const unsigned char* texel = &n[(6 * 16 + 5) * 3];
    // Slope 1: normal (-0.707, 0.707, 0) -> colour n * 0.5 + 0.5.
    EXPECT_NEAR(texel[0], 255 * (0.5 - 0.3536), 2);
    EXPECT_NEAR(texel[1], 255 * (0.5 + 0.3536), 2);
    EXPECT_NEAR(texel[2], 128, 1);
    const std::vector<unsigned char> h = texels(*t->getHorizonMap());
    const unsigned char* hz = &h[(6 * 16 + 5) * 3];
    EXPECT_EQ(hz[0], 40);
    EXPECT_EQ(hz[1], 200);
    EXPECT_NEAR(hz[2], 255 * (1.0 - 1.0 / 25.0), 1); // a lone rock vertex: share 1/25
    EXPECT_EQ(h[(0 * 16 + 0) * 3 + 2], 255);         // snow
    EXPECT_EQ(t->getNormalMap()->GetMinFilter(), 1);
    EXPECT_EQ(t->getNormalMap()->GetWrapMode(), 1);

    // The surface map of each sun side holds, texel for texel, the normal's x and z, the horizon
    // towards that side and the rock factor, as the two maps above do.
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "sun on the -x side" : "sun on the +x side");
        ASSERT_NE(t->getSurfaceMap(side), nullptr);
        const std::vector<unsigned char> s = texels(*t->getSurfaceMap(side), GL_RGBA, 4);
        ASSERT_EQ(s.size(), 16u * 16u * 4u);
        int differing = 0;
        for (std::size_t i = 0; i < 16u * 16u; ++i) {
            const unsigned char expected[4] = {n[3 * i], n[3 * i + 2], h[3 * i + side], h[3 * i + 2]};
            differing += std::equal(expected, expected + 4, &s[4 * i]) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(s[(6 * 16 + 5) * 4 + 2], side == 0 ? 40 : 200);
        EXPECT_EQ(t->getSurfaceMap(side)->GetMinFilter(), 1);
        EXPECT_EQ(t->getSurfaceMap(side)->GetWrapMode(), 1);
    }
}
