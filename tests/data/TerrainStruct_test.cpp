/*
 * Tests the terrain set record, its file reader and writer, and the detail-noise library file. A
 * typical case writes a set built by unusualTerrain(), may damage the bytes, reads them back and
 * compares with expectSameTerrain(). A refused file must leave the target record as it was, so
 * failing reads go into a record of known content that is then compared with a fresh one. The
 * writer accepts values the reader refuses, and the range tests depend on that. Tests that change
 * process-wide state, such as the data directory or the file-size limit, put it back themselves.
 */
#include "data/TerrainStruct.h"
#include "services/DataDirectory.h"

#include "DataFileFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace {

// Walks a table of pointers to float members, so one loop covers them and a new archived float
// needs just one more entry. The comparison is exact, since a binary round trip must not round; a
// NaN would fail here even if both sides held it. apply_pending is checked separately.
void expectSameNoise(const DetailNoiseStruct& a, const DetailNoiseStruct& b)
{
    const float DetailNoiseStruct::*members[] = {&DetailNoiseStruct::detail_noise_id,
                                                 &DetailNoiseStruct::posx,
                                                 &DetailNoiseStruct::posy,
                                                 &DetailNoiseStruct::posz,
                                                 &DetailNoiseStruct::octaves,
                                                 &DetailNoiseStruct::amplitude,
                                                 &DetailNoiseStruct::persistance,
                                                 &DetailNoiseStruct::basefrequ,
                                                 &DetailNoiseStruct::offsetx,
                                                 &DetailNoiseStruct::offsety,
                                                 &DetailNoiseStruct::bottom_radius,
                                                 &DetailNoiseStruct::top_radius,
                                                 &DetailNoiseStruct::scale,
                                                 &DetailNoiseStruct::fractype,
                                                 &DetailNoiseStruct::H,
                                                 &DetailNoiseStruct::lacunarity,
                                                 &DetailNoiseStruct::foctaves,
                                                 &DetailNoiseStruct::offset,
                                                 &DetailNoiseStruct::threshold,
                                                 &DetailNoiseStruct::gain,
                                                 &DetailNoiseStruct::fscale,
                                                 &DetailNoiseStruct::smooth};
    for (auto m : members)
        EXPECT_EQ(a.*m, b.*m);
}

