/*
 * Builds small physics documents into a live scene and checks the actors, shapes, materials,
 * joints and cooked meshes that come out. The usual path is text, then a library from load, then
 * instanceLibrary, after which the library's own objects point at what was made: actor on a body,
 * created on a joint, cookedMesh on a convex. A second instancing overwrites a body's actor
 * pointer, so lookups must come after the call they are meant to check. Messages are checked by
 * counting text in a log file that the fixture opens anew for each test.
 */
#include "physic/collada/PhysicsBuilder.h"

#include "ReaderTestSupport.h"
#include "physic/runtime/RuntimeFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using readertest::lib;
using readertest::load;

namespace {

// Keeps the names in the order of the calls, so a test can check the sequence and the repeats as
// well as which objects were reported.
struct RecordingCallback : PMLInstanceCallback {
    std::vector<std::string> actors, joints;
    // Asks the actor for its shapes, so it depends on being called only for actors that were
    // really made. The joint version below leaves its pointer alone and needs no such promise.
    int onActor(nx::NxActor* actor, const nxml::String& name) override
    {
        actors.push_back(name.c_str());
        return static_cast<int>(actor->getNbShapes());
    }
    void onJoint(nx::NxJoint*, const nxml::String& name) override { joints.push_back(name.c_str()); }
};

struct Builder : rtest::RuntimeTest {
    qbtest::TempDir dir;
    void SetUp() override
    {
        // The base fixture goes first, as the tests rely on the sdk and scene it provides. If the
        // log then cannot be opened, the fatal failure makes googletest skip the test body, so no
        // count is taken from a log that is not there.
        RuntimeTest::SetUp();
        ASSERT_TRUE(Logger::instance().reopen(dir.file("log")));
    }
    std::string log() { return qbtest::readFile(dir.file("log")); }
    // Counts over everything logged since SetUp, reading the file again on each call, so messages
    // from loading and from instancing add up. The search goes on one character after each hit,
    // which means overlapping matches count too: "aa" is found twice in "aaa".
    int count(const std::string& needle)
    {
        std::string text = log();
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }
};

// Size gives full edge lengths, so the volume is 1 and the mass at density 1 is 1 as well. As this
// is a plain pointer, the string sums below need a std::string on one side of the first plus.
const char* const kUnitBox = "<geometry><box><size>1 1 1</size></box></geometry>";

} // namespace

TEST_F(Builder, ShapesKeepTheirOwnPoseOnASharedBox)
{
    auto l = load(lib("<geometry id=\"b\"><box><size>2 4 6</size></box></geometry>"
                      "<rigidbody id=\"r\"><position>1 2 3</position><rotate>0 1 0 90</rotate><mass>3</mass>"
                      "<shape><geometry url=\"#b\"/></shape><shape><position>3 0 0</position>"
                      "<geometry url=\"#b\"/></shape></rigidbody>"));
    ASSERT_TRUE(l);
    nxml::instanceLibrary(l.get(), sdk, scene, nullptr);
    nx::NxActor* a = readertest::body(*l, "r")->actor;
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->getName(), "r");
    EXPECT_TRUE(a->isDynamic());
    EXPECT_FLOAT_EQ(a->getMass(), 3);
    EXPECT_NEAR(a->getGlobalPosition().z, 3, 1e-6f);
    // Row 0, column 2 of a rotation about y is the sine of the angle: +90 gives 1 and -90 would
    // give -1. The check therefore fixes the direction of the turn and the use of degrees in one
    // go.
    EXPECT_NEAR(a->getGlobalOrientation()(0, 2), 1, 1e-6f); // 90 degrees about y
    ASSERT_EQ(a->getNbShapes(), 2u);
    for (nx::NxU32 i = 0; i < 2; ++i) {
        nx::NxBoxShape* box = a->getShapes()[i]->isBox();
        ASSERT_NE(box, nullptr);
        // The file gives full edges of 2 4 6 while the runtime box holds half extents, hence 1 2
        // 3.
        EXPECT_EQ(box->getDimensions(), nx::NxVec3(1, 2, 3));
        EXPECT_TRUE(box->getFlag(nx::NX_SF_VISUALIZATION));
        // The file gives these two shapes no id; the name they carry is that of the geometry they
        // both refer to.
        EXPECT_STREQ(box->getName(), "b");
    }
    EXPECT_EQ(a->getShapes()[0]->getLocalPosition(), nx::NxVec3(0, 0, 0));
    EXPECT_EQ(a->getShapes()[1]->getLocalPosition(), nx::NxVec3(3, 0, 0));
}

