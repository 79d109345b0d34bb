// The terrain-set editor's passes on a real terrain: "Global B." reports every generation step to
// the progress sink in order and ends at 100 %, writing no file; its field then writes as the full
// height-field cache, and the field's stamp tells a changed field from the same one; the changed
// detail noises stamped as one list give the same field as stamping them one by one; after each
// of the editor's rebuilds the surface database and the physics ground are those of the new field.
#include "../terrain/TerrainTestSupport.h"

#include "editor/EditorTerrain.h"
#include "terrain/SurfaceDB.h"

#include "support/RecordingStatusCallback.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

using namespace terraintest;
namespace fs = std::filesystem;

namespace {

struct EditorTerrainRebuild : TerrainGLTest {
    qbtest::TempDir media, user;

    RefPtr<Terrain> terrain(unsigned size)
    {
        RefPtr<Terrain> t(new Terrain);
        testing::internal::CaptureStdout();
        t->Init("terrain", 0.0f, 0.0f, 0.0f);
        testing::internal::GetCapturedStdout();
        if (size != Terrain::kFieldSize)
            t->createHeightField(size, size);
        t->setCacheFolders(media.path() + "/", user.path() + "/");
        return t;
    }
};

std::uint64_t fieldHash(const HeightField& f)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned row = 0; row < f.getHeight(); ++row)
        for (unsigned col = 0; col < f.getWidth(); ++col) {
            float v = f.getHeightAt(col, row);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    return h;
}

TEST_F(EditorTerrainRebuild, GlobalBuildReportsTheGenerationStepsInOrderAndItsFieldWritesAsTheWholeCache)
{
    RefPtr<Terrain> t = terrain(Terrain::kFieldSize);
    qbtest::RecordingStatusCallback progress;
    TerrainStruct set;
    set.setName("test7");
    setDefaultMountain(set);
    const std::string path = media.path() + "/cache/test7.hf";
    fs::create_directories(media.path() + "/cache");
    std::unique_ptr<TerrainRebuilds> rebuilds = makeTerrainRebuilds(*t, &progress);
    const std::uint64_t before = rebuilds->fieldStamp();
    testing::internal::CaptureStdout();
    rebuilds->generate(set);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(path)) << "the rebuild writes no file";
    const std::uint64_t generated = rebuilds->fieldStamp();
    EXPECT_NE(generated, before);
    EXPECT_EQ(makeTerrainRebuilds(*t, nullptr)->fieldStamp(), generated) << "the same field, the same stamp";
    ASSERT_TRUE(rebuilds->writeCache(path));
    EXPECT_EQ(fs::file_size(path), 29388807u);
    EXPECT_EQ(t->getStatusCallback(), nullptr); // the terrain's own sink is back

    ASSERT_GE(progress.texts.size(), 3u);
    EXPECT_EQ(progress.texts[0], "Generate");
    // The generator's passes in the order they run (their numbers are the generator's own).
    std::vector<std::string> passes;
    for (const std::string& text : progress.texts)
        if (text.rfind("Generating mountain pass", 0) == 0)
            passes.push_back(text);
    EXPECT_EQ(passes, (std::vector<std::string>{
                          "Generating mountain pass #1: contour", "Generating mountain pass #3: erosion",
                          "Generating mountain pass #2: detail", "Generating mountain pass #4: filtering"}));
    ASSERT_FALSE(progress.progress.empty());
    EXPECT_EQ(progress.progress.back(), 100);
    for (int p : progress.progress) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
}

TEST_F(EditorTerrainRebuild, NoisesStampedAsOneListGiveTheFieldOfStampingThemOneByOne)
{
    RefPtr<Terrain> listed = terrain(65), single = terrain(65);
    std::vector<DetailNoiseStruct> noises(3);
    for (std::size_t i = 0; i < noises.size(); ++i) {
        noises[i].posx = 20.0f + 10.0f * static_cast<float>(i);
        noises[i].posz = 30.0f;
        noises[i].bottom_radius = 60.0f;
        noises[i].top_radius = 20.0f;
        noises[i].amplitude = 4.0f;
    }
    testing::internal::CaptureStdout();
    const std::uint64_t flat = fieldHash(*listed->getHeightField());
    makeTerrainRebuilds(*listed, nullptr)->regenerateNoises(noises);
    for (const DetailNoiseStruct& n : noises)
        single->regenerate(n);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(fieldHash(*listed->getHeightField()), flat);
    EXPECT_EQ(fieldHash(*listed->getHeightField()), fieldHash(*single->getHeightField()));
}