// Leaves out edit_noise, which does not survive a round trip, so two records may pass here and
// still differ in that member.
void expectSameTerrain(const TerrainStruct& a, const TerrainStruct& b)
{
    EXPECT_EQ(a.terrain_identifier, b.terrain_identifier);
    EXPECT_EQ(a.terrain_name, b.terrain_name);
    EXPECT_EQ(a.filter.filter_size, b.filter.filter_size);
    EXPECT_EQ(a.filter.offset_x, b.filter.offset_x);
    EXPECT_EQ(a.filter.offset_y, b.filter.offset_y);
    EXPECT_EQ(a.filter.radius, b.filter.radius);
    EXPECT_EQ(a.filter.enabled, b.filter.enabled);
    EXPECT_EQ(a.erosion.sediment_saturation, b.erosion.sediment_saturation);
    EXPECT_EQ(a.erosion.soil_transport, b.erosion.soil_transport);
    EXPECT_EQ(a.erosion.erosion_path_length, b.erosion.erosion_path_length);
    EXPECT_EQ(a.erosion.num_passes, b.erosion.num_passes);
    EXPECT_EQ(a.erosion.enabled, b.erosion.enabled);
    EXPECT_EQ(a.mesh.octaves, b.mesh.octaves);
    EXPECT_EQ(a.mesh.amplitude, b.mesh.amplitude);
    EXPECT_EQ(a.mesh.persistance, b.mesh.persistance);
    EXPECT_EQ(a.mesh.basefrequ, b.mesh.basefrequ);
    EXPECT_EQ(a.mesh.snow, b.mesh.snow);
    EXPECT_EQ(a.mesh.ice, b.mesh.ice);
    EXPECT_EQ(a.mesh.rock, b.mesh.rock);
    const FractalStruct& f = a.fractal;
    const FractalStruct& g = b.fractal;
    EXPECT_EQ(f.fractype, g.fractype);
    EXPECT_EQ(f.H, g.H);
    EXPECT_EQ(f.lacunarity, g.lacunarity);
    EXPECT_EQ(f.octaves, g.octaves);
    EXPECT_EQ(f.offset, g.offset);
    EXPECT_EQ(f.threshold, g.threshold);
    EXPECT_EQ(f.gain, g.gain);
    EXPECT_EQ(f.fractal_scale, g.fractal_scale);
    EXPECT_EQ(f.enabled, g.enabled);
    EXPECT_EQ(f.terrain_scale, g.terrain_scale);
    EXPECT_EQ(f.height_scale, g.height_scale);
    EXPECT_EQ(f.offset_x, g.offset_x);
    EXPECT_EQ(f.offset_y, g.offset_y);
    EXPECT_EQ(f.offset_z, g.offset_z);
    EXPECT_EQ(f.heightfield_fade_start, g.heightfield_fade_start);
    EXPECT_EQ(f.heightfield_fade_end, g.heightfield_fade_end);
    EXPECT_EQ(f.heightfield_raise_start, g.heightfield_raise_start);
    EXPECT_EQ(f.heightfield_raise_end, g.heightfield_raise_end);
    EXPECT_EQ(f.heightfield_raise_factor, g.heightfield_raise_factor);
    // A size mismatch returns from this helper before the loop can index past the end of b. The
    // calling test carries on, because ASSERT leaves just the function it stands in.
    ASSERT_EQ(a.detail_noises.size(), b.detail_noises.size());
    for (std::size_t i = 0; i < a.detail_noises.size(); ++i)
        expectSameNoise(a.detail_noises[i], b.detail_noises[i]);
}

// A terrain set whose every archived member differs from its default.
TerrainStruct unusualTerrain(int noises = 2)
{
    TerrainStruct t;
    t.terrain_identifier = 42;
    t.terrain_name = "Ridge";
    // The values are positional: filter_size, offset_x, offset_y, radius, enabled. The three
    // floats are searched for as one byte run in the switch test below, so changing them here
    // means changing them there too.
    t.filter = {3, 1.5f, -2.5f, 7.25f, false};
    t.erosion = {1.25f, 3.5f, 77, 4, false};
    // Seven different numbers, so two mesh members swapped between writer and reader show up as a
    // mismatch.
    t.mesh = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f};
    FractalStruct& f = t.fractal;
    f.fractype = 2;
    f.H = 0.123;
    f.lacunarity = 1.5;
    f.octaves = 6.5;
    f.offset = 0.75;
    f.threshold = 0.5;
    f.gain = 3.25;
    f.fractal_scale = 9.0;
    // The switches default to true, so false is the value that proves they are really stored.
    f.enabled = false;
    f.terrain_scale = 11.5f;
    f.height_scale = 12.5f;
    f.offset_x = -13.5f;
    f.offset_y = -14.5f;
    f.offset_z = -15.5f;
    f.heightfield_fade_start = 0.25f;
    f.heightfield_fade_end = 5.5f;
    f.heightfield_raise_start = 2.5f;
    f.heightfield_raise_end = 3.5f;
    f.heightfield_raise_factor = 1.75f;
    for (int i = 0; i < noises; ++i) {
        DetailNoiseStruct n;
        // posx tells the noises apart by index: 1000, 1001, 1002 for three of them. A reader that
        // changed their order would fail the comparison.
        n.posx = 1000.0f + i;
        // Noise 0 gets 0 smoothing passes and noise 1 gets 0.5, which stays inside the range the
        // reader accepts.
        n.smooth = 0.5f * i;
        n.gain = -1.0f;
        t.addDetailNoise(n);
    }
    return t;
}