TEST_F(Builder, MassFollowsTheShapesWhenNotGiven)
{
    auto l = load(lib("<rigidbody id=\"light\">" + std::string(kUnitBox) +
                      "<linear_velocity type=\"float3\">0 0 2</linear_velocity></rigidbody>"
                      "<rigidbody id=\"heavy\"><mass>5</mass>" +
                      kUnitBox +
                      "</rigidbody>"
                      "<rigidbody id=\"fixed\"><dynamic>0</dynamic><mass>5</mass>" +
                      kUnitBox +
                      "</rigidbody>"
                      "<rigidbody id=\"capsule\"><geometry><capsule><radius>0.5</radius><p0>0 0 0</p0>"
                      "<p1>0 0 2</p1></capsule></geometry></rigidbody>"));
    ASSERT_TRUE(l);
    nxml::instanceLibrary(l.get(), sdk, scene, nullptr);
    nx::NxActor* light = readertest::body(*l, "light")->actor;
    ASSERT_NE(light, nullptr);
    EXPECT_NEAR(light->getMass(), 1, 1e-5f); // a unit box at density 1
    EXPECT_EQ(light->getLinearVelocity(), nx::NxVec3(0, 0, 2));
    // The unit box alone would weigh 1, like the light body above. A result of 5, not 6, shows
    // that the given mass replaces the one computed from the shapes and is not added to it.
    EXPECT_NEAR(readertest::body(*l, "heavy")->actor->getMass(), 5, 1e-5f);
    // A mass in the file does not make a body move: with dynamic at 0 the actor is static although
    // the mass is 5.
    EXPECT_FALSE(readertest::body(*l, "fixed")->actor->isDynamic());
    nx::NxActor* capsule = readertest::body(*l, "capsule")->actor;
    ASSERT_NE(capsule, nullptr);
    nx::NxCapsuleShape* c = capsule->getShapes()[0]->isCapsule();
    ASSERT_NE(c, nullptr);
    // The height is the distance between p0 and p1 and leaves out the round ends; with radius 0.5
    // the whole capsule is 3 long.
    EXPECT_FLOAT_EQ(c->getHeight(), 2);
    // The capsule's axis (local y) runs along the file's p0 -> p1 (z), centred between them.
    nx::NxMat34 pose = c->getLocalPose();
    EXPECT_NEAR(pose.M.getColumn(1).z, 1, 1e-5f);
    EXPECT_NEAR(pose.t.z, 1, 1e-5f);
}

