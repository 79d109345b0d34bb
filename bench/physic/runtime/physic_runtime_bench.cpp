// Cost of one 8 ms step of the rigid-body runtime with a game-like load: the terrain's 2048 x 2048
// height field sloping down, the board (a compound of ten shapes with anisotropic friction, 30
// solver iterations), a ragdoll-like set of 20 jointed capsules hanging from a kinematic body that
// follows the board, ten kinematic trees with trigger capsules, a camera sphere with a trigger, and
// 25 boxes, spheres and capsules that never fall asleep.
#include "physic/PhysicEngine.h"
#include "physic/runtime/NxPhysics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace nx;

namespace {

// Builds a whole game-like world in its constructor and is then advanced through step(). The
// terrain comes first, then the board, then the ragdoll, whose anchor is placed from the board's
// pose, and last the trees, camera and loose bodies. Descriptors refer to their shapes by pointer,
// so those local shapes must stay alive until createActor returns.
struct BenchScene {
    NxPhysicsSDK* sdk;
    NxScene* scene;
    NxActor* board;
    NxActor* anchor;
    // Actors without the ground: 1 board + 1 anchor + 20 links + 10 trees + 1 camera + 25 loose
    // bodies = 58.
    int bodies = 0;
    // In radians. The initializer runs before the constructor body, which needs the slope for the
    // height samples.
    const NxReal slope = 0.2f;

    // The slope's height at (x, z), with a little roughness.
    NxReal height(NxReal x, NxReal z) const
    {
        // The ground falls towards +x by tan(0.2), about 0.203 per metre, and the ripple adds at
        // most 0.3 either way. At x = 0 the sine is zero, so the height is 0 whatever z is.
        return -std::tan(slope) * x + 0.3f * std::sin(x * 0.7f) * std::cos(z * 0.5f);
    }

    BenchScene()
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        scene = sdk->createScene(desc);
        // The fixed substep equals the time step() passes, so one call costs one substep; a longer
        // time would be split into at most 8.
        scene->setTiming(0.008f, 8, NX_TIMESTEP_FIXED);
        PhysicEngine::applyGroupCollisionTable(*scene);
        // These are actor groups, numbered apart from the shape groups: 1 is the ground, 2 the
        // board, ragdoll links and camera, 3 the loose bodies, 4 the trees.
        scene->setActorGroupPairFlags(1, 2, NX_NOTIFY_ON_TOUCH);
        scene->setActorGroupPairFlags(2, 3, NX_NOTIFY_ALL);
        scene->setActorGroupPairFlags(2, 4, NX_NOTIFY_ALL);

        NxMaterialDesc snow;
        snow.dynamicFriction = 0.35f;
        snow.staticFriction = 0.1f;
        NxMaterialIndex snowIndex = scene->createMaterial(snow)->getMaterialIndex();
        const int n = 2048;
        const NxReal cell = 4;
        std::vector<float> samples(size_t(n) * n);
        // Rows run along x and columns along z. Sample 1024 lies at 0 and sample 0 at -1024 * 4 =
        // -4096, the same shift the shape's local pose applies below; change one and the surface
        // no longer matches height().
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                samples[size_t(r) * n + c] = height((NxReal(r) - n / 2) * cell, (NxReal(c) - n / 2) * cell);
        NxHeightFieldDesc field;
        field.nbRows = field.nbColumns = n;
        field.format = NX_HF_F32;
        field.sampleStride = sizeof(float);
        field.samples = samples.data();
        NxHeightFieldShapeDesc terrain;
        terrain.heightField = sdk->createHeightField(field);
        terrain.rowScale = terrain.columnScale = cell;
        terrain.materialIndex = snowIndex;
        terrain.localPose.t = NxVec3(-n / 2 * cell, 0, -n / 2 * cell);
        NxActorDesc ground;
        ground.shapes.push_back(&terrain);
        ground.group = 1;
        scene->createActor(ground);

