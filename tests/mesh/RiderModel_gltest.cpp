// The generated rider: the ragdoll pose aims the arms and spine and leaves the legs to the clip;
// the head turns only towards targets in front of it. And the "cfg" resource loader.
#include "MeshGLTest.h"

#include "mesh/CalResourceLoader.h"
#include "services/ResourceEngine.h"

#include <cmath>

using namespace meshtest;

namespace {

// Compares the generated rider with a twin that gets the same clip and clock but no extra input,
// so that a difference can only come from the input under test. One test gives the first copy a
// ragdoll pose, another a head target; both then update the copies in step and read the bones back
// through GetBoneTransform. The targets are given in engine axes around an entity that the fixture
// enters under the rider's name. The last test leaves the rider and loads a small icon model
// through ResourceEngine, to check the cache and the lod argument.
constexpr int kStandClip = 1;

struct RiderGLTest : MeshGLTest {
    void SetUp() override
    {
        MeshGLTest::SetUp();
        // An ASSERT that fails in the base set-up returns only from that function, so without this
        // check the set-up would carry on over a half-made fixture.
        if (HasFatalFailure())
            return;
        media = qbtest::mediaDir();
        RefPtr<AbstractEntity> e(new fakeworld::RecordingEntity);
        e->setPosition(entityAt);
        entities["rider"] = e;
    }
    RefPtr<Cal3DObject> rider()
    {
        RefPtr<Cal3DObject> m(new Cal3DObject("jorry"));
        // Keeps what Load prints out of the test output. gtest allows one stdout capture at a
        // time, so it has to be ended before the next rider is built.
        testing::internal::CaptureStdout();
        m->Load(false, 1.0f);
        testing::internal::GetCapturedStdout();
        m->m_EntityName = "rider";
        m->BlendCycle(kStandClip, 1.0f, 0.0f);
        return m;
    }
    // The bone's position in the model's own axes.
    static Point3D modelPosition(Cal3DObject& m, int bone)
    {
        Point3D p;
        Matrix4 r;
        m.GetBoneTransform(bone, p, r);
        // Undoes the axis order of GetBoneTransform: (1, 2, 3) becomes (-3, -1, 2). The result can
        // then be compared with what correctridermatrix returns for a target.
        return Point3D(-p.z, -p.x, p.y);
    }
    static Matrix4 rotation(Cal3DObject& m, int bone)
    {
        Point3D p;
        Matrix4 r;
        m.GetBoneTransform(bone, p, r);
        return r;
    }
    // Away from the origin in x and z, so a target taken without regard to the entity's position
    // would point the bones the wrong way.
    Point3D entityAt{5.0f, 0.0f, 2.0f};
};

float angleDegrees(const Point3D& a, const Point3D& b)
{
    // The cosine of the angle, from the dot product divided by both lengths; neither vector may
    // have zero length.
    const float d = (a.x * b.x + a.y * b.y + a.z * b.z) /
                    (std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) * std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z));
    // Rounding can push the cosine of two parallel vectors just past 1, where acos gives NaN,
    // hence the clamp.
    return std::acos(std::max(-1.0f, std::min(1.0f, d))) * 180.0f / 3.14159265f;
}