TEST_F(Builder, InstancingTwiceMakesActorsTwiceAndMaterialsOnce)
{
    auto l = load(lib("<physicsmaterial id=\"ice\"><staticFriction>0.1</staticFriction>"
                      "<dynamicFriction>0.05</dynamicFriction></physicsmaterial>"
                      "<rigidbody id=\"a\"><shape>" +
                      std::string(kUnitBox) +
                      "<physicsmaterial url=\"#ice\"/></shape></rigidbody>"
                      "<rigidbody id=\"b\"><position>0 2 0</position>" +
                      kUnitBox + "</rigidbody>"));
    ASSERT_TRUE(l);
    // One material is defined but two are counted: the definition itself and the copy read through
    // the reference in the shape of body a.
    ASSERT_EQ(l->materials.count(), 2);
    RecordingCallback callback;
    const nx::NxU32 materialsBefore = scene->getNbMaterials();
    nxml::instanceLibrary(l.get(), sdk, scene, &callback);
    EXPECT_EQ(scene->getNbMaterials(), materialsBefore + 2);
    nx::NxActor* first = readertest::body(*l, "a")->actor;
    nxml::instanceLibrary(l.get(), sdk, scene, &callback);
    EXPECT_EQ(scene->getNbMaterials(), materialsBefore + 2);
    EXPECT_EQ(scene->getNbActors(), 4u);
    // The first actor is still in the scene, as the count of 4 shows, so the new one cannot have
    // taken over its address and comparing pointers is meaningful.
    EXPECT_NE(readertest::body(*l, "a")->actor, first); // the latest instancing's actor
    EXPECT_EQ(callback.actors, (std::vector<std::string>{"a", "b", "a", "b"}));

    nx::NxActor* a = readertest::body(*l, "a")->actor;
    // A shape holds only a material index, which has to be looked up in the scene the shape
    // belongs to.
    nx::NxMaterial* ice = scene->getMaterialFromIndex(a->getShapes()[0]->getMaterial());
    EXPECT_FLOAT_EQ(ice->getStaticFriction(), 0.1f);
    // Body b names no material, and its shape stays at index 0.
    EXPECT_EQ(readertest::body(*l, "b")->actor->getShapes()[0]->getMaterial(), 0);

    // Another scene gets materials of its own.
    nx::NxSceneDesc desc;
    // The library has already been instanced into the first scene, and its material indices mean
    // nothing here. Treating the materials as already made would leave the shapes with indices
    // from the wrong scene.
    nx::NxScene* other = sdk->createScene(desc);
    ASSERT_NE(other, nullptr);
    const nx::NxU32 otherBefore = other->getNbMaterials();
    nxml::instanceLibrary(l.get(), sdk, other, nullptr);
    EXPECT_EQ(other->getNbMaterials(), otherBefore + 2);
    EXPECT_EQ(callback.actors.size(), 4u); // no callback this time
}

TEST_F(Builder, JointWithoutPlacementsIsSkippedWithOneMessage)
{
    auto l =
        load(lib("<rigidbody id=\"a\">" + std::string(kUnitBox) + "</rigidbody><joint id=\"loose\" child=\"#a\"/>"));
    ASSERT_TRUE(l);
    RecordingCallback callback;
    nxml::instanceLibrary(l.get(), sdk, scene, &callback);
    EXPECT_EQ(readertest::joint(*l, "loose")->created, nullptr);
    EXPECT_TRUE(callback.joints.empty());
    // The log covers loading and instancing together, so a count of 1 means that the two steps
    // complain once between them. The skipped joint must not be reported as a failed creation
    // either.
    EXPECT_EQ(count("without placement specified"), 1);
    EXPECT_EQ(count("Joint Creation Failed"), 0);
}

TEST_F(Builder, CreateSceneUsesTheFilesGravity)
{
    ASSERT_TRUE(qbtest::writeFile(dir.file("fall.pml"),
                                  lib("<scenedesc><gravity>0 -3 0</gravity></scenedesc><rigidbody id=\"a\">" +
                                      std::string(kUnitBox) + "</rigidbody>")));
    nx::NxScene* made = nxml::createScene(dir.file("fall.pml").c_str(), sdk, nullptr);
    ASSERT_NE(made, nullptr);
    nx::NxVec3 g;
    made->getGravity(g);
    EXPECT_EQ(g, nx::NxVec3(0, -3, 0));
    EXPECT_EQ(made->getNbActors(), 1u);
    // A file that cannot be opened gives null and no empty scene.
    EXPECT_EQ(nxml::createScene(dir.file("missing.pml").c_str(), sdk, nullptr), nullptr);
    // When a scene is passed in, the bodies go into it and the same pointer comes back; with null,
    // as above, a new scene is made.
    EXPECT_EQ(nxml::createScene(dir.file("fall.pml").c_str(), sdk, scene), scene);
    EXPECT_EQ(scene->getNbActors(), 1u);
}

