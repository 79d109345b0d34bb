// The skinned model: its chunks and buffers, the animation operations, the ragdoll weight, the
// bounds and the update's time step.
#include "MeshGLTest.h"

#include "gfx/GeoChunk.h"
#include "gfx/IndexBuffer.h"

#include <cmath>

using namespace meshtest;

namespace {

// Mesh set 0 gets a mesh of three submeshes and set 1 one of two, which makes the five chunks,
// numbered 0 to 4, that the tests count on.
const std::string kTwoMeshes = "skeleton = t/t.csf\nanimation = t/c.caf\nmaterial = t/m.crf\nmaterial = t/m.crf\n"
                               "material = t/m.crf\nmesh = 0;t/s3.cmf\nmesh = 1;t/s2.cmf\n";

using ModelGLTest = MeshGLTest;

TEST_F(ModelGLTest, OneChunkPerSubmeshInOneIndexBuffer)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    ASSERT_TRUE(m->m_bLoaded);
    const auto& chunks = m->GetChunks();
    ASSERT_EQ(chunks.size(), 5u);
    // Four bytes per index is what allows the buffer to be read as int below.
    EXPECT_EQ(m->GetIndexBuffer()->GetIndexSize(), 4);
    EXPECT_EQ(m->m_TotalIndexCount, 15);
    const int* indices = static_cast<const int*>(m->GetIndexBuffer()->Lock());
    for (size_t c = 0; c < chunks.size(); ++c) {
        EXPECT_EQ(chunks[c]->first_, static_cast<int>(c) * 3) << c;
        // last_ is one past the end: chunk 2 covers the indices 6, 7 and 8 and has last_ = 9.
        EXPECT_EQ(chunks[c]->last_, static_cast<int>(c) * 3 + 3) << c;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(indices[c * 3 + static_cast<size_t>(k)], static_cast<int>(c) * 3 + k) << c; // base vertex added
    }
    m->GetIndexBuffer()->Unlock();
    // Mesh set 1 holds chunks 3 and 4.
    EXPECT_EQ(m->m_MatSet_ID[1][0], 3);
    EXPECT_EQ(m->m_MatSet_ID[1][1], 4);
}

TEST_F(ModelGLTest, BlendWeightsAreClampedAndReported)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    testing::internal::CaptureStdout();
    m->BlendCycle(1, 1.3f, 0.0f);
    // The weight is read back from the mixer after an update, here one without elapsed time.
    update(*m, 0.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CAL3DERROR blendweight: 1.3 of anim: 1"), std::string::npos) << out;
    EXPECT_FLOAT_EQ(m->GetCycleWeight(1), 1.0f);

    testing::internal::CaptureStdout();
    m->BlendCycle(1, -0.2f, 0.0f);
    update(*m, 0.0f);
    // A weight below 0 is raised to 0 without a message, unlike one above 1.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(m->GetCycleWeight(1), 0.0f);
}

// Indices without a clip (static entities blend 0 or 1; models have fewer clips) and the pose
// animation of duration 0 do nothing.
TEST_F(ModelGLTest, IndicesWithoutClipsDoNothing)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    // The model has the clips 0 and 1, so these are an index below the range, the first one past
    // it and two far beyond.
    for (int index : {-1, 2, 63, 64}) {
        m->BlendCycle(index, 1.0f, 0.0f);
        m->ClearCycle(index, 0.0f);
        EXPECT_FALSE(m->IsAnimationCompleted(index));
    }
    m->BlendCycle(0, 1.0f, 0.0f);
    update(*m, 0.05f);
    EXPECT_FLOAT_EQ(m->GetCycleWeight(0), 0.0f);
    Point3D p;
    Matrix4 r;
    m->GetBoneTransform(1, p, r);
    // A division by the clip's zero duration would show up here as a value that is not finite.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    m->StopAnimations(0.0f);
}

TEST_F(ModelGLTest, RagdollWeightIsAveragedAndMapped)
{
    const struct {
        float target;
        // The rows show the mapping: targets 0.4 and 1 are halved to 0.2 and 0.5, 1.2 gives the
        // full 1, and a negative target gives 0.
        float weight;
    } cases[] = {{1.0f, 0.5f}, {1.2f, 1.0f}, {0.4f, 0.2f}, {-1.0f, 0.0f}};
    for (const auto& c : cases) {
        RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
        m->m_bRagdollBlend = true;
        for (int i = 0; i < 12; ++i) {
            m->m_RagdollWeightTarget = c.target;
            update(*m, 0.008f);
            // Checked from the first tick on: the average of equal targets is the target itself,
            // so the averaging may not start from a history filled with zeros.
            EXPECT_FLOAT_EQ(m->RagdollActionWeight(), c.weight) << c.target << " tick " << i;
        }
        m->m_bRagdollBlend = false;
        update(*m, 0.008f);
        EXPECT_EQ(m->RagdollActionWeight(), 0.0f);
    }
}

