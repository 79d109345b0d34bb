// The model configuration file: what each key fills, the limits of the tables and the rejections.
#include "MeshFixtures.h"

#include "platform/MediaManifest.h"
#include "services/ModelConfig.h"

#include <cal3d/cal3d.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace meshtest;

namespace {

// Runs the model configuration loader over small texts and checks the tables it fills, the limits
// it enforces and the messages it prints. load() writes the text as a .cfg file into the scratch
// media folder, runs loadModelConfig on a fresh model and keeps that model and both output streams
// for the test body to inspect. ManifestTest builds on this: it records the media files in a
// manifest, damages one and expects the load to end the process, so those loads run in a
// death-test child. The manifest has to be written after the good files and before the damage.
struct ConfigFileTest : MeshTest {
    // Loads the text into a fresh model; out and err receive what the loader printed.
    bool load(const std::string& text, bool outfit = false, const std::string& name = "t")
    {
        // A new model for each call, so that a test can load several texts in a row without tables
        // left from the previous one.
        model = std::make_unique<Cal3DObject>(name);
        const std::string path = config(name, text);
        // Both streams are needed: the limit and load failures are looked for in stdout, the
        // invalid-syntax messages in stderr.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = model->loadModelConfig(path, outfit);
        // Text still in the stdio buffer has to reach the redirected stream before the capture is
        // read.
        std::fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return ok;
    }
    // Stays alive after load() returns, also after a refused file, until the next load() replaces
    // it.
    std::unique_ptr<Cal3DObject> model;
    std::string out, err;
};

// A plain C string, so a test that appends to it with + has to wrap it in std::string first.
const char* const kSkeleton = "skeleton = t/t.csf\n";

TEST_F(ConfigFileTest, CommentsAndBlankLinesAroundTheSkeleton)
{
    ASSERT_TRUE(load(std::string("# a model\n\n   # indented comment\n\t\n\r\n") + kSkeleton));
    EXPECT_EQ(model->m_ModelScale, 1.0f);
    EXPECT_EQ(model->m_Scale, 1.0f);
    EXPECT_NE(model->GetCoreModel()->getCoreSkeleton(), nullptr);
    EXPECT_EQ(model->GetCoreModel()->getCoreMeshCount(), 0);
    // Without an animation line not even the pose at index 0 is made, so the entry keeps its unset
    // value.
    EXPECT_EQ(model->m_AnimId[0], -1);
    EXPECT_FALSE(model->m_bHWSkinned);
}

// The fixture's second bone lies at (1, 2, 3); with scale 0.5 its core translation must read (0.5,
// 1, 1.5). m_Scale stays 1 because the factor is already in the core data.
TEST_F(ConfigFileTest, ScaleGoesIntoTheCoreModel)
{
    ASSERT_TRUE(load(std::string("scale = 0.5\n") + kSkeleton + materials(1) + "mesh = 0;t/s1.cmf\n"));
    EXPECT_FLOAT_EQ(model->m_ModelScale, 0.5f);
    EXPECT_FLOAT_EQ(model->m_Scale, 1.0f);
    const CalVector& t = model->GetCoreModel()->getCoreSkeleton()->getVectorCoreBone()[1]->getTranslation();
    EXPECT_FLOAT_EQ(t.x, 0.5f);
    EXPECT_FLOAT_EQ(t.y, 1.0f);
    EXPECT_FLOAT_EQ(t.z, 1.5f);
}

// Submesh numbers run on across mesh lines: s4 takes 0 to 3, s2 takes 4 and 5, s3 takes 6 to 8.
// The two lines for set 3 add up, giving it 2 + 3 = 5 submeshes numbered 4 to 8.
TEST_F(ConfigFileTest, MeshSetsNumberTheirSubmeshesInLoadOrder)
{
    ASSERT_TRUE(
        load(std::string(kSkeleton) + materials(4) + "mesh = 0;t/s4.cmf\nmesh = 3;t/s2.cmf\nmesh=3;t/s3.cmf\n"));
    EXPECT_EQ(model->m_SubmeshCount[3], 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(model->m_MatSet_ID[3][k], 4 + k) << k;
    // The entry after the last submesh stays unset, which marks the end of the set's list.
    EXPECT_EQ(model->m_MatSet_ID[3][5], Cal3DObject::kNone);
    EXPECT_EQ(model->m_MatSet_ID[0][3], 3);
    // Material thread of each submesh in running order.
    const int threads[9] = {0, 1, 2, 3, 0, 1, 0, 1, 2};
    // The thread restarts at 0 with each mesh file, while the submesh number does not: submesh 6
    // is the first of s3 and so has thread 0.
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(model->m_SubmeshMatThread[n], threads[n]) << n;
}

TEST_F(ConfigFileTest, OutfitSelectionSkipsUnselectedSetsUncounted)
{
    {
        // The selection is saved under the model's own name, and before the load, because the
        // loader is asked to apply it by the outfit flag alone. Sets 5 and 12 are chosen; set 7 is
        // not.
        ModelConfig mc;
        mc.setMediaDir(media);
        mc.init("outfit");
        mc.setValue(0, 5);
        mc.setValue(1, 12);
        ASSERT_TRUE(mc.saveCache("outfit"));
        ASSERT_TRUE(
            load(std::string(kSkeleton) + materials(3) + "mesh = 7;t/s2.cmf\nmesh = 5;t/s3.cmf\nmesh = 12;t/s1.cmf\n",
                 true, "outfit"));
    }
    EXPECT_EQ(model->m_SubmeshCount[7], 0);
    EXPECT_EQ(model->m_MatSet_ID[7][0], Cal3DObject::kNone);
    // The skipped set 7 comes first in the file yet uses up no numbers: s3 in set 5 gets 0 to 2
    // and s1 in set 12 gets 3. Counting its two submeshes would have shifted both.
    EXPECT_EQ(model->m_MatSet_ID[5][0], 0);
    EXPECT_EQ(model->m_MatSet_ID[12][0], 3);
    EXPECT_EQ(model->GetCoreModel()->getCoreMeshCount(), 2);
}

TEST_F(ConfigFileTest, ClipsFromIndexOneAfterThePose)
{
    ASSERT_TRUE(load(std::string(kSkeleton) + "animation = t/c.caf\n"));
    // The pose is an extra animation of zero length at index 0, shared with the ragdoll, so the
    // first clip of the file lands at index 1.
    EXPECT_EQ(model->m_AnimId[0], model->m_RagdollAnimId);
    EXPECT_GE(model->m_AnimId[0], 0);
    EXPECT_GE(model->m_AnimId[1], 0);
    EXPECT_NE(model->m_AnimId[1], model->m_AnimId[0]);
    EXPECT_EQ(model->m_AnimId[2], -1);
    EXPECT_FLOAT_EQ(model->GetCoreModel()->getCoreAnimation(model->m_AnimId[0])->getDuration(), 0.0f);
}

TEST_F(ConfigFileTest, EffectKindsOfMaterials)
{
    // Material 39 is the highest number accepted. No submesh uses it here, so the line is valid
    // but leaves the glass list empty.
    ASSERT_TRUE(load(std::string(kSkeleton) + materials(4) + "mesh = 0;t/s4.cmf\nfxid = 39:glass\nfxid = 1:snow\n" +
                     "fxid = 2:metal\nfxid = 3:flag\nfxid = 3:bflag\n"));
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListIce].count, 1);
    // The lists hold submesh numbers. They equal the material numbers here because submesh i of
    // the only mesh file uses material i.
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListIce].entries[0], 1);
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListMetal].entries[0], 2);
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListFlag].count, 0); // replaced by the later line
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListBannerFlag].entries[0], 3);
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListGlass].count, 0);

    EXPECT_FALSE(load(std::string(kSkeleton) + "fxid = 40:glass\n"));
    EXPECT_NE(out.find("::CAL3DERROR:: Max Material limit 40 exceeded with '" + media + "cal/40:glass'"),
              std::string::npos)
        << out;
    // Number 4 is within range, so it is the unknown kind that gets the line refused.
    EXPECT_FALSE(load(std::string(kSkeleton) + "fxid = 4:chrome\n"));
    EXPECT_NE(out.find("::CAL3DERROR:: WRONG MATERIAL ID 'chrome' FOUND: 4"), std::string::npos) << out;
}