TEST_F(RiderGLTest, RagdollPoseAimsTheArmsAndKeepsTheLegs)
{
    RefPtr<Cal3DObject> posed = rider(), twin = rider();
    // Brings both copies through the same first updates, so they stand in the same pose before the
    // ragdoll targets arrive.
    for (int i = 0; i < 3; ++i) {
        update(*posed, 0.0f);
        update(*twin, 0.0f);
        clock += 0.05f;
    }
    // Engine axes relative to the entity: the rider faces +x, its left is -z. Both hands up.
    auto world = [&](float x, float y, float z) { return Point3D(entityAt.x + x, entityAt.y + y, entityAt.z + z); };
    // With the entity at (5, 0, 2) the left hand's target is (5.05, 2.05, 1.7). The targets rise
    // from upper arm (1.45) to forearm (1.75) to hand (2.05), which makes a raised arm.
    const Point3D lHand = world(0.05f, 2.05f, -0.3f), rHand = world(0.05f, 2.05f, 0.3f);
    const Point3D lFore = world(0.0f, 1.75f, -0.27f), rFore = world(0.0f, 1.75f, 0.27f);
    const Point3D lUpper = world(0.0f, 1.45f, -0.24f), rUpper = world(0.0f, 1.45f, 0.24f);
    const Point3D spine2 = world(0.1f, 1.35f, 0.0f), spine1 = world(0.05f, 1.2f, 0.0f);
    EXPECT_TRUE(posed->applyRagdollPose(lHand, rHand, lFore, rFore, lUpper, rUpper, Point3D(), Point3D(), Point3D(),
                                        Point3D(), spine2, spine1, Matrix4()));
    posed->m_bRagdollBlend = true;
    for (int i = 0; i < 20; ++i) {
        // The target is above 1 on purpose: the weight has to stop at 1, as asserted after the
        // loop. The 20 steps of 0.05 move the clock on by 1.0 in all.
        posed->m_RagdollWeightTarget = 2.0f;
        clock += 0.05f;
        const Matrix4 identity;
        posed->Update(identity.m);
        twin->Update(identity.m);
    }
    // The aim checks below only make sense at full weight; with less, a bone may still lie between
    // the clip's pose and its target.
    ASSERT_FLOAT_EQ(posed->RagdollActionWeight(), 1.0f);
    // The pose was applied once, and the 20 updates must not have started further actions.
    EXPECT_EQ(posed->RagdollActionCount(), 1);

    // Each aimed bone points its child at its target.
    const struct {
        const char* parent;
        const char* child;
        Point3D target;
    } aims[] = {
        {"Bip01 Spine", "Bip01 Spine1", spine1},          {"Bip01 Spine1", "Bip01 Spine2", spine2},
        {"Bip01 L Clavicle", "Bip01 L UpperArm", lUpper}, {"Bip01 R Clavicle", "Bip01 R UpperArm", rUpper},
        {"Bip01 L UpperArm", "Bip01 L Forearm", lFore},   {"Bip01 R UpperArm", "Bip01 R Forearm", rFore},
        {"Bip01 L Forearm", "Bip01 L Hand", lHand},       {"Bip01 R Forearm", "Bip01 R Hand", rHand},
    };
    for (const auto& a : aims) {
        const int p = posed->GetBoneId(a.parent), c = posed->GetBoneId(a.child);
        // GetBoneId gives -1 for a name it does not know, so a missing bone has to stop the test
        // before its id is used.
        ASSERT_GE(p, 0) << a.parent;
        ASSERT_GE(c, 0) << a.child;
        const Point3D from = modelPosition(*posed, p), to = modelPosition(*posed, c);
        const Point3D target = posed->correctridermatrix(a.target.x, a.target.y, a.target.z);
        // Only the direction from parent to child is compared, because the target may lie nearer
        // or farther than the bone is long.
        EXPECT_LT(angleDegrees(to - from, target - from), 2.0f) << a.parent;
    }
    // The legs keep the clip's pose: their rotation relative to their parents equals the twin's.
    for (const char* leg :
         {"Bip01 L Thigh", "Bip01 R Thigh", "Bip01 L Calf", "Bip01 R Calf", "Bip01 L Foot", "Bip01 R Foot"}) {
        const int b = posed->GetBoneId(leg);
        ASSERT_GE(b, 0) << leg;
        // The thighs hang from the pelvis. For calf and foot the parent is taken as the id before,
        // which needs thigh, calf and foot to have consecutive ids: with a thigh at 20, the calf
        // is 21 and the foot's parent is 21.
        const int parent =
            b - 1 == posed->GetBoneId("Bip01 L Thigh") - 1 || b - 1 == posed->GetBoneId("Bip01 R Thigh") - 1
                ? posed->GetBoneId("Bip01 Pelvis")
                : b - 1;
        auto relative = [&](Cal3DObject& m) {
            Matrix4 rp = rotation(m, parent);
            // The transpose of a rotation is its inverse, so the product cancels the parent's
            // turn. Without this a turn higher up the body would count as a change of the leg.
            rp.transpose();
            Matrix4 out;
            Matrix4::multiply(out, rp, rotation(m, b));
            return out;
        };
        const Matrix4 a = relative(*posed), t = relative(*twin);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a[i], t[i], 1e-3f) << leg << " element " << i;
    }
    // The skeleton view shows the first spine target.
    const Point3D s1 = posed->correctridermatrix(spine1.x, spine1.y, spine1.z);
    EXPECT_NEAR(posed->m_IKDebugPoints[0].x, s1.x, 1e-4f);
}

