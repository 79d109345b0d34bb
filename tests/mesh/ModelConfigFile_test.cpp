// The model configuration file: what each key fills, the limits of the tables and the rejections.
#include "MeshFixtures.h"

#include "core/ModelConfig.h"

#include <cal3d/cal3d.h>

using namespace meshtest;

namespace {

struct ConfigFileTest : MeshTest {
    // Loads the text into a fresh model; out and err receive what the loader printed.
    bool load(const std::string& text, bool outfit = false, const std::string& name = "t")
    {
        model = std::make_unique<Cal3DObject>(name);
        const std::string path = config(name, text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = model->loadModelConfig(path, outfit);
        std::fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return ok;
    }
    std::unique_ptr<Cal3DObject> model;
    std::string out, err;
};

const char* const kSkeleton = "skeleton = t/t.csf\n";

TEST_F(ConfigFileTest, CommentsAndBlankLinesOnly)
{
    ASSERT_TRUE(load("# a model\n\n   # indented comment\n\t\n\r\n"));
    EXPECT_EQ(model->m_ModelScale, 1.0f);
    EXPECT_EQ(model->m_Scale, 1.0f);
    EXPECT_EQ(model->GetCoreModel()->getCoreSkeleton(), nullptr);
    EXPECT_EQ(model->GetCoreModel()->getCoreMeshCount(), 0);
    EXPECT_EQ(model->m_AnimId[0], -1);
    EXPECT_FALSE(model->m_bHWSkinned);
}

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

TEST_F(ConfigFileTest, MeshSetsNumberTheirSubmeshesInLoadOrder)
{
    ASSERT_TRUE(
        load(std::string(kSkeleton) + materials(4) + "mesh = 0;t/s4.cmf\nmesh = 3;t/s2.cmf\nmesh=3;t/s3.cmf\n"));
    EXPECT_EQ(model->m_SubmeshCount[3], 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(model->m_MatSet_ID[3][k], 4 + k) << k;
    EXPECT_EQ(model->m_MatSet_ID[3][5], Cal3DObject::kNone);
    EXPECT_EQ(model->m_MatSet_ID[0][3], 3);
    // Material thread of each submesh in running order.
    const int threads[9] = {0, 1, 2, 3, 0, 1, 0, 1, 2};
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(model->m_SubmeshMatThread[n], threads[n]) << n;
}

TEST_F(ConfigFileTest, OutfitSelectionSkipsUnselectedSetsUncounted)
{
    {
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
    EXPECT_EQ(model->m_MatSet_ID[5][0], 0);
    EXPECT_EQ(model->m_MatSet_ID[12][0], 3);
    EXPECT_EQ(model->GetCoreModel()->getCoreMeshCount(), 2);
}

TEST_F(ConfigFileTest, ClipsFromIndexOneAfterThePose)
{
    ASSERT_TRUE(load(std::string(kSkeleton) + "animation = t/c.caf\n"));
    EXPECT_EQ(model->m_AnimId[0], model->m_RagdollAnimId);
    EXPECT_GE(model->m_AnimId[0], 0);
    EXPECT_GE(model->m_AnimId[1], 0);
    EXPECT_NE(model->m_AnimId[1], model->m_AnimId[0]);
    EXPECT_EQ(model->m_AnimId[2], -1);
    EXPECT_FLOAT_EQ(model->GetCoreModel()->getCoreAnimation(model->m_AnimId[0])->getDuration(), 0.0f);
}

TEST_F(ConfigFileTest, EffectKindsOfMaterials)
{
    ASSERT_TRUE(load(std::string(kSkeleton) + materials(4) + "mesh = 0;t/s4.cmf\nfxid = 39:glass\nfxid = 1:snow\n" +
                     "fxid = 2:metal\nfxid = 3:flag\nfxid = 3:bflag\n"));
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListIce].count, 1);
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListIce].entries[0], 1);
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListMetal].entries[0], 2);
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListFlag].count, 0); // replaced by the later line
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListBannerFlag].entries[0], 3);
    EXPECT_EQ(model->m_FxSubmeshes[Cal3DObject::ListGlass].count, 0);

    EXPECT_FALSE(load(std::string(kSkeleton) + "fxid = 40:glass\n"));
    EXPECT_NE(out.find("::CAL3DERROR:: Max Material limit 40 exceeded with '" + media + "cal/40:glass'"),
              std::string::npos)
        << out;
    EXPECT_FALSE(load(std::string(kSkeleton) + "fxid = 4:chrome\n"));
    EXPECT_NE(out.find("::CAL3DERROR:: WRONG MATERIAL ID 'chrome' FOUND: 4"), std::string::npos) << out;
}

TEST_F(ConfigFileTest, InfoAndDependencies)
{
    ASSERT_TRUE(load("info = 12; 3:Red jacket\ninfo = 4; 3:Blue pants \ndeps = 12:4\n"));
    EXPECT_EQ(model->m_SetCount[3], 2);
    EXPECT_EQ(model->m_SetName[3][0], "Red jacket");
    EXPECT_EQ(model->m_SetId[3][0], 12);
    EXPECT_EQ(model->m_SetName[3][1], "Blue pants ");
    EXPECT_EQ(model->GetMeshSetDependency(12, 4), 1);
    EXPECT_EQ(model->GetMeshSetDependency(4, 12), Cal3DObject::kNone);
}

TEST_F(ConfigFileTest, LastLineWithoutLineEndIsNotRead)
{
    ASSERT_TRUE(load("# model\nHWskinned = 1"));
    EXPECT_FALSE(model->m_bHWSkinned);
    ASSERT_TRUE(load("# model\nHWskinned = 1\n"));
    EXPECT_TRUE(model->m_bHWSkinned);
}

TEST_F(ConfigFileTest, UnknownKeyIsReportedAndSkipped)
{
    ASSERT_TRUE(load("# x\ncolour = red\nHWskinned = 1\n"));
    EXPECT_NE(err.find("::CAL3DERROR:: " + media + "cal/t.cfg(2): Invalid syntax."), std::string::npos) << err;
    EXPECT_TRUE(model->m_bHWSkinned);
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
    EXPECT_FALSE(load(std::string(kSkeleton) + "mesh = 128;t/s1.cmf\n"));
    EXPECT_NE(out.find("::CAL3DERROR:: Max Mesh Sets limit 128 exceeded with '" + media + "cal/128;t/s1.cmf'"),
              std::string::npos)
        << out;
    std::string many = std::string(kSkeleton) + materials(4);
    for (int i = 0; i < 9; ++i)
        many += "mesh = 2;t/s4.cmf\n";
    EXPECT_FALSE(load(many));
    EXPECT_NE(out.find("::CAL3DERROR:: Mesh Set SUBMESH limit 32 exceeded with '" + media + "cal/2;t/s4.cmf' : 36"),
              std::string::npos)
        << out;
    // 32 submeshes using glass: the list is full.
    std::string glass = std::string(kSkeleton) + materials(1) + "fxid = 0:glass\n";
    for (int i = 0; i < 32; ++i)
        glass += "mesh = " + std::to_string(i) + ";t/s1.cmf\n";
    EXPECT_FALSE(load(glass));
    EXPECT_NE(out.find("::CAL3DERROR:: GLASS FX ID exceeded limit of 32 with 32 !! QUITTING .."), std::string::npos)
        << out;
    auto m = std::make_unique<Cal3DObject>("none");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m->loadModelConfig(media + "cal/nothing.cfg", false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("::CAL3DERROR:: Failed to open model configuration file '"),
              std::string::npos);
}

} // namespace