TEST_F(ConfigFileTest, InfoAndDependencies)
{
    // An info line reads set; group:name. Blanks before the group are skipped, but a blank at the
    // end of the name is kept, as the second entry shows.
    ASSERT_TRUE(load(std::string(kSkeleton) + "info = 12; 3:Red jacket\ninfo = 4; 3:Blue pants \ndeps = 12:4\n"));
    EXPECT_EQ(model->m_SetCount[3], 2);
    EXPECT_EQ(model->m_SetName[3][0], "Red jacket");
    EXPECT_EQ(model->m_SetId[3][0], 12);
    EXPECT_EQ(model->m_SetName[3][1], "Blue pants ");
    EXPECT_EQ(model->GetMeshSetDependency(12, 4), 1);
    // A dependency holds in one direction: 12:4 says nothing about 4 towards 12.
    EXPECT_EQ(model->GetMeshSetDependency(4, 12), Cal3DObject::kNone);
}

// A file cut short ends inside a line: the file is refused naming that line, in the log too. A
// last comment or blank line without a line end is still ignored.
TEST_F(ConfigFileTest, ALineCutShortOrAnUnknownKeyRejectsTheFile)
{
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* reason;
    } cases[] = {
        {"a key cut short", std::string(kSkeleton) + "# model\nanimati", 3, "the file is cut short"},
        {"a value cut short", std::string(kSkeleton) + "material=mate", 2, "the file is cut short"},
        {"a whole last line without its end", std::string(kSkeleton) + "HWskinned = 1", 2, "the file is cut short"},
        {"an unknown key", std::string("# x\ncolour = red\n") + kSkeleton, 2, "Unknown key"},
        {"a key cut short with its line end", std::string(kSkeleton) + "animati\n", 2, "Unknown key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(c.text));
        EXPECT_NE(err.find(media + "cal/t.cfg(" + std::to_string(c.line) + "): Invalid syntax."), std::string::npos)
            << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("(log) Model configuration file " + media + "cal/t.cfg, line " + std::to_string(c.line)),
                  std::string::npos)
            << err;
    }
    // The setting before the unfinished comment must still take effect, so the flag is checked as
    // well as the result.
    ASSERT_TRUE(load(std::string(kSkeleton) + "HWskinned = 1\n# the end"));
    EXPECT_TRUE(model->m_bHWSkinned);
}