struct TerrainFileTest : ::testing::Test {
    qbtest::TempDir dir;
    // Built from dir, so it has to be declared after it; members are initialised in declaration
    // order.
    std::string path = dir.file("Ridge.qbt");
};

} // namespace

TEST_F(TerrainFileTest, DefaultSetRoundTripsWithoutEditNoise)
{
    TerrainStruct written;
    // Changed before the write on purpose: the read record must still hold its constructed 101.1,
    // which shows that the edited noise does not travel through the file.
    written.edit_noise.posx = -5.0f;
    ASSERT_TRUE(writeTerrainFile(path, written));

    TerrainStruct read;
    ASSERT_TRUE(readTerrainFile(path, read));
    EXPECT_EQ(read.terrain_name, "TUVALU");
    EXPECT_EQ(read.terrain_identifier, 0);
    EXPECT_TRUE(read.detail_noises.empty());
    expectSameTerrain(read, TerrainStruct());
    EXPECT_FLOAT_EQ(read.edit_noise.posx, 101.1f);
}

TEST_F(TerrainFileTest, EveryArchivedMemberSurvives)
{
    // Three noises, so the loop in the comparison sees a first, a middle and a last element.
    const TerrainStruct written = unusualTerrain(3);
    ASSERT_TRUE(writeTerrainFile(path, written));
    TerrainStruct read;
    ASSERT_TRUE(readTerrainFile(path, read));
    expectSameTerrain(read, written);
    // A noise read back still has to be stamped onto the height field.
    for (const DetailNoiseStruct& n : read.detail_noises)
        EXPECT_EQ(n.apply_pending, 1);
}

TEST_F(TerrainFileTest, FractalScalesPrecedeOffsetsInFile)
{
    TerrainStruct t;
    t.fractal.terrain_scale = 1234.5f;
    t.fractal.offset_x = 5678.25f;
    ASSERT_TRUE(writeTerrainFile(path, t));
    const std::string bytes = qbtest::readFile(path);
    // Looks for the raw four bytes of a float as this machine stores them. Both values are exact
    // in binary and unusual enough not to turn up among the defaults, so the two positions give
    // the order in the file without a fixed offset.
    auto find = [&](float v) { return bytes.find(std::string(reinterpret_cast<const char*>(&v), 4)); };
    ASSERT_NE(find(1234.5f), std::string::npos);
    ASSERT_NE(find(5678.25f), std::string::npos);
    EXPECT_LT(find(1234.5f), find(5678.25f));
}

TEST_F(TerrainFileTest, MissingFileLeavesRecordUntouched)
{
    TerrainStruct t = unusualTerrain(1);
    // A record filled with non-default values is used, because a reader that reset its target
    // before opening the file would go unnoticed with an empty one.
    EXPECT_FALSE(readTerrainFile(dir.file("nothing.qbt"), t));
    expectSameTerrain(t, unusualTerrain(1));
}

TEST_F(TerrainFileTest, DamagedFilesAreRefusedAndRecordKept)
{
    ASSERT_TRUE(writeTerrainFile(path, unusualTerrain(2)));
    const std::string good = qbtest::readFile(path);
    ASSERT_TRUE(writeTerrainFile(path, unusualTerrain(3)));
    const std::string three = qbtest::readFile(path);
    // Everything before the noise count is the same in both files.
    const std::size_t countAt = datatest::firstDifference(good, three);
    // The files hold 2 and 3 noises, so the first differing byte marks the start of the count, and
    // the patches below write a 64-bit count at that offset.
    ASSERT_NE(countAt, std::string::npos);
    // Offset of the length stored in front of the name, found through the text so that the test
    // does not depend on the header's size.
    const std::size_t nameAt = datatest::lengthFieldOf(good, "Ridge");
    ASSERT_NE(nameAt, std::string::npos);

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badHeader = good;
    badHeader[5] = 'X';
    // The cases cover missing data, a wrong header and lengths that lie. The count of 50 matters
    // beside the huge one: it looks plausible, but data for two noises follows, so the reader must
    // notice that the file cannot hold it. The last case is a text archive given to a binary
    // reader.
    const Case cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 40)},
        {"cut in the last noise", good.substr(0, good.size() - 3)},
        {"wrong signature", badHeader},
        {"huge noise count", datatest::patch64(good, countAt, 0xffffffffffULL)},
        {"count beyond data", datatest::patch64(good, countAt, 50)},
        {"huge name length", datatest::patch64(good, nameAt, 0x7fffffffULL)},
        {"text", "22 serialization::archive 18 0 0 0 TUVALU"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(qbtest::writeFile(path, c.bytes));
        // Starts with one noise while the damaged file held two, so a half-finished read that
        // replaced the list would be seen.
        TerrainStruct t = unusualTerrain(1);
        EXPECT_FALSE(readTerrainFile(path, t)) << c.what;
        expectSameTerrain(t, unusualTerrain(1));
    }
}