TEST_F(Builder, IceBridgeInstancesItsBoxesByName)
{
    const std::string path = qbtest::mediaDir() + "referenceobj/icebridge.pml";
    std::unique_ptr<nxml::Library> l(nxml::loadLibrary(path.c_str()));
    ASSERT_TRUE(l) << path << " (run the media target)";
    RecordingCallback callback;
    nxml::instanceLibrary(l.get(), sdk, scene, &callback);
    ASSERT_EQ(callback.actors.size(), 12u);
    for (int i = 1; i <= 12; ++i) {
        char name[8];
        // The longest name is "Box12", six characters with the terminator, so the buffer of eight
        // is enough. The width of two pads with a zero, which gives Box01 for the first body and
        // matches the names in the asset.
        std::snprintf(name, sizeof(name), "Box%02d", i);
        EXPECT_EQ(callback.actors[static_cast<size_t>(i - 1)], name);
        nx::NxActor* a = readertest::body(*l, name)->actor;
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isDynamic());
        EXPECT_NEAR(a->getMass(), 5, 1e-4f);
    }
    EXPECT_EQ(count("ERROR"), 0) << log();
}

TEST_F(Builder, ASharedConvexIsCookedOnceAndTriangleMeshesCook)
{
    auto l =
        load(lib("<geometry id=\"hull\"><convex_mesh><source id=\"pts\"><float_array count=\"24\">"
                 "0 0 0 1 0 0 0 1 0 1 1 0 0 0 1 1 0 1 0 1 1 1 1 1</float_array></source>"
                 "<vertices><input source=\"#pts\"/></vertices></convex_mesh></geometry>"
                 "<geometry id=\"ground\"><trimesh><vertices count=\"4\">0 0 0 4 0 0 0 0 4 4 0 4</vertices>"
                 "<triangles count=\"2\">0 2 1 1 2 3</triangles></trimesh></geometry>"
                 "<rigidbody id=\"a\"><mass>1</mass><shape><geometry url=\"#hull\"/></shape></rigidbody>"
                 "<rigidbody id=\"b\"><mass>1</mass><position>0 3 0</position>"
                 "<shape><geometry url=\"#hull\"/></shape></rigidbody>"
                 "<rigidbody id=\"floor\"><dynamic>0</dynamic><shape><geometry url=\"#ground\"/></shape></rigidbody>"));
    ASSERT_TRUE(l);
    // The cooked meshes belong to the sdk and not to the scene, so the test notes the counts
    // beforehand and compares differences.
    const nx::NxU32 convexBefore = sdk->getNbConvexMeshes();
    const nx::NxU32 meshesBefore = sdk->getNbTriangleMeshes();
    nxml::instanceLibrary(l.get(), sdk, scene, nullptr);
    nxml::instanceLibrary(l.get(), sdk, scene, nullptr);
    // The hull is used four times, by two bodies in each of two instancings, yet cooked once. The
    // actors are not shared in this way: three bodies instanced twice make six.
    EXPECT_EQ(sdk->getNbConvexMeshes(), convexBefore + 1);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), meshesBefore + 1);
    EXPECT_EQ(scene->getNbActors(), 6u);

    // The cast is unchecked and relies on the hull being the first geometry in the text. Another
    // geometry placed before it would make this read the wrong type.
    nx::NxConvexMesh* hull = static_cast<nxml::Convex*>(l->geometries[0])->cookedMesh;
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 8u);
    for (const char* id : {"a", "b"}) {
        nx::NxActor* actor = readertest::body(*l, id)->actor;
        ASSERT_NE(actor, nullptr) << id;
        ASSERT_EQ(actor->getNbShapes(), 1u) << id;
        nx::NxConvexShape* shape = actor->getShapes()[0]->isConvexMesh();
        ASSERT_NE(shape, nullptr) << id;
        // Compares addresses, as equal contents would also be found if each shape had a cooked
        // copy of its own.
        EXPECT_EQ(&shape->getConvexMesh(), hull);
        EXPECT_STREQ(shape->getName(), "hull");
    }
    nx::NxActor* floor = readertest::body(*l, "floor")->actor;
    ASSERT_NE(floor, nullptr);
    nx::NxTriangleMeshShape* ground = floor->getShapes()[0]->isTriangleMesh();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getTriangleMesh().getNbTriangles(), 2u);
    // The last of the four vertices in the file is 4 0 4, so cooking has to keep the vertices in
    // file order.
    EXPECT_EQ(ground->getTriangleMesh().getVertices()[3], nx::NxVec3(4, 0, 4));
    EXPECT_EQ(count("ERROR"), 0) << log();
}