// A file name that leaves the model folder says so.
TEST_F(ConfigFileTest, ANameOutsideTheModelFolderIsNamed)
{
    EXPECT_FALSE(load("skeleton = ../../etc/hostname\n"));
    EXPECT_NE(err.find("The file '../../etc/hostname' lies outside the model folder."), std::string::npos) << err;
}

// Values outside the format reject the file with the line's invalid-syntax message.
TEST_F(ConfigFileTest, MalformedValuesRejectTheFileNamingTheLine)
{
    std::string manyEntries;
    for (int i = 0; i < 129; ++i)
        manyEntries += "info = 1; 2:Entry\n";
    std::string manyClips = kSkeleton;
    for (int i = 0; i < 64; ++i)
        manyClips += "animation = t/c.caf\n";
    // Several texts have no skeleton line. That does not matter, since the bad line is reported
    // before the end of the file, where a missing skeleton would be noticed.
    const struct {
        const char* what;
        std::string text;
        int line;
    } cases[] = {
        {"no equals sign", "# x\nscale 0.5\n", 2},
        {"mesh without ;", std::string(kSkeleton) + "mesh = t/s1.cmf\n", 2},
        {"negative mesh set", std::string(kSkeleton) + "mesh = -1;t/s1.cmf\n", 2},
        {"info without :", "info = 3; 4 Jacket\n", 1},
        {"info group 32", "info = 3; 32:Jacket\n", 1},
        {"info negative set", "info = -3; 2:Jacket\n", 1},
        {"129 entries in a group", manyEntries, 129},
        {"deps set 128", "deps = 128:1\n", 1},
        {"deps second set 128", "deps = 1:128\n", 1},
        {"deps without :", "deps = 12\n", 1},
        {"fxid without :", "fxid = 3 glass\n", 1},
        {"fxid negative", "fxid = -1:glass\n", 1},
        {"64th animation", manyClips, 65},
        {"animation before skeleton", "animation = t/c.caf\n", 1},
        // Names leave the media folder: refused before anything is opened.
        {"skeleton outside the media", "skeleton = ../../../../etc/hostname\n", 1},
        {"absolute skeleton", "skeleton = /etc/hostname\n", 1},
        {"clip outside the media", std::string(kSkeleton) + "animation = t/../../../c.caf\n", 2},
        {"mesh outside the media", std::string(kSkeleton) + "mesh = 0;../../x.cmf\n", 2},
        {"material outside the media", "material = ../m.crf\n", 1},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(load(c.text)) << c.what;
        EXPECT_NE(err.find(media + "cal/t.cfg(" + std::to_string(c.line) + "): Invalid syntax."), std::string::npos)
            << c.what << ": " << err;
    }
}