TEST_F(TerrainFileTest, EveryTruncationAndByteFlipIsHandled)
{
    ASSERT_TRUE(writeTerrainFile(path, unusualTerrain(1)));
    const std::string good = qbtest::readFile(path);
    // Cuts at each length below 64 bytes, where the header lies, then at every fifth, which keeps
    // the number of file writes down. The full length is not reached, so a refusal is the right
    // answer for each cut.
    for (std::size_t len = 0; len < good.size(); len += len < 64 ? 1 : 5) {
        ASSERT_TRUE(qbtest::writeFile(path, good.substr(0, len)));
        TerrainStruct t;
        EXPECT_FALSE(readTerrainFile(path, t)) << "length " << len;
        expectSameTerrain(t, TerrainStruct());
    }
    // A flipped byte may land in a value (and load) or in structure (and be refused); either
    // way the reader returns.
    for (std::size_t i = 0; i < good.size(); i += 3) {
        std::string bytes = good;
        // XOR with a nonzero value changes the byte whatever it held: 0x00 becomes 0xa5 and 0xa5
        // becomes 0x00.
        bytes[i] = static_cast<char>(bytes[i] ^ 0xa5);
        ASSERT_TRUE(qbtest::writeFile(path, bytes));
        TerrainStruct t;
        // The result is ignored because both answers are allowed; the test is that the call comes
        // back.
        readTerrainFile(path, t);
    }
}

TEST_F(TerrainFileTest, OversizedAndOverfullFilesAreRefused)
{
    // 1,048,577 bytes, one more than 1 MiB.
    ASSERT_TRUE(qbtest::writeFile(path, std::string((1u << 20) + 1, '\0')));
    TerrainStruct t;
    EXPECT_FALSE(readTerrainFile(path, t));

    TerrainStruct full;
    // One noise above the limit. The write is asserted to succeed, so the refusal has to come from
    // the reader, and t must not keep a partly filled list.
    full.detail_noises.resize(kMaxDetailNoises + 1);
    ASSERT_TRUE(writeTerrainFile(path, full));
    EXPECT_FALSE(readTerrainFile(path, t));
    EXPECT_TRUE(t.detail_noises.empty());
}

