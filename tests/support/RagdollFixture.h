#pragma once
// Tests of the rider's body models: a recording rider, the fake skeleton standing where the rider
// stands, a world whose scene holds the rider while the skeleton says so, and optionally a real
// terrain ground (a height field with its physic model) that the world's ground queries read.

#include "FakeSkeleton.h"
#include "PhysicFixture.h"
#include "RecordingRider.h"
#include "physic/RiderBodyWorld.h"
#include "physic/RiderRagdoll.h"
#include "terrain/HeightField.h"
#include "terrain/TerrainPhysicModel.h"

#include <memory>
#include <string>
#include <vector>

namespace ptest {

class RagdollTest : public PhysicsTest {
  protected:
    void TearDown() override;

    // A rider standing at the position (the skeleton moves with it).
    RecordingRider* rider(const Point3D& position = Point3D(0, 0, 0), const std::string& name = "rider0");
    // Moves the rider and the skeleton together (rotation about y by yaw radians).
    void placeRider(RecordingRider* r, const Point3D& position, float yaw = 0.0f);
    // A ragdoll built as the rider builds it: added, offset, legs off, unlinked, linked, bodies,
    // joints and a first UpdateSkeleton.
    RiderRagdoll* buildRagdoll(RecordingRider* owner, const std::string& character = "jorry");
    // The world of these tests: the scene holds the owner while skeleton.ownerInScene is set.
    RiderBodyWorld world();
    // A gentle real ground of size x size vertices 4 m apart around the origin: heights base +
    // a slope of slope per metre along z + small waves.
    void makeGround(unsigned size = 65, float base = 0.0f, float slope = 0.05f);
    float groundHeight(float x, float z) const;

    FakeSkeleton skeleton;
    std::unique_ptr<HeightField> field;
    TerrainPhysicModel* ground = nullptr;
    std::vector<RefPtr<RecordingRider>> riders;
};

// What went to standard output since testing::internal::CaptureStdout().
std::string capturedStdout();
void expectNear(const Point3D& a, const Point3D& b, float tolerance, const char* what = "");

// The runtime's world position of each of the joint's two anchors.
void jointAnchors(nx::NxJoint* joint, Point3D& anchor0, Point3D& anchor1);
// Whether any number of the actor's pose or velocities is not finite.
bool hasNaN(const nx::NxActor* actor);

} // namespace ptest