TEST_F(ConfigFileTest, LoadFailuresAndLimits)
{
    EXPECT_FALSE(load("skeleton = t/none.csf\n"));
    EXPECT_NE(out.find("::CAL3DERROR:: Loading skeleton '" + media + "cal/t/none.csf'...FAILED"), std::string::npos);
    // Sets run from 0 to 127. A number too high gets the limit message in stdout, unlike a
    // negative one, which counts as invalid syntax.
    EXPECT_FALSE(load(std::string(kSkeleton) + "mesh = 128;t/s1.cmf\n"));
    EXPECT_NE(out.find("::CAL3DERROR:: Max Mesh Sets limit 128 exceeded with '" + media + "cal/128;t/s1.cmf'"),
              std::string::npos)
        << out;
    std::string many = std::string(kSkeleton) + materials(4);
    // Eight files of four submeshes fill the set to exactly 32; the ninth would make 36, the
    // number the message gives.
    for (int i = 0; i < 9; ++i)
        many += "mesh = 2;t/s4.cmf\n";
    EXPECT_FALSE(load(many));
    EXPECT_NE(out.find("::CAL3DERROR:: Mesh Set SUBMESH limit 32 exceeded with '" + media + "cal/2;t/s4.cmf' : 36"),
              std::string::npos)
        << out;
    // 32 submeshes using glass: the list is full.
    std::string glass = std::string(kSkeleton) + materials(1) + "fxid = 0:glass\n";
    // One submesh in each of 32 sets keeps every set far below its own limit, so only the glass
    // list can refuse the file. It does so on reaching 32.
    for (int i = 0; i < 32; ++i)
        glass += "mesh = " + std::to_string(i) + ";t/s1.cmf\n";
    EXPECT_FALSE(load(glass));
    EXPECT_NE(out.find("::CAL3DERROR:: GLASS FX ID exceeded limit of 32 with 32 !! QUITTING .."), std::string::npos)
        << out;
    // Calls the loader directly because load() would first create the file that has to be missing
    // here.
    auto m = std::make_unique<Cal3DObject>("none");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m->loadModelConfig(media + "cal/nothing.cfg", false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("::CAL3DERROR:: Failed to open model configuration file '"),
              std::string::npos);
}

// The media generator lists every file it made; a model file that differs from its line, is not
// listed or is no regular file stops the game through the assertion, naming the file and how to
// make the media again, before Cal3D (which trusts what it reads) sees a byte of it.
struct ManifestTest : ConfigFileTest {
    // The threadsafe style starts the test program anew for each death test and runs this test
    // again up to that statement. The child therefore sets up its own fixture, and the expected
    // messages match the folder part of a path with a wildcard.
    void SetUp() override
    {
        ConfigFileTest::SetUp();
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    }
    // Lists every file of the media folder as it is now.
    void writeManifest()
    {
        // Keys are paths relative to the media folder with forward slashes, such as cal/t/t.csf.
        media::Manifest manifest;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                manifest[std::filesystem::relative(e.path(), dir.path()).generic_string()] =
                    media::entryFor(qbtest::readFile(e.path().string()));
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(qbtest::writeFile(media + media::kManifestName, media::formatManifest(manifest)));
        // Has to follow the write, so that the next load goes by the new list and not by one read
        // earlier.
        media::forgetManifests();
    }
    // Loads cal/t.cfg into a fresh model without capturing the output (a death test reads it).
    void loadModel() { Cal3DObject("t").loadModelConfig(media + "cal/t.cfg", false); }
    // Names one file of each kind, so damage to the skeleton, the mesh or the clip is met during
    // the load.
    const std::string modelText = std::string(kSkeleton) + materials(1) + "mesh = 0;t/s1.cmf\nanimation = t/c.caf\n";
};

TEST_F(ManifestTest, FilesMatchingTheManifestLoad)
{
    // The configuration is written before the manifest so that it is listed too. load() then
    // writes the same bytes again, which still match their entry.
    config("t", modelText);
    writeManifest();
    ASSERT_TRUE(load(modelText));
    EXPECT_EQ(model->GetCoreModel()->getCoreMeshCount(), 1);
}