TEST_F(TerrainFileTest, ValuesOutOfTheGeneratorsRangeAreRefusedWithTheFileNamed)
{
    using Change = std::function<void(TerrainStruct&)>;
    // Each entry breaks one value of a good set. The text in what is also the wording expected in
    // the log, so renaming a message in the reader means changing it here. Entries with the same
    // text test different sizes: for passes, a huge number, the first value above the limit, and
    // 100.
    const struct {
        const char* what;
        Change change;
    } refused[] = {
        {"erosion passes", [](TerrainStruct& t) { t.erosion.num_passes = 1 << 30; }},
        {"erosion passes", [](TerrainStruct& t) { t.erosion.num_passes = kMaxErosionPasses + 1; }},
        {"erosion path length", [](TerrainStruct& t) { t.erosion.erosion_path_length = 2147483647; }},
        // Accepted once: together they held a first start without a cache for three minutes.
        {"erosion passes", [](TerrainStruct& t) { t.erosion.num_passes = 100; }},
        {"erosion path length", [](TerrainStruct& t) { t.erosion.erosion_path_length = 10000; }},
        {"erosion sediment saturation", [](TerrainStruct& t) { t.erosion.sediment_saturation = NAN; }},
        {"fractal value", [](TerrainStruct& t) { t.fractal.H = INFINITY; }},
        {"fractal value", [](TerrainStruct& t) { t.fractal.height_scale = -INFINITY; }},
        {"mesh value", [](TerrainStruct& t) { t.mesh.rock = NAN; }},
        {"filter radius", [](TerrainStruct& t) { t.filter.radius = NAN; }},
        {"detail noise value", [](TerrainStruct& t) { t.detail_noises[1].posx = NAN; }},
        {"detail noise smoothing passes", [](TerrainStruct& t) { t.detail_noises[0].smooth = 1e30f; }},
        {"detail noise smoothing passes", [](TerrainStruct& t) { t.detail_noises[0].smooth = INFINITY; }},
    };
    for (const auto& c : refused) {
        // Two noises are needed, since one of the changes reaches into detail_noises[1].
        TerrainStruct bad = unusualTerrain(2);
        c.change(bad);
        // NaN, infinity and oversized counts go through the writer unchecked, which is what lets
        // this test make such files at all.
        ASSERT_TRUE(writeTerrainFile(path, bad));
        TerrainStruct t = unusualTerrain(1);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(readTerrainFile(path, t)) << c.what;
        const std::string log = ::testing::internal::GetCapturedStderr();
        // The log must carry both the path and the reason, so that someone with several sets can
        // tell which file to mend.
        EXPECT_NE(log.find("Cannot read data file " + path + ": " + c.what), std::string::npos) << log;
        expectSameTerrain(t, unusualTerrain(1));
    }
    // A switch holds one byte, 0 or 1; any other byte marks the set damaged.
    {
        ASSERT_TRUE(writeTerrainFile(path, unusualTerrain(2)));
        std::string bytes = qbtest::readFile(path);
        const float filter[] = {1.5f, -2.5f, 7.25f}; // offsets and radius, then the filter switch
        // The three floats lie next to each other in the file, so a search for their 12 bytes
        // finds the filter block, and the switch is the byte right after it.
        const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(filter), sizeof filter));
        ASSERT_NE(at, std::string::npos);
        // Confirms the layout before the patch: unusualTerrain() turns the filter off, so this
        // byte must be 0. If the format moved, the test would stop here instead of patching some
        // other value.
        ASSERT_EQ(bytes[at + sizeof filter], '\0');
        bytes[at + sizeof filter] = '\x02';
        ASSERT_TRUE(qbtest::writeFile(path, bytes));
        TerrainStruct t = unusualTerrain(1);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(readTerrainFile(path, t));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("a true/false value holds another byte"), std::string::npos) << log;
        expectSameTerrain(t, unusualTerrain(1));
    }
    // Everything the editor lets a designer type within those ranges still loads.
    const Change kept[] = {
        [](TerrainStruct& t) { t.erosion.num_passes = -5; }, // none
        [](TerrainStruct& t) { t.erosion.num_passes = kMaxErosionPasses; },
        [](TerrainStruct& t) { t.erosion.erosion_path_length = kMaxErosionPathLength; },
        [](TerrainStruct& t) { t.detail_noises[0].smooth = kMaxDetailNoiseSmoothPasses; },
        [](TerrainStruct& t) { t.fractal.H = -1e30; },
        [](TerrainStruct& t) { t.filter.filter_size = -7; },
        [](TerrainStruct& t) { t.fractal.fractype = 99; },
    };
    // The full comparison shows that the reader keeps odd values as they are and does not clamp
    // them: -5 passes come back as -5 and a fractal type of 99 as 99. The limits themselves must
    // load too, which makes the checks inclusive.
    for (const Change& change : kept) {
        TerrainStruct good = unusualTerrain(2);
        change(good);
        ASSERT_TRUE(writeTerrainFile(path, good));
        TerrainStruct t;
        ASSERT_TRUE(readTerrainFile(path, t));
        expectSameTerrain(t, good);
    }
}