        // Must come before addRagdoll(), which reads the board's position.
        addBoard(NxVec3(-std::sin(slope), std::cos(slope), 0));
        addRagdoll();
        addTrees();
        addCamera();
        for (int i = 0; i < 25; ++i)
            addBody(i);
        bodies = int(scene->getNbActors()) - 1;
    }

    ~BenchScene() { NxReleasePhysicsSDK(sdk); }

    void addBoard(const NxVec3& normal)
    {
        NxMaterialDesc m;
        // With the anisotropic flag the V values apply across the first friction direction:
        // sliding friction is 0.9 one way and 0.015 the other, 60 times less.
        m.dynamicFriction = 0.015f;
        m.staticFriction = 0.1f;
        m.dynamicFrictionV = 0.9f;
        m.staticFrictionV = 2.5f;
        m.flags = NX_MF_ANISOTROPIC;
        NxMaterialIndex mat = scene->createMaterial(m)->getMaterialIndex();
        const NxReal W = 0.13f, L = 0.7f;
        NxSphereShapeDesc centre, balls[8];
        centre.radius = 0.1f;
        centre.localPose.t = NxVec3(0, 0.5f, 0);
        centre.materialIndex = mat;
        NxBoxShapeDesc deck;
        deck.group = 1;
        centre.group = 1;
        // Box dimensions are half extents, so the deck is 0.02 thick and reaches 0.01 below the
        // origin. The balls reach 0.05, so on even ground they touch first and carry the board.
        deck.dimensions = NxVec3(W - 0.05f, 0.01f, L - 0.2f);
        const NxVec3 at[8] = {
            {0.55f * W, 0, -0.85f * L}, {-0.55f * W, 0, -0.85f * L}, {0, 0, L}, {W, 0, 0}, {-W, 0, 0}, {0, 0, -L},
            {0.55f * W, 0, 0.85f * L},  {-0.55f * W, 0, 0.85f * L}};
        NxBodyDesc body;
        body.mass = 80;
        body.massSpaceInertia = NxVec3(80);
        body.solverIterationCount = 30;
        // Zero thresholds keep the body awake, so its solver cost is in every measured step.
        body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
        NxActorDesc desc;
        desc.body = &body;
        desc.group = 2;
        desc.shapes = {&centre, &deck};
        for (int i = 0; i < 8; ++i) {
            balls[i].radius = 0.05f;
            balls[i].localPose.t = at[i];
            balls[i].materialIndex = mat;
            balls[i].group = 1;
            desc.shapes.push_back(&balls[i]);
        }
        desc.globalPose.t = NxVec3(0, height(0, 0), 0) + normal * 0.06f;
        board = scene->createActor(desc);
        // Along the board's long axis, z, while the ground falls along x.
        board->setLinearVelocity(NxVec3(0, 0, 6));
    }