TEST_F(RiderGLTest, HeadTurnsOnlyTowardsTargetsInFront)
{
    RefPtr<Cal3DObject> looking = rider(), twin = rider();
    const int head = looking->GetBoneId("Bip01 Head");
    ASSERT_GE(head, 0);
    EXPECT_EQ(looking->GetBoneId("Bip01 Tail"), -1);
    // Only the first copy gets the head target, while both are updated at the same clock value.
    // The pair holds the looking head first and the twin's second.
    auto headAfterUpdate = [&](float x, float y, float z) {
        looking->SetHeadTarget(x, y, z, true);
        clock += 0.02f;
        const Matrix4 identity;
        looking->Update(identity.m);
        twin->Update(identity.m);
        return std::make_pair(rotation(*looking, head), rotation(*twin, head));
    };
    // Behind the rider (it faces +x): the animated head stays.
    auto behind = headAfterUpdate(entityAt.x - 5.0f, 1.7f, entityAt.z + 0.5f);
    // The target is at x = 0, five behind the entity at x = 5, so the two heads must agree element
    // by element.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(behind.first[i], behind.second[i], 1e-4f) << i;
    // In front and to one side: the head turns.
    auto front = headAfterUpdate(entityAt.x + 5.0f, 1.7f, entityAt.z + 3.0f);
    float difference = 0.0f;
    for (int i = 0; i < 16; ++i)
        difference += std::fabs(front.first[i] - front.second[i]);
    // The summed difference would be close to 0 for an unmoved head. The bound asks for some turn,
    // not for a head that already faces the target.
    EXPECT_GT(difference, 0.05f);
}

TEST_F(RiderGLTest, ResourceLoaderSharesModels)
{
    // A small "icon" model in a scratch media folder.
    media = dir.path() + "/";
    config("icon",
           "skeleton = t/t.csf\nanimation = t/c.caf\nmaterial = t/m.crf\nmesh = 0;t/s1.cmf\nmesh = 1;t/s2.cmf\n");
    ResourceEngine resources;
    resources.setMediaPath(media);
    // The loader has to be registered before the first request, since it is what turns a cfg name
    // into a model.
    resources.addLoader(RefPtr<ResourceLoader>(new CalResourceLoader));
    testing::internal::CaptureStdout();
    Resource* r = resources.getResource("cal/icon.cfg");
    testing::internal::GetCapturedStdout();
    // The cast gives null both when nothing was loaded and when the resource is of another type,
    // so the one assertion below covers both.
    Cal3DObject* icon = dynamic_cast<Cal3DObject*>(r);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->m_ModelName, "icon");
    EXPECT_TRUE(icon->isLoaded());
    EXPECT_FALSE(icon->isLoadPending());
    EXPECT_TRUE(resources.isCached("cal/icon.cfg"));
    EXPECT_EQ(resources.getResource("cal/icon.cfg"), r);
    // The test shows no set itself; loading alone must have put set 0 into every slot.
    for (int k = 0; k < Cal3DObject::kSlotsPerSet; ++k)
        EXPECT_EQ(icon->m_ActiveSet[k], 0) << k;
    EXPECT_TRUE(icon->IsChunkAssigned(0));
    EXPECT_FALSE(icon->IsChunkAssigned(1));

    // The argument's "lod" reaches the model (uncached, so a second model is built).
    ResourceArgument lod;
    lod["lod"] = 0.2f;
    RefPtr<Resource> low(resources.getResource("cal/icon.cfg", false, &lod));
    ASSERT_TRUE(low);
    EXPECT_FLOAT_EQ(dynamic_cast<Cal3DObject*>(low.get())->m_LodOverride, 0.2f);
    // Both models are alive here, so different addresses do mean two separate objects.
    EXPECT_NE(low.get(), r);
}

} // namespace