TEST_F(Builder, AMeshThatDoesNotCookLeavesItsShapeOut)
{
    // Three points span no volume.
    auto l = load(lib("<geometry id=\"flat\"><convex_mesh><source id=\"pts\"><float_array count=\"9\">"
                      "0 0 0 1 0 0 0 1 0</float_array></source><vertices><input source=\"#pts\"/></vertices>"
                      "</convex_mesh></geometry>"
                      "<rigidbody id=\"a\"><dynamic>0</dynamic>" +
                      std::string(kUnitBox) + "<shape><geometry url=\"#flat\"/></shape></rigidbody>"));
    ASSERT_TRUE(l);
    nxml::instanceLibrary(l.get(), sdk, scene, nullptr);
    nx::NxActor* a = readertest::body(*l, "a")->actor;
    ASSERT_NE(a, nullptr);
    // The body is still built from what is left: of its box and its flat hull only the box becomes
    // a shape.
    EXPECT_EQ(a->getNbShapes(), 1u);
    EXPECT_NE(a->getShapes()[0]->isBox(), nullptr);
    EXPECT_EQ(count("ERROR: convex geometry flat cannot be cooked"), 1) << log();
}

TEST_F(Builder, AGivenInertiaTensorIsDiagonalised)
{
    // Principal moments 1, 3 and 5; the first two about the diagonals of the x-y plane.
    auto l = load(lib("<rigidbody id=\"spun\"><mass>5</mass><inertia>2 1 0 1 2 0 0 0 5</inertia>" +
                      std::string(kUnitBox) + "</rigidbody>"));
    ASSERT_TRUE(l);
    nxml::instanceLibrary(l.get(), sdk, scene, nullptr);
    nx::NxActor* a = readertest::body(*l, "spun")->actor;
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->getMass(), 5, 1e-5f);
    // The block 2 1, 1 2 has the moments 2 - 1 = 1 and 2 + 1 = 3, and the third axis keeps its 5.
    // The order in which the runtime lists them is not part of the rule, so they are sorted before
    // comparing.
    nx::NxVec3 d = a->getMassSpaceInertiaTensor();
    std::vector<float> moments{d.x, d.y, d.z};
    std::sort(moments.begin(), moments.end());
    EXPECT_NEAR(moments[0], 1, 1e-4f);
    EXPECT_NEAR(moments[1], 3, 1e-4f);
    EXPECT_NEAR(moments[2], 5, 1e-4f);
    // Turned back into the world, the body has the file's tensor.
    nx::NxMat33 world = a->getGlobalInertiaTensor();
    const float expected[3][3] = {{2, 1, 0}, {1, 2, 0}, {0, 0, 5}};
    // The moments alone would not show a wrong mass frame. The off-diagonal 1 is (3 - 1) / 2, and
    // its sign depends on which diagonal of the x-y plane carries the 3, so this checks the axes
    // too.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(world(row, col), expected[row][col], 1e-4f) << row << col;
}

