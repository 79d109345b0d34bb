// Bones in the engine's axes and world points in the model's frame, on a three-bone skeleton.
#include "MeshGLTest.h"

#include <cmath>
#include <limits>

using namespace meshtest;

namespace {

struct BonesGLTest : MeshGLTest {
    void SetUp() override
    {
        MeshGLTest::SetUp();
        // A fatal failure in the base SetUp ends that function alone, so without this check the
        // model would be loaded on a failed setup.
        if (HasFatalFailure())
            return;
        m = loadModel("bones", "skeleton = t/t.csf\nanimation = t/c.caf\nmaterial = t/m.crf\nmesh = 0;t/s1.cmf\n");
        // An update without elapsed time, so the bones are posed before a test reads them.
        update(*m, 0.0f);
    }
    void addEntity(const std::string& name, const Point3D& at)
    {
        RefPtr<AbstractEntity> e(new fakeworld::RecordingEntity);
        e->setPosition(at);
        entities[name] = e;
    }
    RefPtr<Cal3DObject> m;
};

void expectNear(const Point3D& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
}

TEST_F(BonesGLTest, BonePositionsInEngineAxes)
{
    EXPECT_EQ(m->GetBoneId("Bip01 Pelvis"), 1);
    // -1 is the answer for a bone the skeleton does not have.
    EXPECT_EQ(m->GetBoneId("Bip01 Head"), -1);
    Point3D p;
    Matrix4 r;
    m->GetBoneTransform(1, p, r);
    expectNear(p, -2, 3, -1);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(r[i], Matrix4::kIdentity[i], 1e-5f) << i;
    m->GetBoneWorldPosition(1, p, r);
    expectNear(p, -3, -1, 2);
    // Without an entity the bone is placed at the origin.
    m->GetBoneWorldTransform("nobody", 1, p, r);
    expectNear(p, -2, 3, -1);
    addEntity("board", Point3D(10, 0, 0));
    m->GetBoneWorldTransform("board", 1, p, r);
    // The entity's position is added to the bone's: -2 + 10 = 8.
    expectNear(p, 8, 3, -1);
}

TEST_F(BonesGLTest, WorldPointInTheModelFrame)
{
    m->m_EntityName = "rider";
    testing::internal::CaptureStdout();
    // Without an entity of that name the result is the zero point, with a warning.
    expectNear(m->correctridermatrix(11, 2, 3), 0, 0, 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "::CAL3DOBJWARNING:: missing riderrider in cal3dobj::correctridermatrix"),
              std::string::npos);
    addEntity("rider", Point3D(10, 0, 0));
    // The entity's position is subtracted first, (11, 2, 3) - (10, 0, 0) = (1, 2, 3), and then the
    // axes are changed from (x, y, z) to (-z, -x, y), which gives (-3, -1, 2).
    expectNear(m->correctridermatrix(11, 2, 3), -3, -1, 2);
}

TEST_F(BonesGLTest, HeadTargetSwitches)
{
    m->m_EntityName = "rider";
    addEntity("rider", Point3D(0, 0, 0));
    m->SetHeadTarget(1, 2, 3, true);
    EXPECT_TRUE(m->m_bHeadIK);
    // One NaN coordinate switches the head IK off even though the flag asks for it.
    m->SetHeadTarget(1, std::numeric_limits<float>::quiet_NaN(), 3, true);
    EXPECT_FALSE(m->m_bHeadIK);
    // Switched on again first, so that the false in the next call is what turns it off.
    m->SetHeadTarget(1, 2, 3, true);
    m->SetHeadTarget(1, 2, 3, false);
    EXPECT_FALSE(m->m_bHeadIK);
    // A model without a head bone runs its update with IK on without harm.
    m->SetHeadTarget(1, 2, 3, true);
    update(*m, 0.01f);
}

} // namespace