    // Twenty capsules in five arms of four, ball-jointed with projection, as heavy and light as a
    // ragdoll's hands, limbs and small parts.
    void addRagdoll()
    {
        // Kinematic: forces and joints don't move it, so the benchmark loop has to carry it along.
        NxBodyDesc fixed;
        fixed.mass = 0.01f;
        fixed.flags |= NX_BF_KINEMATIC;
        NxSphereShapeDesc core;
        core.radius = 0.1f;
        core.group = 4;
        core.shapeFlags |= NX_SF_DISABLE_COLLISION;
        NxActorDesc root;
        root.body = &fixed;
        root.shapes.push_back(&core);
        root.globalPose.t = board->getGlobalPosition() + NxVec3(0, 1.2f, 0);
        anchor = scene->createActor(root);
        // Picked by (arm + k) % 3, so neighbours in an arm differ in mass. Arm 0 gets 5, 1, 0.01,
        // 5, a 500:1 ratio at its last joint, which is hard on the solver.
        const NxReal masses[3] = {5, 1, 0.01f};
        for (int arm = 0; arm < 5; ++arm) {
            NxActor* parent = anchor;
            // 1.2566 is a fifth of a full turn, which spreads the arms 72 degrees apart; the 0.3
            // tilts them upwards.
            NxVec3 dir(std::cos(NxReal(arm) * 1.2566f), 0.3f, std::sin(NxReal(arm) * 1.2566f));
            dir.normalize();
            for (int k = 0; k < 4; ++k) {
                NxCapsuleShapeDesc link;
                link.radius = 0.06f;
                link.height = 0.15f;
                link.group = NxCollisionGroup(2 + k % 3);
                NxBodyDesc body;
                body.mass = masses[(arm + k) % 3];
                body.solverIterationCount = 30;
                body.linearDamping = 2;
                body.angularDamping = 3;
                body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
                NxActorDesc desc;
                desc.body = &body;
                desc.group = 2;
                desc.shapes.push_back(&link);
                // Link centres lie 0.3, 0.6, 0.9 and 1.2 from the anchor along the arm.
                NxVec3 at = anchor->getGlobalPosition() + dir * (0.3f * NxReal(k + 1));
                desc.globalPose.t = at;
                NxActor* child = scene->createActor(desc);
                NxD6JointDesc joint;
                joint.actor[0] = parent;
                joint.actor[1] = child;
                joint.xMotion = joint.yMotion = joint.zMotion = NX_D6JOINT_MOTION_LOCKED;
                // The last link of an arm is locked in rotation too, so it is welded to its
                // parent; the other joints only hold position.
                if (k == 3)
                    joint.swing1Motion = joint.swing2Motion = joint.twistMotion = NX_D6JOINT_MOTION_LOCKED;
                joint.projectionMode = NX_JPM_POINT_MINDIST;
                joint.projectionDistance = joint.projectionAngle = 0.01f;
                // Both actors must already be set and posed, since the global anchor is converted
                // into each one's frame. The point is halfway between links, as 0.15 is half the
                // 0.3 spacing.
                joint.setGlobalAnchor(at - dir * 0.15f);
                joint.setGlobalAxis(dir);
                scene->createJoint(joint);
                parent = child;
            }
        }
    }

    void addTrees()
    {
        for (int i = 0; i < 10; ++i) {
            NxCapsuleShapeDesc trunk, zone;
            trunk.radius = 0.75f;
            trunk.height = 9;
            trunk.group = 13;
            zone.radius = 2.25f;
            zone.height = 9;
            zone.group = 13;
            // Assigned, not or-ed, so the default flags are replaced.
            zone.shapeFlags = 31;
            NxBodyDesc body;
            body.mass = 1;
            body.flags |= NX_BF_KINEMATIC;
            NxActorDesc desc;
            desc.body = &body;
            desc.group = 4;
            desc.shapes = {&trunk, &zone};
            // x runs from -20 to -74 and z cycles through -8, 0 and 8; tree 4 stands at (-44, 0).
            NxReal x = -20 - 6.0f * NxReal(i), z = 8 * NxReal(i % 3) - 8;
            // Capsule height excludes the round caps, so lifting the centre by half of 9 puts the
            // lower cap's centre at ground level.
            desc.globalPose.t = NxVec3(x, height(x, z) + 4.5f, z);
            scene->createActor(desc);
        }
    }

    void addCamera()
    {
        NxSphereShapeDesc eye, zone;
        eye.radius = 0.01f;
        eye.group = 6;
        zone.radius = 5;
        zone.shapeFlags = 79;
        eye.group = 6;
        NxBodyDesc body;
        body.mass = 1000;
        body.flags |= NX_BF_DISABLE_GRAVITY;
        NxActorDesc desc;
        desc.body = &body;
        // Contacts are detected but don't push the camera or what it touches.
        desc.flags = NX_AF_DISABLE_RESPONSE;
        desc.group = 2;
        desc.shapes = {&eye, &zone};
        desc.globalPose.t = NxVec3(0, height(0, -5) + 3, -5);
        scene->createActor(desc);
    }