TEST_F(Builder, JointsAreCreatedWithTheirLimits)
{
    constexpr float kDeg = 0.017453292f;
    // The three numbers of min and max are, in order, the ranges of swing1, swing2 and twist. A
    // swing has one symmetric limit, while twist keeps a low and a high one.
    struct Case {
        const char* min;
        const char* max;
        nx::NxD6JointMotion swing1, swing2, twist;
        float swing1Limit, swing2Limit, twistLow, twistHigh; // degrees
    };
    const nx::NxD6JointMotion L = nx::NX_D6JOINT_MOTION_LIMITED, F = nx::NX_D6JOINT_MOTION_FREE,
                              X = nx::NX_D6JOINT_MOTION_LOCKED;
    // An empty range locks the axis, one that reaches 180 degrees either way frees it, and
    // anything between limits it. The twist of -200 to 200 is free and its stored limits are cut
    // to -180 and 180.
    const Case cases[] = {
        {"-30 -30 -45", "30 30 45", L, L, L, 30, 30, -45, 45},
        {"-180 -10 0", "180 10 0", F, L, X, 180, 10, 0, 0},
        {"-10 -10 -200", "10 10 200", L, L, F, 10, 10, -180, 180},
    };
    // The passes share one scene and one log. Actors from earlier passes stay where they are,
    // which is harmless because each lookup goes through the library of its own pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        auto l = load(lib("<rigidbody id=\"P\">" + std::string(kUnitBox) +
                          "</rigidbody><rigidbody id=\"C\"><position>0 -2 0</position>" + kUnitBox +
                          "</rigidbody><joint id=\"hinge\" parent=\"#P\" child=\"#C\">"
                          "<parentplacement><position>0 -1 0</position></parentplacement>"
                          "<childplacement><position>0 1 0</position></childplacement>"
                          "<rotlimitmin>" +
                          c.min + "</rotlimitmin><rotlimitmax>" + c.max + "</rotlimitmax></joint>"));
        ASSERT_TRUE(l);
        RecordingCallback callback;
        nxml::instanceLibrary(l.get(), sdk, scene, &callback);
        nx::NxJoint* created = readertest::joint(*l, "hinge")->created;
        ASSERT_NE(created, nullptr) << log();
        EXPECT_EQ(callback.joints, std::vector<std::string>{"hinge"});
        EXPECT_STREQ(created->getName(), "hinge");
        nx::NxActor *parent = nullptr, *child = nullptr;
        created->getActors(&parent, &child);
        EXPECT_EQ(parent, readertest::body(*l, "P")->actor);
        EXPECT_EQ(child, readertest::body(*l, "C")->actor);
        // Both placements meet at one world point: the parent at 0 with -1, and the child at -2
        // with +1, each give y = -1.
        EXPECT_NEAR(created->getGlobalAnchor().y, -1, 1e-5f);

        ASSERT_NE(created->isD6Joint(), nullptr);
        nx::NxD6JointDesc d;
        created->isD6Joint()->saveToDesc(d);
        EXPECT_EQ(d.swing1Motion, c.swing1);
        EXPECT_EQ(d.swing2Motion, c.swing2);
        EXPECT_EQ(d.twistMotion, c.twist);
        EXPECT_EQ(d.xMotion, X);
        EXPECT_EQ(d.yMotion, X);
        EXPECT_EQ(d.zMotion, X);
        // The file is in degrees and the joint in radians, so a limit of 30 is expected as about
        // 0.5236.
        EXPECT_NEAR(d.swing1Limit.value, c.swing1Limit * kDeg, 1e-5f);
        EXPECT_NEAR(d.swing2Limit.value, c.swing2Limit * kDeg, 1e-5f);
        EXPECT_NEAR(d.twistLimit.low.value, c.twistLow * kDeg, 1e-5f);
        EXPECT_NEAR(d.twistLimit.high.value, c.twistHigh * kDeg, 1e-5f);
        EXPECT_EQ(count("Joint Creation Failed"), 0);
    }
}
