/*
 * Builds the scene that rider body tests run in: riders, one shared skeleton, an optional wavy
 * terrain, and ragdolls wired to them. A rider is placed first, since a ragdoll takes its offset
 * and body poses from the rider's position and matrix at the moment it is built. The free
 * functions below read joint and actor state back for the checks.
 */
#include "RagdollFixture.h"

#include <cmath>
#include <cstdio>

namespace ptest {

void RagdollTest::TearDown()
{
    // The riders stay referenced until the base fixture has torn down, because ragdolls were built
    // with plain pointers to them.
    PhysicsTest::TearDown();
    riders.clear();
}

RecordingRider* RagdollTest::rider(const Point3D& position, const std::string& name)
{
    RecordingRider* r = new RecordingRider(name);
    // The list holds the reference, so the returned plain pointer stays good until TearDown.
    riders.emplace_back(r);
    placeRider(r, position);
    return r;
}

void RagdollTest::placeRider(RecordingRider* r, const Point3D& position, float yaw)
{
    Matrix4 rotation;
    Matrix4::fromEuler(rotation, 0.0f, yaw, 0.0f);
    r->setRotation(rotation);
    r->setPosition(position);
    // There is one skeleton for all riders, so it stands where the last placed rider stands.
    // Elements 12 to 14 of the matrix hold the translation.
    skeleton.transform = rotation;
    skeleton.transform.m[12] = position.x;
    skeleton.transform.m[13] = position.y;
    skeleton.transform.m[14] = position.z;
}

RiderBodyWorld RagdollTest::world()
{
    RiderBodyWorld w;
    // The name is ignored. The flag and the terrain are read at each call, so a test may change
    // them after the ragdoll was built.
    w.hasObject = [this](const std::string&) { return skeleton.ownerInScene; };
    w.groundHeightAndNormal = [this](float x, float z, float& height, Point3D& normal) {
        if (!field)
            return false;
        height = groundHeight(x, z);
        // The normal is straight up even where the ground slopes; only the height follows the
        // terrain.
        normal = Point3D(0, 1, 0);
        return true;
    };
    RiderBodyWorld::useEngineRays(w, *engine);
    return w;
}

RiderRagdoll* RagdollTest::buildRagdoll(RecordingRider* owner, const std::string& character)
{
    RiderRagdoll* doll = new RiderRagdoll(owner, character);
    doll->setWorld(world());
    engine->AddModel(doll);
    doll->ownerOffset = owner->getPosition();
    doll->legsEnabled = false;
    doll->UnlinkBoard();
    doll->LinkSkeleton(&skeleton);
    doll->CreateBodies(&skeleton, owner->getWorldMatrix());
    doll->CreateJoints();
    doll->UpdateSkeleton(&skeleton, owner->getWorldMatrix(), false, true);
    return doll;
}

// Vertices are 4 m apart, hence the factor 4 on z: with base 0 and slope 0.05, the vertex x = 0, z
// = 10 gets 0.05 * 4 * 10 = 2 m, and its wave is 0 because sin(0) is 0.
void RagdollTest::makeGround(unsigned size, float base, float slope)
{
    field = std::make_unique<HeightField>(size, size);
    for (unsigned z = 0; z < size; ++z)
        for (unsigned x = 0; x < size; ++x)
            field->setHeight(
                x, z, base + slope * 4.0f * float(z) + 0.2f * std::sin(0.7f * float(x)) * std::cos(0.5f * float(z)),
                false);
    ground = new TerrainPhysicModel(nullptr);
    engine->AddModel(ground);
    ground->AddHeightField(*field, 0, 0, size, size);
}

// World coordinates have the origin at the terrain's middle, the height field counts from its
// corner: with an extent of 256, x = 0 reads at 128. Needs makeGround() first.
float RagdollTest::groundHeight(float x, float z) const
{
    return field->getInterpolatedHeight(x + field->getExtentX() * 0.5f, z + field->getExtentZ() * 0.5f);
}

std::string capturedStdout()
{
    // Text still in the stdio buffer would otherwise be missing from the capture, which ends here.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void expectNear(const Point3D& a, const Point3D& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

void jointAnchors(nx::NxJoint* joint, Point3D& anchor0, Point3D& anchor1)
{
    nx::NxD6JointDesc desc;
    joint->isD6Joint()->saveToDesc(desc);
    const nx::NxVec3 a0 = desc.actor[0]->getGlobalPose() * desc.localAnchor[0];
    // Without a second actor the joint is fixed to the world, and its anchor is already a world
    // position. The first actor must exist, and the joint must be a D6 joint.
    const nx::NxVec3 a1 = desc.actor[1] ? desc.actor[1]->getGlobalPose() * desc.localAnchor[1] : desc.localAnchor[1];
    anchor0 = Point3D(a0.x, a0.y, a0.z);
    anchor1 = Point3D(a1.x, a1.y, a1.z);
}

// Infinite values count as well, since each number is tested with isfinite.
bool hasNaN(const nx::NxActor* actor)
{
    const nx::NxMat34 pose = actor->getGlobalPose();
    const nx::NxVec3 v = actor->getLinearVelocity(), w = actor->getAngularVelocity();
    float values[] = {pose.t.x, pose.t.y, pose.t.z, v.x, v.y, v.z, w.x, w.y, w.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(pose.M(r, c)))
                return true;
    for (float f : values)
        if (!std::isfinite(f))
            return true;
    return false;
}

} // namespace ptest