TEST_F(TerrainFileTest, FailedWriteKeepsPreviousFile)
{
    ASSERT_TRUE(writeTerrainFile(path, unusualTerrain(1)));
    const std::string before = qbtest::readFile(path);

    // Writing into a missing folder fails cleanly.
    EXPECT_FALSE(writeTerrainFile(dir.file("missing/x.qbt"), unusualTerrain(1)));

    // A file-size limit makes the write itself fail half way (works as root too).
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored
    // the write call returns an error, which is the path under test.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and not asserted here, because the limit holds for the whole process:
    // it has to be lifted before the test reads or writes other files or a failure is reported.
    // With 200 noises the set is far larger than 64 bytes.
    const bool wrote = writeTerrainFile(path, unusualTerrain(200));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(wrote);
    // The old bytes must be intact after a write that broke off, so the target cannot be
    // overwritten in place.
    EXPECT_EQ(qbtest::readFile(path), before);
    // The folder should hold Ridge.qbt and nothing else; a second entry would be a leftover of the
    // failed write.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1) << "temporary file left behind";
}

TEST_F(TerrainFileTest, SaveAndLoadGoThroughDataDirectory)
{
    // This fixture does not switch the data directory, so the test does it by hand. The checks up
    // to the restoring call are EXPECTs, which lets a failure still reach it.
    const std::string saved = DataDirectory::getDirectory();
    DataDirectory::setDirectory(dir.path());
    TerrainStruct t = unusualTerrain(1);
    // save() takes the file name from terrain_name, so "Ridge" becomes Ridge.qbt, while load()
    // expects the name with its extension.
    EXPECT_TRUE(t.save());
    EXPECT_TRUE(std::filesystem::exists(dir.file("Ridge.qbt")));
    TerrainStruct read;
    EXPECT_TRUE(read.load("Ridge.qbt"));
    expectSameTerrain(read, t);
    // Names that would leave the folder are refused.
    t.terrain_name = "../Escape";
    EXPECT_FALSE(t.save());
    EXPECT_FALSE(read.load("../Ridge.qbt"));
    DataDirectory::setDirectory(saved);
}

TEST(TerrainStructOps, DetailNoiseIndices)
{
    TerrainStruct t;
    t.addDefaultDetailNoise();
    DetailNoiseStruct n;
    // Stored noises get their position as id: the copy of n lands at index 1 and reads back 1, not
    // 99, while posx is kept.
    n.detail_noise_id = 99.0f;
    n.posx = 7.0f;
    EXPECT_EQ(t.addDetailNoise(n), 1);
    EXPECT_EQ(t.addDefaultDetailNoise(), 2);
    EXPECT_EQ(t.getNumDetailNoises(), 3);
    EXPECT_FLOAT_EQ(t.getDetailNoise(2).detail_noise_id, 2.0f);
    EXPECT_FLOAT_EQ(t.getDetailNoise(1).detail_noise_id, 1.0f);
    EXPECT_FLOAT_EQ(t.getDetailNoise(1).posx, 7.0f);
    EXPECT_FLOAT_EQ(n.detail_noise_id, 99.0f); // the caller's noise is not touched
    // With three noises the last index is 2, so 3 is the first that must throw.
    EXPECT_THROW(t.getDetailNoise(3), std::out_of_range);
    t.clearDetailNoises();
    EXPECT_EQ(t.getNumDetailNoises(), 0);
}

