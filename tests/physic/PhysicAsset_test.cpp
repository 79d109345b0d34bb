// Physic assets: loading through the resource engine, instancing into a model at a pose, groups,
// repeated instancing, joints, and files that do not load.
#include "physic/PhysicAsset.h"

#include "io/PXLLoader.h"
#include "physic/collada/PhysicsBuilder.h"
#include "physic/collada/PhysicsLibrary.h"
#include "services/ResourceEngine.h"
#include "support/PhysicFixture.h"
#include "utils/Log.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace ptest;

namespace {

using Matrix = std::array<float, 16>;

// Column-major 4 x 4: rotation by radians about axis, then the translation.
Matrix poseMatrix(const NxVec3& axis, float radians, const NxVec3& translation)
{
    // Rotation entry (row, col) goes to element 4 * col + row, so row 1, column 0 lands in m[1]
    // and row 0, column 1 in m[4].
    const NxMat33 r(NxQuat::fromAngleAxisRad(radians, axis));
    Matrix m{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[4 * col + row] = r(row, col);
    // Elements 3, 7 and 11 keep the zeros of the initialiser, which together with the 1 in element
    // 15 form the bottom row of a rigid transform.
    m[12] = translation.x, m[13] = translation.y, m[14] = translation.z;
    m[15] = 1;
    return m;
}

// Reads back the layout that poseMatrix writes and ignores the bottom row. The tests need this
// form to compute expected poses with the runtime's own pose multiplication.
NxMat34 toPose(const Matrix& m)
{
    NxMat34 pose;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            pose.M(row, col) = m[4 * col + row];
    pose.t = NxVec3(m[12], m[13], m[14]);
    return pose;
}

::testing::AssertionResult samePose(const NxMat34& a, const NxMat34& b, float eps = 1e-4f)
{
    // Stops at the first component that differs by more than eps, so the message names one
    // rotation entry, or prints both positions in full. The tolerance is absolute and applies to
    // each component, not to a distance.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            if (std::fabs(a.M(row, col) - b.M(row, col)) > eps)
                return ::testing::AssertionFailure() << "rotation differs at " << row << "," << col;
        if (std::fabs(a.t[row] - b.t[row]) > eps)
            return ::testing::AssertionFailure() << "position (" << a.t.x << ", " << a.t.y << ", " << a.t.z << ") vs ("
                                                 << b.t.x << ", " << b.t.y << ", " << b.t.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// The number is padded to two digits, 1 giving "Box01" and 12 giving "Box12", which must match the
// body names in the bridge file exactly.
std::string boxName(int i)
{
    char name[8];
    std::snprintf(name, sizeof(name), "Box%02d", i);
    return name;
}

// Tied to the media file: the first test asserts that the file yields this many distinctly named
// actors, so a bridge with more or fewer blocks needs a new value here.
constexpr int kIceBlocks = 12;
const char* const kIceBridge = "referenceobj/icebridge.pml";
const char* const kUnitBox = "<geometry><box><size>1 1 1</size></box></geometry>";

// Gives each test a temporary directory, a log file inside it and a resource engine whose one
// registered loader is the PXLLoader. The media path points at the game media, except while a test
// reads files it has written itself.
class PhysicAssetTest : public PhysicsTest {
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // The log goes to the temporary directory so that log() can read back what the loader
        // reported, both for checks and for failure messages.
        ASSERT_TRUE(Logger::instance().reopen(dir.file("log")));
        resources.setMediaPath(qbtest::mediaDir());
        resources.addLoader(RefPtr<ResourceLoader>(new PXLLoader));
    }

    // A plain model added to the engine (the engine keeps it alive while it is listed).
    RefPtr<PhysicModel> addedModel(const char* name = "IceCubePhysicModel")
    {
        // The returned reference is separate from the engine's, so a test can still inspect the
        // model after RemoveModel and decide when it is finally destroyed.
        RefPtr<PhysicModel> model(new PhysicModel(nullptr, name));
        engine->AddModel(model.get());
        return model;
    }

    RefPtr<PhysicAsset> load(const std::string& name)
    {
        // A failed load and a resource of another type both come out as a null reference, so one
        // ASSERT_TRUE in the caller covers both.
        return RefPtr<PhysicAsset>(dynamic_cast<PhysicAsset*>(resources.getResource(name)));
    }

    // An asset from a physics library text, through the loader.
    RefPtr<PhysicAsset> loadText(const std::string& libraryBody)
    {
        // The counter gives each text its own file name, asset1.pml, then asset2.pml, so a second
        // call in one test does not overwrite the first file.
        const std::string name = "asset" + std::to_string(++written) + ".pml";
        EXPECT_TRUE(qbtest::writeFile(dir.file(name),
                                      "<COLLADA><library type=\"physics\">" + libraryBody + "</library></COLLADA>"));
        // Names are looked up under the media path, so it points at the temporary directory for
        // this one load and is put back afterwards. Without the second call a later load of the
        // bridge would search the wrong place.
        resources.setMediaPath(dir.path() + "/");
        RefPtr<PhysicAsset> asset = load(name);
        resources.setMediaPath(qbtest::mediaDir());
        return asset;
    }

    std::string log() { return qbtest::readFile(dir.file("log")); }

    // Declared before the resource engine and therefore destroyed after it, so the directory
    // outlasts whatever the engine still holds.
    qbtest::TempDir dir;
    ResourceEngine resources;
    int written = 0;
};

// The file's own placement and groups of every body: the library instanced as it is, outside any
// model (those actors are released again).
std::map<std::string, NxMat34> instanceAsFile(PhysicAsset& asset, PhysicEngine& engine,
                                              NxActorGroup* actorGroup = nullptr,
                                              NxCollisionGroup* shapeGroup = nullptr)
{
    nxml::Library* library = asset.getLibrary();
    // Instancing stores the created actor in each body of the library, which is where the loop
    // below picks it up.
    nxml::instanceLibrary(library, engine.getSDK(), engine.getScene(), nullptr);
    std::map<std::string, NxMat34> poses;
    for (int m = 0; m < library->models.count(); ++m)
        for (int b = 0; b < library->models[m]->bodies.count(); ++b) {
            NxActor* actor = library->models[m]->bodies[b]->actor;
            // Name and pose are copied out before the actor is released. Bodies sharing a name
            // would collapse into one entry, which the size check in the bridge test would expose.
            poses[actor->getName()] = actor->getGlobalPose();
            if (actorGroup)
                *actorGroup = actor->getGroup();
            if (shapeGroup)
                *shapeGroup = actor->getShapes()[0]->getGroup();
            engine.getScene()->releaseActor(*actor);
        }
    return poses;
}

} // namespace

TEST_F(PhysicAssetTest, IceBridgeLoadsAndItsBoxesArePlacedAndGroupedByName)
{
    RefPtr<PhysicAsset> asset = load(kIceBridge);
    ASSERT_TRUE(asset) << log();
    EXPECT_TRUE(asset->isLoaded());
    EXPECT_FALSE(asset->isLoadPending());
    EXPECT_EQ(asset->getName(), kIceBridge);
    // Physics assets are not cached: every request reads the file anew.
    RefPtr<PhysicAsset> again = load(kIceBridge);
    ASSERT_TRUE(again);
    // Both references are still held here, so the addresses cannot coincide through reuse of freed
    // memory: different pointers do mean different assets.
    EXPECT_NE(again.get(), asset.get());
    EXPECT_EQ(resources.cacheSize(), 0u);

    // The file's placement and groups, from a plain instancing outside any model.
    const std::map<std::string, NxMat34> filePoses = instanceAsFile(*asset, *engine);
    ASSERT_EQ(filePoses.size(), static_cast<size_t>(kIceBlocks));

    RefPtr<PhysicModel> model = addedModel();
    // A turn and an offset on all three axes, so that a swapped row and column, a missing
    // translation or a wrong multiplication order would show in the poses.
    const Matrix matrix = poseMatrix(NxVec3(0, 1, 0), 0.7f, NxVec3(120, 35.5f, -40));
    asset->Instantiate(model.get(), matrix.data(), 3, 10);

    EXPECT_EQ(model->getRegisteredActors().size(), static_cast<size_t>(kIceBlocks));
    for (int i = 1; i <= kIceBlocks; ++i) {
        SCOPED_TRACE(boxName(i));
        PhysicActorUserData* data = model->GetActorData(boxName(i));
        // A fatal check, because the lines below read through the pointer.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->kind, 0);
        EXPECT_EQ(data->type, PHYSIC_OBJECT_PARTICLE);
        EXPECT_EQ(data->model, model.get());
        NxActor* actor = data->actor;
        ASSERT_NE(actor, nullptr);
        // The actor points back to the same record that the name lookup returns, so a change made
        // through one, such as the kind set below, is seen through the other.
        EXPECT_EQ(actor->userData, data);
        EXPECT_TRUE(actor->isDynamic());
        // The file pose applies first and the matrix second: a box at p in the file ends at R * p
        // + t, and its own rotation is turned by R as well.
        EXPECT_TRUE(samePose(actor->getGlobalPose(), toPose(matrix) * filePoses.at(boxName(i))));
        EXPECT_EQ(actor->getGroup(), 3);
        ASSERT_EQ(actor->getNbShapes(), 1u);
        EXPECT_EQ(actor->getShapes()[0]->getGroup(), 10);
        EXPECT_TRUE(actor->getShapes()[0]->getFlag(NX_SF_VISUALIZATION));
        // What the bridge does next: mark its blocks.
        data->kind = i - 1;
        data->type = PHYSIC_OBJECT_ICE_CUBE;
    }
    // One past the last block: an unknown name gives null.
    EXPECT_EQ(model->GetActorData("Box13"), nullptr);
    ASSERT_EQ(model->getAssets().size(), 1u);
    EXPECT_EQ(model->getAssets().front().get(), asset.get());

    // The bridge holds its blocks frozen until it breaks.
    model->SetFrozen(true);
    // Five steps would let loose blocks drop or push each other apart. The poses must still equal
    // the instanced ones within the tolerance.
    step(5);
    for (int i = 1; i <= kIceBlocks; ++i)
        EXPECT_TRUE(samePose(model->GetActorData(boxName(i))->actor->getGlobalPose(),
                             toPose(matrix) * filePoses.at(boxName(i))))
            << boxName(i);

    const NxU32 before = engine->getScene()->getNbActors();
    engine->RemoveModel(model.get());
    EXPECT_EQ(engine->getScene()->getNbActors(), before - kIceBlocks);
    // Covers the whole test: neither the two loads nor the instancing may have written a loader
    // message.
    EXPECT_EQ(log().find("PXLLoader"), std::string::npos) << log();
}

TEST_F(PhysicAssetTest, GroupsZeroLeaveTheFileGroups)
{
    RefPtr<PhysicAsset> asset = load(kIceBridge);
    ASSERT_TRUE(asset);
    // The 99 is a marker: if the helper never filled these in, the comparisons below would fail
    // unless the actors really had group 99.
    NxActorGroup fileActorGroup = 99;
    NxCollisionGroup fileShapeGroup = 99;
    // The helper overwrites both groups for every body and so returns those of the last one. The
    // loop below then expects that same pair on all twelve boxes.
    const std::map<std::string, NxMat34> filePoses = instanceAsFile(*asset, *engine, &fileActorGroup, &fileShapeGroup);

    RefPtr<PhysicModel> model = addedModel();
    // No turn and no offset make this the identity, so the boxes must stand exactly where the file
    // puts them.
    const Matrix identity = poseMatrix(NxVec3(0, 1, 0), 0, NxVec3(0, 0, 0));
    asset->Instantiate(model.get(), identity.data(), 0, 0);
    for (int i = 1; i <= kIceBlocks; ++i) {
        SCOPED_TRACE(boxName(i));
        NxActor* actor = model->GetActorData(boxName(i))->actor;
        EXPECT_EQ(actor->getGroup(), fileActorGroup);
        EXPECT_EQ(actor->getShapes()[0]->getGroup(), fileShapeGroup);
        EXPECT_TRUE(samePose(actor->getGlobalPose(), filePoses.at(boxName(i))));
    }
}

TEST_F(PhysicAssetTest, InstancingTwiceMakesTwoSetsAndKeepsOneReference)
{
    RefPtr<PhysicAsset> asset = load(kIceBridge);
    RefPtr<PhysicAsset> other = load(kIceBridge); // another asset of the same file
    ASSERT_TRUE(asset && other);
    RefPtr<PhysicModel> model = addedModel();
    // Counted after the model was added, so that only actors made by instancing enter the
    // differences below.
    const NxU32 sceneActors = engine->getScene()->getNbActors();

    const Matrix first = poseMatrix(NxVec3(0, 1, 0), 0, NxVec3(0, 0, 0));
    // The 30 along z sets the two copies apart, which lets the z check below tell which Box01 the
    // name lookup returns.
    const Matrix second = poseMatrix(NxVec3(0, 1, 0), 0, NxVec3(0, 0, 30));
    asset->Instantiate(model.get(), first.data(), 3, 10);
    asset->Instantiate(model.get(), second.data(), 3, 10);

    EXPECT_EQ(engine->getScene()->getNbActors(), sceneActors + 2 * kIceBlocks);
    EXPECT_EQ(model->getRegisteredActors().size(), static_cast<size_t>(2 * kIceBlocks));
    // The name map keeps the first set.
    EXPECT_LT(model->GetActorData("Box01")->actor->getGlobalPosition().z, 1.0f);
    ASSERT_EQ(model->getAssets().size(), 1u);
    EXPECT_EQ(asset->getRefCount(), 2); // ours and the model's

    // Only a repeat of the last asset is dropped.
    other->Instantiate(model.get(), second.data(), 3, 10);
    asset->Instantiate(model.get(), second.data(), 3, 10);
    // The list grows from [asset] to [asset, other] and then to [asset, other, asset], because the
    // last entry before the final call was the other one. With the test's own reference, the asset
    // is held three times.
    EXPECT_EQ(model->getAssets().size(), 3u);
    EXPECT_EQ(asset->getRefCount(), 3);

    // Leaving the scene releases every set; the model keeps its asset references until it goes.
    engine->RemoveModel(model.get());
    // Four sets of twelve were instanced by now, and all 48 actors must be gone, including those
    // whose names were already taken.
    EXPECT_EQ(engine->getScene()->getNbActors(), sceneActors);
    EXPECT_EQ(asset->getRefCount(), 3);
    model.reset();
    EXPECT_EQ(asset->getRefCount(), 1);
    EXPECT_EQ(other->getRefCount(), 1);
}

TEST_F(PhysicAssetTest, BodiesAtTheOriginEndAtTheMatrixPose)
{
    RefPtr<PhysicAsset> asset = loadText(std::string("<physicsmodel id=\"M\"><rigidbody id=\"Hub\">") + kUnitBox +
                                         "</rigidbody><rigidbody id=\"Arm\"><translate>2 0 0</translate>" + kUnitBox +
                                         "</rigidbody></physicsmodel>");
    ASSERT_TRUE(asset) << log();
    RefPtr<PhysicModel> model = addedModel("Turned");
    // A quarter turn about z, then moved, as the game writes it: columns are the images of the x,
    // y and z axes, the translation is in elements 12-14.
    const float matrix[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, -3, 8, 1};
    asset->Instantiate(model.get(), matrix, 0, 0);

    NxMat33 quarterTurn;
    quarterTurn.setColumn(0, NxVec3(0, 1, 0));
    quarterTurn.setColumn(1, NxVec3(-1, 0, 0));
    NxActor* hub = model->GetActorData("Hub")->actor;
    // The hub has no translation in the file, so its position is the matrix translation itself.
    EXPECT_TRUE(samePose(hub->getGlobalPose(), NxMat34(quarterTurn, NxVec3(5, -3, 8))));
    // The arm turns about the asset's origin, not about its own centre: x goes to y.
    NxActor* arm = model->GetActorData("Arm")->actor;
    // The arm's (2, 0, 0) turns into (0, 2, 0), and adding (5, -3, 8) gives (5, -1, 8). Turned
    // about its own centre it would sit at (7, -3, 8) instead.
    EXPECT_TRUE(samePose(arm->getGlobalPose(), NxMat34(quarterTurn, NxVec3(5, -1, 8))));
}

TEST_F(PhysicAssetTest, JointsAreRegisteredHoldWhereTheBodiesAreAndLeaveFirst)
{
    // A weight hanging from a fixed hook; the hook side of the joint holds on to the world.
    RefPtr<PhysicAsset> asset =
        loadText(std::string("<physicsmodel id=\"Lamp\"><rigidbody id=\"Hook\"><dynamic>0</dynamic>") + kUnitBox +
                 "</rigidbody><rigidbody id=\"Weight\"><mass>2</mass><translate>0 -2 0</translate>" + kUnitBox +
                 "</rigidbody><joint id=\"Rope\" parent=\"#Hook\" child=\"#Weight\">"
                 "<parentplacement><position>0 -1 0</position></parentplacement>"
                 "<childplacement><position>0 1 0</position></childplacement></joint></physicsmodel>");
    ASSERT_TRUE(asset) << log();
    RefPtr<PhysicModel> model = addedModel("Lamp");
    const NxU32 sceneActors = engine->getScene()->getNbActors();
    // In the file both anchors meet at (0, -1, 0): one below the hook at the origin and one above
    // the weight at (0, -2, 0). A turn about y leaves that point alone, so the matrix moves it to
    // (40, 9, -25).
    const Matrix matrix = poseMatrix(NxVec3(0, 1, 0), 1.2f, NxVec3(40, 10, -25));
    asset->Instantiate(model.get(), matrix.data(), 3, 10);

    NxJoint* rope = model->GetJoint("Rope");
    ASSERT_NE(rope, nullptr) << log();
    NxActor *parent = nullptr, *child = nullptr;
    rope->getActors(&parent, &child);
    // A null actor is how the runtime names the world as one side of a joint.
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(child, model->GetActorData("Weight")->actor);

    // The weight hangs where it was put instead of being pulled to the file's coordinates.
    step(30);
    // The weight's file position (0, -2, 0) lies on the turning axis, so only the translation
    // counts: 10 - 2 = 8 in y, with x and z taken straight from the matrix.
    const NxVec3 hanging = child->getGlobalPosition();
    EXPECT_NEAR(hanging.x, 40, 0.05f);
    EXPECT_NEAR(hanging.y, 8, 0.05f);
    EXPECT_NEAR(hanging.z, -25, 0.05f);
    // The tolerance is looser than the default 1e-4 because the solver has worked on the joint for
    // 30 steps.
    EXPECT_TRUE(samePose(NxMat34(child->getGlobalOrientation(), NxVec3()), NxMat34(toPose(matrix).M, NxVec3()), 1e-2f));

    // Joints go before their actors.
    engine->RemoveModel(model.get());
    EXPECT_EQ(engine->getScene()->getNbJoints(), 0u);
    EXPECT_EQ(engine->getScene()->getNbActors(), sceneActors);
    // Runs the scene once more with the joint and both bodies gone, so that anything left pointing
    // at them would surface here.
    step(1);
}

TEST_F(PhysicAssetTest, MissingOrDamagedFileGivesNullWithALogLine)
{
    std::string bridge = qbtest::readFile(qbtest::mediaDir() + kIceBridge);
    // Without this check an unreadable bridge would silently turn the cut file into a second empty
    // one.
    ASSERT_FALSE(bridge.empty());
    ASSERT_TRUE(qbtest::writeFile(dir.file("cut.pml"), bridge.substr(0, bridge.size() / 3)));
    // The explicit length is needed because the text contains a zero byte, at which a plain
    // conversion to std::string would stop.
    ASSERT_TRUE(qbtest::writeFile(dir.file("noise.pml"), std::string("\x01\xff<<\0>&", 8)));
    ASSERT_TRUE(qbtest::writeFile(dir.file("empty.pml"), ""));
    resources.setMediaPath(dir.path() + "/");
    for (const char* name : {"missing.pml", "cut.pml", "noise.pml", "empty.pml"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(resources.getResource(name), nullptr);
        // The log keeps growing through the loop, so the search includes the full path: a line
        // left by an earlier name cannot satisfy a later one.
        EXPECT_NE(log().find("PXLLoader: cannot read the physics asset \"" + dir.file(name) + "\""), std::string::npos)
            << log();
    }
}

TEST_F(PhysicAssetTest, InstancingNeedsAModelInTheScene)
{
    RefPtr<PhysicAsset> asset = load(kIceBridge);
    ASSERT_TRUE(asset);
    // Never added to the engine, so it has no scene to create actors in.
    RefPtr<PhysicModel> loose(new PhysicModel(nullptr, "Loose"));
    const Matrix identity = poseMatrix(NxVec3(0, 1, 0), 0, NxVec3(0, 0, 0));
    // The death test runs the call in a child process and looks for "getScene" in its error
    // output, so the asset and model of this process stay untouched.
    EXPECT_DEATH(asset->Instantiate(loose.get(), identity.data(), 0, 0), "getScene");
}