TEST_F(ModelGLTest, OnePoseActionAfterManyUpdates)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    m->m_bRagdollPose = true;
    m->m_bRagdollBlend = true;
    // The pose action must be added once and then kept; adding it on every update would make the
    // count 100.
    for (int i = 0; i < 100; ++i) {
        m->m_RagdollWeightTarget = 2.0f;
        update(*m, 0.008f);
    }
    EXPECT_EQ(m->RagdollActionCount(), 1);
    // With this static switch at 0, the update after RemoveAllActions does not bring the pose
    // action back. It is set to 1 again at the end because other tests share it.
    Cal3DObject::s_ToggleCALIK = 0;
    m->RemoveAllActions();
    update(*m, 0.008f);
    EXPECT_EQ(m->RagdollActionCount(), 0);
    Cal3DObject::s_ToggleCALIK = 1;
}

TEST_F(ModelGLTest, BoundsScale)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    float w, h, d;
    m->GetBoundsSize(w, h, d);
    // With sizes of 0 the comparisons below would hold whatever the scale did.
    ASSERT_GT(w + h + d, 0.0f);
    // The size is divided by the scale: 1 / 1.25 = 0.8. The 0 comes second on purpose, since it
    // must be ignored and leave the 0.8 in force.
    for (float x : {1.25f, 0.0f}) {
        m->SetBoundsScale(x);
        float w2, h2, d2;
        m->GetBoundsSize(w2, h2, d2);
        EXPECT_FLOAT_EQ(w2, w * 0.8f) << x;
        EXPECT_FLOAT_EQ(h2, h * 0.8f) << x;
        EXPECT_FLOAT_EQ(d2, d * 0.8f) << x;
    }
}

TEST_F(ModelGLTest, CallbackSlotsAreLimited)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    EXPECT_TRUE(m->RegisterAnimationCallbacks(1, 0.0f, 0.0f, false));
    // These indices have no clip, so the call returns false, yet each takes a slot: with clip 1
    // that makes ten, and the eleventh request finds the table full.
    for (int index = 2; index <= 10; ++index)
        EXPECT_FALSE(m->RegisterAnimationCallbacks(index, 0.0f, 0.0f, false)) << index;
    EXPECT_EQ(m->CallbackEntryCount(), 10);
    EXPECT_FALSE(m->RegisterAnimationCallbacks(11, 0.0f, 0.0f, false));
    EXPECT_EQ(m->CallbackEntryCount(), 10);
}

TEST_F(ModelGLTest, CompletedActionIsReportedAndCleanedUp)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    EXPECT_TRUE(m->RegisterAnimationCallbacks(1, 0.0f, 0.0f, false));
    EXPECT_FALSE(m->IsAnimationCompleted(1));
    // Steps of 0.1 s are the longest an update accepts, so 1.5 s of playing time takes 15 of them.
    for (int i = 0; i < 15; ++i)
        update(*m, 0.1f);
    EXPECT_TRUE(m->IsAnimationCompleted(1));
    // Registering the finished clip again returns true and removes its entry instead of adding
    // one.
    EXPECT_TRUE(m->RegisterAnimationCallbacks(1, 0.0f, 0.0f, false));
    EXPECT_EQ(m->CallbackEntryCount(), 0);
}

// A pause or a long load must not make the animation jump the whole gap.
TEST_F(ModelGLTest, LongGapAdvancesAtMostATenthOfASecond)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    m->BlendCycle(1, 1.0f, 0.0f);
    update(*m, 0.05f);
    const float before = m->AnimationTime();
    // Ten seconds pass on the clock, but the animation advances by 0.1 s.
    update(*m, 10.0f);
    EXPECT_NEAR(m->AnimationTime() - before, 0.1f, 1e-4f);
    clock -= 5.0f; // a clock going backwards advances nothing
    const float still = m->AnimationTime();
    update(*m, 0.0f);
    EXPECT_FLOAT_EQ(m->AnimationTime(), still);
}

TEST_F(ModelGLTest, SlotOutsideTheTableChangesNothing)
{
    RefPtr<Cal3DObject> m = loadModel("two", kTwoMeshes);
    show(*m, {1});
    testing::internal::CaptureStdout();
    // One index on either side of the table; both must be refused with the message.
    m->AssignMaterialSet(32, 0);
    m->AssignMaterialSet(-1, 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(">>>INCONSISTENT MATERIAL ASSIGNEMENT<<<"),
              std::string::npos);
    m->UpdateMaterials();
    // Set 1 was shown before the refused calls, so its chunks 3 and 4 must still be the assigned
    // ones.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(m->IsChunkAssigned(c), c >= 3) << c;
}

} // namespace