// The game's field size: the surface database's placement spots (a noise picks a few hundred,
// 400 vertices and more from the border) are kept on level ground only. The passes run in turn on
// one terrain, each turning flat ground steep or steep ground flat, so each moves the ground at
// the probes.
TEST_F(EditorTerrainRebuild, EveryRebuildLeavesTheSurfaceDatabaseAndThePhysicsGroundOnTheNewField)
{
    TerrainStruct flat;
    flat.erosion.enabled = false;
    flat.filter.enabled = false;
    flat.detail_noises.clear();
    TerrainStruct steep = flat;
    flat.fractal.height_scale *= 0.001f;
    steep.fractal.offset = 0.7;
    steep.fractal.gain = 3.0;
    steep.fractal.H = 0.5;
    DetailNoiseStruct noise;
    noise.posx = 0.0f;
    noise.posz = 0.0f;
    noise.bottom_radius = 1200.0f;
    noise.top_radius = 400.0f;
    noise.amplitude = 4000.0f;
    fs::create_directories(media.path() + "/cache");

    struct Case {
        const char* pass;
        std::function<void(TerrainRebuilds&)> run;
    };
    const std::vector<Case> cases = {
        {"Global B. (steep)", [&](TerrainRebuilds& r) { r.generate(steep); }},
        {"Contour B. (flat)", [&](TerrainRebuilds& r) { r.regenerateContour(flat); }},
        {"BDetailNoise (bumps)", [&](TerrainRebuilds& r) { r.regenerateNoises({noise}); }},
    };
    const float probes[][2] = {{0.0f, 0.0f}, {-300.0f, 250.0f}, {420.0f, -380.0f}, {-1500.0f, -1700.0f}};
    physics(); // the hub's engine takes the ground
    RefPtr<Terrain> t = terrain(Terrain::kFieldSize);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(t->load("rebuilt", flat));
    testing::internal::GetCapturedStdout();
    const SurfaceDB* db = t->getSurfaceDB();
    const auto flags = [](const SurfaceDB& d) {
        return std::vector<std::uint16_t>(d.flags(), d.flags() + std::size_t(d.width()) * d.height());
    };
    // A field whose normals are all steep has no placement spot: the database holds it before
    // each pass, so a pass that leaves the database alone leaves it without any.
    HeightField steepField(Terrain::kFieldSize, Terrain::kFieldSize);
    for (std::size_t i = 0; i < std::size_t(Terrain::kFieldSize) * Terrain::kFieldSize; ++i)
        steepField.normals()[i] = Point3D(0.6f, 0.8f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        t->getSurfaceDB()->build(steepField, nullptr);
        const std::vector<std::uint16_t> flagsBefore = flags(*db);
        std::vector<float> before;
        for (const auto& p : probes) {
            float h = 0.0f;
            t->getHeight(p[0], p[1], h);
            before.push_back(h);
        }

        testing::internal::CaptureStdout();
        c.run(*makeTerrainRebuilds(*t, nullptr));
        testing::internal::GetCapturedStdout();

        RefPtr<SurfaceDB> fresh(new SurfaceDB);
        fresh->build(*t->getHeightField(), nullptr);
        const std::vector<std::uint16_t> expected = flags(*fresh);
        ASSERT_NE(expected, flagsBefore) << "the new field must have placement spots for this check to mean anything";
        EXPECT_TRUE(flags(*db) == expected) << "the surface database still describes the old field";

        float moved = 0.0f;
        for (std::size_t i = 0; i < std::size(probes); ++i) {
            const float x = probes[i][0], z = probes[i][1];
            float h = 0.0f;
            ASSERT_TRUE(t->getHeight(x, z, h));
            moved = std::max(moved, std::fabs(h - before[i]));
            const float ray[6] = {0.0f, -1.0f, 0.0f, x, 20000.0f, z};
            Point3D hit;
            ASSERT_TRUE(t->pickRay(ray, hit)) << x << ", " << z;
            EXPECT_NEAR(hit.y, h, 0.1f) << "the physics ground at " << x << ", " << z;
        }
        EXPECT_GT(moved, 1.0f) << "the pass must move the ground at a probe";
        EXPECT_EQ(groundModels(physics()), 1);
    }
}

} // namespace
