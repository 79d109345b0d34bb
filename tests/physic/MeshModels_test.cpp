/*
 * Checks the models built from triangle meshes: scenery, rocks and the solid gates of buoys. Each
 * test configures a model, adds it to the engine, which creates its actors and meshes, and then
 * probes the surface with downward rays, a dropped board or a trigger ball. Mesh and material
 * counts taken before and after show that removing a model also gives back what it had created.
 * The expected heights come from the shapes in the model files, so a changed file changes these
 * numbers too.
 */
#include "physic/BuoyPhysicModel.h"
#include "physic/NxUtils.h"
#include "physic/StaticPhysicModels.h"
#include "support/PhysicFixture.h"

#include <algorithm>

using namespace ptest;

namespace {

// Returns null when the shape is not a triangle mesh. The rock test compares the addresses to see
// that two actors share one mesh.
NxTriangleMesh* meshOf(NxActor* actor, NxU32 shape = 0)
{
    NxTriangleMeshShape* s = actor->getShapes()[shape]->isTriangleMesh();
    return s ? &s->getTriangleMesh() : nullptr;
}

// The z-up model files stand upright under the entities' axis swap.
Matrix4 uprightAt(float x, float y, float z)
{
    // The translation is written after the axis swap, so x, y and z are plain world coordinates.
    Matrix4 m;
    swizzleModelMatrix(m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Casts a ray straight down from y = 100 and returns the height at which it meets an actor of the
// given type. A miss gives -1, so callers can read a negative result as "nothing here" only while
// the surfaces they look for lie above 0.
float groundUnder(PhysicEngine& engine, int type, float x, float z)
{
    Point3D hit;
    float distance = 0;
    engine.Raycast(x, 100, z, 0, -1, 0);
    return engine.GetRaycastHit(type, hit, distance) ? hit.y : -1.0f;
}

} // namespace

TEST_F(PhysicsTest, ReferenceMeshesAreCookedInMemory)
{
    NxTriangleMeshShapeDesc desc;
    const std::string path = qbtest::mediaDir() + "referenceobj/start.obj";
    const NxU32 meshes = engine->getSDK()->getNbTriangleMeshes();
    ASSERT_TRUE(NxUtils::LoadObjMesh(desc, engine->getSDK(), path, "StartRef", 0.1f));
    ASSERT_NE(desc.meshData, nullptr);
    // Comparing C strings with EXPECT_EQ compares addresses: the description points into path,
    // which must outlive it.
    EXPECT_EQ(desc.name, path.c_str());
    EXPECT_EQ(engine->getSDK()->getNbTriangleMeshes(), meshes + 1);
    NxUtils::ObjMesh read;
    ASSERT_TRUE(NxUtils::ReadObjMesh(path, "StartRef", 0.1f, read));
    EXPECT_EQ(desc.meshData->getNbTriangles(), read.indices.size() / 3);
    // The reader's vertices are a flat list of three floats each, so the x of vertex 1 is at index
    // 3.
    EXPECT_NEAR(desc.meshData->getVertices()[1].x, read.vertices[3], 1e-6f);

    // A missing group, and a group without faces, leave the description as it was.
    NxTriangleMeshShapeDesc other;
    EXPECT_FALSE(NxUtils::LoadObjMesh(other, engine->getSDK(), path, "ZielRef", 0.1f));
    qbtest::TempDir dir;
    // Three vertices and a group name but no face line, so there is nothing to cook.
    ASSERT_TRUE(qbtest::writeFile(dir.file("empty.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\ng Empty\n"));
    EXPECT_FALSE(NxUtils::LoadObjMesh(other, engine->getSDK(), dir.file("empty.obj"), "Empty", 1.0f));
    EXPECT_EQ(other.meshData, nullptr);
    // Still one more than at the start: the first load's mesh remains and the two failed loads
    // added none.
    EXPECT_EQ(engine->getSDK()->getNbTriangleMeshes(), meshes + 1);
}

TEST_F(PhysicsTest, StaticMeshStandsWhereItsOwnerPutsIt)
{
    RefPtr<StaticPhysicModel> hut(new StaticPhysicModel(nullptr));
    EXPECT_TRUE(hut->SetMesh("hutsmall.obj", "SmallHutRef", nullptr));
    hut->SetScale(1.0f);
    // This pose comes before AddModel, so the actor has to be created at it; the later SetPose
    // tests moving an actor that already exists.
    hut->SetPose(uprightAt(10, 5, 0));
    engine->AddModel(hut.get());
    NxActor* actor = hut->getActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_STREQ(actor->getName(), "static");
    EXPECT_EQ(actor->getGroup(), 3);
    EXPECT_EQ(static_cast<PhysicActorUserData*>(actor->userData)->type, PHYSIC_OBJECT_TRIGGER);
    EXPECT_EQ(actor->getShapes()[0]->getMaterial(), 0); // the scene's default
    EXPECT_EQ(getShapeCode(*actor->getShapes()[0]), 0);
    // The roof's ridge (along the world z axis) is 3.2 m above the hut's foot, the eaves 2 m.
    EXPECT_NEAR(groundUnder(*engine, PHYSIC_OBJECT_TRIGGER, 10, 0), 8.2f, 0.02f);
    // The foot is at y = 5, so the ridge is at 5 + 3.2 = 8.2. At 1.65 to the side the roof has
    // dropped by 1.165 to 7.035, just inside the eaves at 7.
    EXPECT_NEAR(groundUnder(*engine, PHYSIC_OBJECT_TRIGGER, 11.65f, 0), 7.035f, 0.02f);

    // A late placement moves the mesh there (not by the old and the new one together).
    hut->SetPose(uprightAt(-20, 0, 0));
    // Adding the two placements would put the hut at x = -10, and this ray would miss it.
    EXPECT_NEAR(groundUnder(*engine, PHYSIC_OBJECT_TRIGGER, -20, 0), 3.2f, 0.02f);
    EXPECT_LT(groundUnder(*engine, PHYSIC_OBJECT_TRIGGER, 10, 0), 0.0f);

    // A board dropped onto it comes to rest on the roof.
    ProbeModel* b = probe("board", [](ProbeModel& m) {
        // The long side lies across the ridge and the box is centred over it, so it can balance
        // there.
        return dynamicBox(m, PHYSIC_OBJECT_BOARD, 2, NxVec3(-20, 4, 0), NxVec3(0.7f, 0.05f, 0.15f), 10.0f, 1);
    });
    step(60);
    // The board's centre rests half its thickness above the ridge: 3.2 + 0.05 = 3.25.
    EXPECT_NEAR(b->actor->getGlobalPosition().y, 3.25f, 0.1f);

    const NxU32 meshes = engine->getSDK()->getNbTriangleMeshes();
    engine->RemoveModel(hut.get());
    EXPECT_EQ(engine->getSDK()->getNbTriangleMeshes(), meshes - 1);
}

TEST_F(PhysicsTest, BrokenTreeHasItsOwnSurface)
{
    NxMaterialDesc bark;
    bark.dynamicFriction = 0.5f;
    bark.staticFriction = 1.0f;
    bark.restitution = 0.0f;
    RefPtr<StaticPhysicModel> tree(new StaticPhysicModel(nullptr));
    tree->SetMesh("brokentree.obj", "BrokenTreeRef", &bark);
    const NxU32 materials = engine->getScene()->getNbMaterials();
    engine->AddModel(tree.get());
    ASSERT_NE(tree->getActor(), nullptr);
    const NxMaterial* m = engine->getScene()->getMaterialFromIndex(tree->getActor()->getShapes()[0]->getMaterial());
    // Index 0 is the scene's default material, so any other index shows that the tree got one of
    // its own.
    EXPECT_NE(m->getMaterialIndex(), 0);
    EXPECT_FLOAT_EQ(m->getDynamicFriction(), 0.5f);
    EXPECT_FLOAT_EQ(m->getStaticFriction(), 1.0f);
    engine->RemoveModel(tree.get());
    // The material made for the tree leaves the scene with it, although the RefPtr still holds the
    // model.
    EXPECT_EQ(engine->getScene()->getNbMaterials(), materials);
}

TEST_F(PhysicsTest, StaticMeshOwnerHearsTriggersTwice)
{
    TestEntity* totem = entity("totem");
    TestEntity* rider = entity("rider");
    RefPtr<StaticPhysicModel> mesh(new StaticPhysicModel(totem));
    mesh->SetMesh("totem.obj", "TotemRef", nullptr);
    mesh->SetPose(uprightAt(0, 0, 0));
    engine->AddModel(mesh.get());
    // A moving trigger ball of a rider (a hand) reaching into the totem.
    probe(
        "hand",
        [](ProbeModel& m) {
            NxSphereShapeDesc ball;
            ball.radius = 0.3f;
            // The trigger flag is on the visiting ball, not on the totem's mesh, yet the mesh's
            // owner must be told.
            ball.shapeFlags = NX_TRIGGER_ENABLE;
            setShapeCode(ball, 5);
            NxBodyDesc body;
            body.mass = 1;
            NxActorDesc desc;
            desc.body = &body;
            desc.globalPose.t = NxVec3(0, 2, 0.3f);
            desc.shapes.push_back(&ball);
            NxActor* a = m.CreateActor(desc, 1, PHYSIC_OBJECT_HAND_TRIGGER);
            a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
            return a;
        },
        rider);
    step();
    std::vector<std::string> heard;
    for (const auto& c : calls())
        if (c.rfind("totem state", 0) == 0)
            heard.push_back(c);
    // A single step must give exactly two identical calls, so state code that reacts to this
    // trigger has to bear being called twice for one touch.
    EXPECT_EQ(heard, (std::vector<std::string>{"totem state trigger rider shape 0 value 0",
                                               "totem state trigger rider shape 0 value 0"}));
}

TEST_F(PhysicsTest, RocksShareOneMesh)
{
    const NxU32 meshes = engine->getSDK()->getNbTriangleMeshes();
    RefPtr<BumpPhysicModel> rocks(new BumpPhysicModel(nullptr, 1.0f));
    engine->AddModel(rocks.get());
    ASSERT_TRUE(rocks->hasMesh());
    // Plain matrices suffice here, without uprightAt, because the rock's file is already y-up.
    Matrix4 a, b;
    a.m[12] = 5;
    b.m[12] = -5;
    b.m[14] = 3;
    rocks->AddBump(a);
    rocks->AddBump(b);
    ASSERT_EQ(rocks->getActors().size(), 2u);
    // One mesh for two rocks: AddBump adds an actor and reuses the mesh that was ready after
    // AddModel.
    EXPECT_EQ(engine->getSDK()->getNbTriangleMeshes(), meshes + 1);
    EXPECT_EQ(meshOf(rocks->getActors()[0]), meshOf(rocks->getActors()[1]));
    for (NxActor* rock : rocks->getActors()) {
        EXPECT_STREQ(rock->getName(), "bump");
        EXPECT_EQ(rock->getGroup(), 1);
        EXPECT_EQ(getShapeCode(*rock->getShapes()[0]), 13);
        EXPECT_EQ(static_cast<PhysicActorUserData*>(rock->userData)->type, PHYSIC_OBJECT_BUMP);
    }
    // Each rock stands at its placement (the y-up rock's top about 0.9 above its origin).
    EXPECT_NEAR(groundUnder(*engine, PHYSIC_OBJECT_BUMP, 5, 0), 0.9f, 0.15f);
    EXPECT_NEAR(groundUnder(*engine, PHYSIC_OBJECT_BUMP, -5, 3), 0.9f, 0.15f);
    engine->RemoveModel(rocks.get());
    EXPECT_EQ(engine->getSDK()->getNbTriangleMeshes(), meshes);
}

TEST_F(PhysicsTest, BuoyGatesAreSolid)
{
    struct Case {
        int kind;
        int type;
        int code;
        float top; // the gate's highest point above the buoy
    };
    // Kinds 3 and 5 are absent because they have no gate actor.
    const Case cases[] = {{0, PHYSIC_OBJECT_START_BUOY, 11, 4.0f},
                          {1, PHYSIC_OBJECT_CONE_BUOY, 5, 1.2f},
                          {2, PHYSIC_OBJECT_FINISH_BUOY, 7, 4.5f},
                          {4, PHYSIC_OBJECT_START_BUOY, 11, 4.5f}};
    for (const Case& c : cases) {
        RefPtr<BuoyPhysicModel> buoy(new BuoyPhysicModel(nullptr, c.kind, Point3D(0, 10, 0), Point3D(), Matrix4()));
        engine->AddModel(buoy.get());
        // The identity pose has a zero translation, yet the buoy stays at y = 10, as the ray below
        // confirms: SetPose turns the gate and SetPosition moves it.
        buoy->SetPose(Matrix4()); // upright
        NxActor* gate = buoy->getGateActor();
        ASSERT_NE(gate, nullptr) << c.kind;
        EXPECT_EQ(static_cast<PhysicActorUserData*>(gate->userData)->type, c.type);
        EXPECT_EQ(getShapeCode(*gate->getShapes()[0]), c.code);
        EXPECT_EQ(gate->getShapes()[0]->getGroup(), 7);
        EXPECT_EQ(gate->getGroup(), 3);
        EXPECT_STREQ(gate->getName(), "buoy");
        // The cone is the one kind here without a trigger actor; the others must have both.
        EXPECT_EQ(c.kind == 1, buoy->getTriggerActor() == nullptr);
        // The banner (or the cone's tip) seen from above.
        const float x = c.kind == 1 ? 0.0f : 2.0f;
        // The ray may also meet the trigger spheres, so the hit is picked by actor instead of
        // taking the first one. For kind 0 it must lie at 10 + 4.0 = 14.
        engine->Raycast(x, 100, 0, 0, -1, 0);
        const auto& hits = engine->getHits();
        const auto onGate =
            std::find_if(hits.begin(), hits.end(), [gate](const PhysicRaycastHit& h) { return h.actor == gate; });
        // Has to stop the test on a miss, because the next line dereferences the iterator.
        ASSERT_NE(onGate, hits.end()) << c.kind;
        EXPECT_NEAR(onGate->point.y, 10 + c.top, 0.1f) << c.kind;
        buoy->SetPosition(0, 20, 0);
        EXPECT_EQ(gate->getGlobalPosition(), NxVec3(0, 20, 0));
        engine->RemoveModel(buoy.get());
    }
}
