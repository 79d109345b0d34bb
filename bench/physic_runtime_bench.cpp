// Cost of one 8 ms step of the rigid-body runtime with a game-like load: a sloped ground, the board
// (a compound of ten shapes with anisotropic friction, 30 solver iterations), ten kinematic trees
// with trigger capsules, a camera sphere with a trigger, and ~45 boxes, spheres and capsules that
// never fall asleep.
#include "physic/runtime/NxPhysics.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace nx;

namespace {

// Builds a tilted plane with the board, trees, camera and loose bodies on or around it, then
// advances them one fixed step per step() call. The constructor does all the setup, so a benchmark
// only has to create the scene, let it settle and time the steps. The board's pointer is kept
// because the timed loop steers it.
struct BenchScene {
    NxPhysicsSDK* sdk;
    NxScene* scene;
    NxActor* board;
    // Actors without the ground: 1 board + 10 trees + 1 camera + 45 loose bodies = 57.
    int bodies = 0;

    BenchScene()
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        scene = sdk->createScene(desc);
        // Matches the time step() passes, so each call runs a single substep.
        scene->setTiming(0.008f, 8, NX_TIMESTEP_FIXED);
        // Actor groups: 1 is the ground, 2 the board and camera, 3 the loose bodies, 4 the trees.
        // Shape groups are numbered separately.
        scene->setActorGroupPairFlags(1, 2, NX_NOTIFY_ON_TOUCH);
        scene->setActorGroupPairFlags(2, 3, NX_NOTIFY_ALL);
        scene->setActorGroupPairFlags(2, 4, NX_NOTIFY_ALL);

        NxMaterialDesc snow;
        snow.dynamicFriction = 0.35f;
        snow.staticFriction = 0.1f;
        NxMaterialIndex snowIndex = scene->createMaterial(snow)->getMaterialIndex();
        const NxReal angle = 0.2f;
        NxPlaneShapeDesc plane;
        // Unit length by construction. The plane passes through the origin and rises towards +x,
        // so at x = -20 it lies about 4.05 below zero.
        plane.normal = NxVec3(-std::sin(angle), std::cos(angle), 0);
        plane.materialIndex = snowIndex;
        NxActorDesc ground;
        ground.shapes.push_back(&plane);
        ground.group = 1;
        scene->createActor(ground);

        addBoard(plane.normal);
        addTrees();
        addCamera();
        for (int i = 0; i < 45; ++i) addBody(i);
        bodies = int(scene->getNbActors()) - 1;
    }

    // The one release made here; the scene and its actors get none of their own.
    ~BenchScene() { NxReleasePhysicsSDK(sdk); }

    void addBoard(const NxVec3& normal)
    {
        NxMaterialDesc m;
        m.dynamicFriction = 0.015f;
        m.staticFriction = 0.1f;
        // Friction in the second direction, used because of the anisotropic flag: 0.9 against
        // 0.015 when sliding.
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
        deck.dimensions = NxVec3(W - 0.05f, 0.01f, L - 0.2f);
        // Four balls form pairs near the two ends at z = 0.85 * 0.7 = 0.595 either way, two mark
        // the tips and two the sides at x = 0.13 either way.
        const NxVec3 at[8] = {{0.55f * W, 0, -0.85f * L}, {-0.55f * W, 0, -0.85f * L}, {0, 0, L}, {W, 0, 0},
                              {-W, 0, 0}, {0, 0, -L}, {0.55f * W, 0, 0.85f * L}, {-0.55f * W, 0, 0.85f * L}};
        NxBodyDesc body;
        body.mass = 80;
        // Gives the inertia directly instead of having it derived from the ten shapes.
        body.massSpaceInertia = NxVec3(80);
        body.solverIterationCount = 30;
        body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
        NxActorDesc desc;
        desc.body = &body;
        desc.group = 2;
        desc.shapes = {&centre, &deck};
        for (int i = 0; i < 8; ++i) {
            balls[i].radius = 0.05f;
            balls[i].localPose.t = at[i];
            balls[i].materialIndex = mat;
            desc.shapes.push_back(&balls[i]);
        }
        // The 0.06 lift exceeds the balls' radius of 0.05, so the board starts just above the
        // plane.
        desc.globalPose.t = normal * 0.06f;
        board = scene->createActor(desc);
        board->setLinearVelocity(NxVec3(0, 0, 6));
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
            // Replaces the default shape flags rather than adding to them.
            zone.shapeFlags = 31;
            NxBodyDesc body;
            body.mass = 1;
            // Kinematic, so the board can hit a tree without moving it.
            body.flags |= NX_BF_KINEMATIC;
            NxActorDesc desc;
            desc.body = &body;
            desc.group = 4;
            desc.shapes = {&trunk, &zone};
            desc.globalPose.t = NxVec3(-20 - 6.0f * i, 0, 8 * NxReal(i % 3) - 8);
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
        NxBodyDesc body;
        body.mass = 1000;
        // Without gravity the camera doesn't fall, and with response disabled below, contacts
        // don't push it either.
        body.flags |= NX_BF_DISABLE_GRAVITY;
        NxActorDesc desc;
        desc.body = &body;
        desc.flags = NX_AF_DISABLE_RESPONSE;
        desc.group = 2;
        desc.shapes = {&eye, &zone};
        desc.globalPose.t = NxVec3(0, 3, -5);
        scene->createActor(desc);
    }

    void addBody(int i)
    {
        NxSphereShapeDesc sphere;
        NxBoxShapeDesc box;
        NxCapsuleShapeDesc capsule;
        // Cycles sphere, box, capsule, giving 15 of each among the 45 bodies.
        NxShapeDesc* shape = i % 3 == 0 ? static_cast<NxShapeDesc*>(&sphere)
                                        : (i % 3 == 1 ? static_cast<NxShapeDesc*>(&box) : &capsule);
        sphere.radius = 0.3f;
        box.dimensions = NxVec3(0.3f, 0.2f, 0.4f);
        capsule.radius = 0.2f;
        capsule.height = 0.6f;
        NxBodyDesc body;
        body.mass = 5;
        // Keeps resting bodies awake, so a settled pile still costs solver time.
        body.sleepLinearVelocity = body.sleepAngularVelocity = 0;
        NxActorDesc desc;
        desc.body = &body;
        desc.group = 3;
        desc.shapes = {shape};
        // The 9 and 5 cycles meet again only after 45 bodies, so each has its own x and z. Each
        // nine start 1.2 higher: body 20 has x = -3 and y = 1 + 2 * 1.2 = 3.4.
        desc.globalPose.t = NxVec3(NxReal(i % 9) * 1.5f - 6, 1 + NxReal(i / 9) * 1.2f, NxReal(i % 5) * 1.5f + 10);
        scene->createActor(desc);
    }

    void step()
    {
        scene->simulate(0.008f);
        scene->flushStream();
        // Waits for the step to end; without the wait the timing could miss part of the work.
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
};

void BM_PhysicsRuntimeStep(benchmark::State& state)
{
    BenchScene s;
    // One simulated second, run before timing starts.
    for (int i = 0; i < 125; ++i) s.step(); // let the piles form
    int tick = 0;
    for (auto _ : state) {
        // The game re-poses kinematic trees and steers the board every tick.
        s.board->setAngularVelocity(NxVec3(0, std::sin(0.01f * NxReal(tick++)), 0));
        s.step();
    }
    state.counters["bodies"] = s.bodies;
}
BENCHMARK(BM_PhysicsRuntimeStep)->Unit(benchmark::kMicrosecond);

} // namespace