    void addBody(int i)
    {
        NxSphereShapeDesc sphere;
        NxBoxShapeDesc box;
        NxCapsuleShapeDesc capsule;
        // Only the chosen shape is used. The pointer is taken before the sizes are filled in,
        // which works because it refers to the local itself.
        NxShapeDesc* shape =
            i % 3 == 0 ? static_cast<NxShapeDesc*>(&sphere) : (i % 3 == 1 ? static_cast<NxShapeDesc*>(&box) : &capsule);
        sphere.radius = 0.3f;
        box.dimensions = NxVec3(0.3f, 0.2f, 0.4f);
        capsule.radius = 0.2f;
        capsule.height = 0.6f;
        NxBodyDesc body;
        body.mass = 5;
        body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
        NxActorDesc desc;
        desc.body = &body;
        desc.group = 3;
        shape->group = 10;
        desc.shapes = {shape};
        // 9 and 5 share no factor, so no two of the 25 bodies have the same x and z. Every nine
        // bodies start 1.2 higher: body 10 is at x = -4.5, z = 10, 2.2 above the ground.
        NxReal x = NxReal(i % 9) * 1.5f - 6, z = NxReal(i % 5) * 1.5f + 10;
        desc.globalPose.t = NxVec3(x, height(x, z) + 1 + NxReal(i / 9) * 1.2f, z);
        scene->createActor(desc);
    }

    void step()
    {
        scene->simulate(0.008f);
        scene->flushStream();
        // Blocks until the step is finished, so the timing covers the whole step and poses can be
        // read right after.
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
};

void BM_PhysicsRuntimeStep(benchmark::State& state)
{
    BenchScene s;
    // 125 steps of 8 ms are one simulated second, kept out of the timed loop.
    for (int i = 0; i < 125; ++i)
        s.step(); // let the piles form
    int tick = 0;
    for (auto _ : state) {
        // The game steers the board and moves the ragdoll's anchor with it every tick.
        s.board->setAngularVelocity(NxVec3(0, std::sin(0.01f * NxReal(tick++)), 0));
        // Sets a target that the kinematic anchor reaches during the next simulate, so it goes
        // before step().
        s.anchor->moveGlobalPosition(s.board->getGlobalPosition() + NxVec3(0, 1.2f, 0));
        s.step();
    }
    state.counters["bodies"] = s.bodies;
}
BENCHMARK(BM_PhysicsRuntimeStep)->Unit(benchmark::kMicrosecond);

struct CountHits : NxUserRaycastReport {
    int hits = 0;
    // The comma expression counts the hit and returns true, which asks for further hits; false
    // would end the ray at the first one.
    bool onHit(const NxRaycastHit&) override { return ++hits, true; }
};

// One of the game's ground rays: straight down, as long as a float allows, over the same scene.
void BM_PhysicsRuntimeGroundRay(benchmark::State& state)
{
    BenchScene s;
    CountHits report;
    int i = 0;
    for (auto _ : state) {
        // The two periods share no factor, so positions repeat only after 97 * 89 = 8633 rays. x
        // stays within -600 to 716 and z within -500 to 495, well inside the terrain.
        NxReal x = NxReal(i % 97) * 13.7f - 600, z = NxReal(i % 89) * 11.3f - 500;
        ++i;
        // Starting at 1000 clears the highest ground on this path, about 122 at x = -600.
        s.scene->raycastAllShapes(NxRay(NxVec3(x, 1000, z), NxVec3(0, -1, 0)), report, NX_ALL_SHAPES, 0xffffffff,
                                  NX_MAX_REAL);
    }
    benchmark::DoNotOptimize(report.hits);
}
BENCHMARK(BM_PhysicsRuntimeGroundRay)->Unit(benchmark::kMicrosecond);

} // namespace