TEST(TerrainStructOps, ConstructorAndDumpLines)
{
    ::testing::internal::CaptureStdout();
    // Constructed while the capture is running, because creating a noise prints the START and END
    // lines expected below.
    DetailNoiseStruct n;
    TerrainStruct t;
    t.dump();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(n.apply_pending, 1);
    // Each entry is a block that must appear unbroken in the output; neighbouring literals without
    // a comma join into one. The order of the blocks is not checked, and of the mesh block just
    // the beginning and the end are compared.
    for (const char* line :
         {"START CREATE NEW DETAIL NOISE STRUCT\nEND CREATE NEW DETAIL NOISE STRUCT\n",
          "TerrainStruct Dump Start\nterrain_identifier 0\nterrain_name TUVALU\n",
          "FilterStruct Dump Start\nenabled 1\nfilter_size 1\noffset_x 0\noffset_y 0\nradius 0\n"
          "FilterStruct Dump End\n",
          "Erosion Struct Dump Start\nenabled 1\nsediment_saturation 2.8\nsoil_transport 5\n"
          "erosion_path_length 100\nnum_passes 10\nErosion Struct Dump End\n",
          "MeshStruct Dump Start\noctaves 0.1\n", "ice 0.1\nrock 0.1\nsnow 0.1\nMeshStruct Dump End\n",
          "FractalStruct Dump Start\nH 0.9\nlacunarity 2.218\noctaves 3.2\noffset 0.3\n"
          "threshold 0.8\ngain 2.1\nscale 1\nterrain scale 1\nheight scale 1\nenabled 1\n"
          "heightfield_fade_start 0.1\nheightfield_fade_end 4\nheightfield_raise_start 2\n"
          "heightfield_raise_end 4\nheightfield_raise_factor 1\nFractalStruct Dump End\n"
          "TerrainStruct Dump End\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

TEST(DetailNoiseLibrary, RoundTripInNameOrder)
{
    qbtest::TempDir dir;
    const std::string path = dir.file("DetailNoiseTypes");
    ObjectStruct lib;
    // Inserted before "Avalanche cone" although it sorts after it, so the file order checked below
    // comes from the names and not from insertion.
    lib.types["Bumps"].posx = 1.0f;
    lib.types["Avalanche cone"].smooth = 9.0f;
    ASSERT_TRUE(writeDetailNoiseTypes(path, lib));
    const std::string bytes = qbtest::readFile(path);
    EXPECT_LT(bytes.find("Avalanche cone"), bytes.find("Bumps"));

    ObjectStruct read;
    ASSERT_TRUE(readDetailNoiseTypes(path, read));
    ASSERT_EQ(read.types.size(), 2u);
    EXPECT_FLOAT_EQ(read.types["Bumps"].posx, 1.0f);
    EXPECT_FLOAT_EQ(read.types["Avalanche cone"].smooth, 9.0f);

    // Nothing, half of the file, and everything but the last byte; the last one catches a reader
    // that does not notice a short final value.
    for (std::size_t len : {std::size_t(0), bytes.size() / 2, bytes.size() - 1}) {
        ASSERT_TRUE(qbtest::writeFile(path, bytes.substr(0, len)));
        ObjectStruct kept;
        // operator[] creates the entry. After a refused read the library must still have this one
        // type.
        kept.types["Keep"];
        EXPECT_FALSE(readDetailNoiseTypes(path, kept));
        EXPECT_EQ(kept.types.size(), 1u);
    }
    // Claims a name of about a million million bytes; the reader has to refuse the length instead
    // of trying to reserve it.
    ASSERT_TRUE(
        qbtest::writeFile(path, datatest::patch64(bytes, datatest::lengthFieldOf(bytes, "Bumps"), 0xffffffffffULL)));
    EXPECT_FALSE(readDetailNoiseTypes(path, read));
    ASSERT_TRUE(qbtest::writeFile(path, std::string((1u << 20) + 1, '\0')));
    EXPECT_FALSE(readDetailNoiseTypes(path, read));
}
