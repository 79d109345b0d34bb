// The terrain-set editor's passes on a real terrain: "Global B." reports every generation step to
// the progress sink in order and ends at 100 %, writing the full height-field cache; the changed
// detail noises stamped as one list give the same field as stamping them one by one.
#include "../terrain/TerrainTestSupport.h"

#include "editor/EditorTerrain.h"

#include "support/RecordingStatusCallback.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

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

TEST_F(EditorTerrainRebuild, GlobalBuildReportsTheGenerationStepsInOrderAndWritesTheWholeCache)
{
    RefPtr<Terrain> t = terrain(Terrain::kFieldSize);
    qbtest::RecordingStatusCallback progress;
    TerrainStruct set;
    set.setName("test7");
    setDefaultMountain(set);
    const std::string path = media.path() + "/cache/test7.hf";
    fs::create_directories(media.path() + "/cache");
    std::unique_ptr<TerrainRebuilds> rebuilds = makeTerrainRebuilds(*t, &progress);
    testing::internal::CaptureStdout();
    const bool written = rebuilds->generateAndSave(path, set);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(written);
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

} // namespace