TEST_F(ManifestTest, DamagedMissingOrUnlistedModelFilesStopNamingTheFile)
{
    const std::string skeletonBytes = qbtest::readFile(media + "cal/t/t.csf");
    const std::string meshBytes = qbtest::readFile(media + "cal/t/s1.cmf");
    const struct {
        const char* what;
        bool unlisted;                                  // the clip is made after the manifest
        std::function<void(const std::string&)> damage; // given the media folder
        const char* message;
    } cases[] = {
        {"a flipped bit in the skeleton", false,
         [&](const std::string& m) {
             std::string b = skeletonBytes;
             // Flips one bit and keeps the size, so only a comparison of the contents can notice
             // it.
             b[b.size() / 2] ^= 4;
             qbtest::writeFile(m + "cal/t/t.csf", b);
         },
         "Media file .*cal/t/t\\.csf differs from the media manifest"},
        {"a face index of 100000 in the mesh", false,
         [&](const std::string& m) {
             // The last four bytes of the mesh file are the last face index. The submesh has three
             // vertices, so 100000 points far outside them, while the file size stays the same.
             std::string b = meshBytes;
             const uint32_t huge = 100000;
             std::memcpy(&b[b.size() - 4], &huge, 4);
             qbtest::writeFile(m + "cal/t/s1.cmf", b);
         },
         "Media file .*cal/t/s1\\.cmf differs from the media manifest"},
        {"a mesh cut short", false,
         [&](const std::string& m) { qbtest::writeFile(m + "cal/t/s1.cmf", meshBytes.substr(0, 40)); },
         "Media file .*cal/t/s1\\.cmf has 40 bytes where the media manifest says"},
        {"a clip the manifest does not list", true,
         [&](const std::string& m) { qbtest::writeFile(m + "cal/t/c.caf", "x"); }, "cal/t/c\\.caf"},
        {"a FIFO in the mesh's place", false,
         [&](const std::string& m) {
             // mkfifo fails on an existing path, so the regular file has to go first.
             std::filesystem::remove(m + "cal/t/s1.cmf");
             ::mkfifo((m + "cal/t/s1.cmf").c_str(), 0600);
         },
         "Media file .*cal/t/s1\\.cmf is not a regular file"},
    };
    const std::string clipBytes = qbtest::readFile(media + "cal/t/c.caf");
    config("t", modelText);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken away before the manifest is written, so that the clip the damage step creates has
        // no entry.
        if (c.unlisted)
            std::filesystem::remove(media + "cal/t/c.caf");
        writeManifest();
        c.damage(media);
        // The load ends the child process, not this one, so the loop goes on. The message is a
        // regular expression matched against the child's stderr, hence the escaped dots.
        EXPECT_EXIT(loadModel(), testing::ExitedWithCode(qb::kFatalExitCode), c.message);
        // The next case starts from the good files.
        std::filesystem::remove(media + "cal/t/s1.cmf");
        qbtest::writeFile(media + "cal/t/t.csf", skeletonBytes);
        // The path was cleared above because opening a leftover FIFO for writing would wait for a
        // reader.
        qbtest::writeFile(media + "cal/t/s1.cmf", meshBytes);
        qbtest::writeFile(media + "cal/t/c.caf", clipBytes);
    }
}

// A model configuration without a skeleton line, or none at all in the file's place, stops the
// game naming the file: Cal3D would abort on the model without a skeleton.
TEST_F(ManifestTest, AModelWithoutSkeletonStopsNamingItsFile)
{
    // Comments and blank lines alone are valid syntax, so the refusal comes at the end of the file
    // and names no line number.
    EXPECT_FALSE(load("# a model\n\n   # indented comment\n\t\n\r\n"));
    EXPECT_NE(err.find(media + "cal/t.cfg: no skeleton line."), std::string::npos) << err;
    EXPECT_FALSE(load(""));
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"an empty file", [&] { config("rock", ""); }},
        {"materials alone", [&] { config("rock", materials(1)); }},
        {"a folder", [&] { std::filesystem::create_directories(media + "cal/rock.cfg"); }},
        {"a FIFO", [&] { ::mkfifo((media + "cal/rock.cfg").c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left a file, a folder or a FIFO, and remove_all clears each
        // of them; creating the folder or FIFO needs a free path.
        std::filesystem::remove_all(media + "cal/rock.cfg");
        c.make();
        // Goes through Load rather than loadModelConfig: the latter only returns false, as checked
        // above, while Load ends the process.
        EXPECT_EXIT(
            {
                Cal3DObject rock("rock");
                rock.Load(false, 1.0f);
            },
            testing::ExitedWithCode(qb::kFatalExitCode),
            "Wrong model configuration file given: .*cal/rock\\.cfg .*regenerate the media");
    }
}

} // namespace
