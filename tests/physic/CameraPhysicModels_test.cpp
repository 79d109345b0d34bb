#include "gfx/SceneView.h"
#include "physic/CameraPhysicModels.h"
#include "support/PhysicFixture.h"

using namespace ptest;

namespace {

struct RecordingCamera : SceneView {
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return matrix; }
    int classifyBox(BoundingBox&) override { return 1; }
    void onContact(const PhysicContactInfo& info) override { contacts.push_back(info.otherType); }
    void onTrigger() override { ++triggers; }
    Matrix4 matrix;
    std::vector<int> contacts;
    int triggers = 0;
};

// Installs the camera as the scene's view for the test's duration.
struct CameraScope {
    explicit CameraScope(SceneView* view) { scene().setView(view); }
    ~CameraScope() { scene().setView(nullptr); }
    static Scene3D& scene() { return GameEngine::instance()->getGraphicsEngine()->getScene(); }
};

NxActor* floating(ProbeModel& m, int type, const NxVec3& pos)
{
    NxActor* a = dynamicBox(m, type, 2, pos, NxVec3(0.2f, 0.2f, 0.2f), 10.0f, 2);
    a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    return a;
}

} // namespace

TEST_F(PhysicsTest, CameraSphereReportsWhatComesNearToTheCamera)
{
    RecordingCamera camera;
    CameraScope scope(&camera);
    ground();
    RefPtr<CameraPhysicModel> model(new CameraPhysicModel(nullptr, 0));
    engine->AddModel(model.get());
    NxActor* sphere = model->getActor();
    ASSERT_NE(sphere, nullptr);
    EXPECT_STREQ(sphere->getName(), "cam");
    EXPECT_EQ(sphere->getGroup(), 2);
    EXPECT_EQ(sphere->getShapes()[0]->getGroup(), 6);
    EXPECT_EQ(sphere->getShapes()[1]->getFlags(), 79u);
    EXPECT_TRUE(sphere->readActorFlag(NX_AF_DISABLE_RESPONSE));
    EXPECT_TRUE(sphere->readBodyFlag(NX_BF_DISABLE_GRAVITY));

    // The eye up in the air, a ragdoll part 3 m from it: reported on entering and every step.
    model->SetPose(poseAt(0, 20, 0));
    ProbeModel* part =
        probe("part", [](ProbeModel& m) { return floating(m, PHYSIC_OBJECT_RAGDOLL, NxVec3(40, 20, 0)); });
    step();
    EXPECT_EQ(camera.triggers, 0);
    part->actor->setGlobalPosition(NxVec3(3, 20, 0));
    step(3);
    EXPECT_EQ(camera.triggers, 3);
    part->actor->setGlobalPosition(NxVec3(6, 20, 0));
    step(2);
    EXPECT_EQ(camera.triggers, 3);

    // Ray casts do not see the large sphere.
    EXPECT_EQ(engine->Raycast(2, 30, 0, 0, -1, 0), 1); // the ground only

    // The eye sinking into the ground is reported as a contact and not pushed back.
    engine->RemoveModel(part);
    model->SetPose(poseAt(0, 0.0f, 0));
    step(3);
    EXPECT_GE(camera.contacts.size(), 2u);
    EXPECT_EQ(camera.contacts.front(), PHYSIC_OBJECT_GROUND);
    EXPECT_NEAR(sphere->getGlobalPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(sphere->getGlobalPosition().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, HelicopterTriggersByVariant)
{
    for (int variant : {1, 2, 3}) {
        RefPtr<HeliPhysicModel> heli(new HeliPhysicModel(nullptr, Point3D(0, 50, 0), Point3D(), Matrix4(), variant));
        engine->AddModel(heli.get());
        NxActor* actor = heli->getActor();
        ASSERT_NE(actor, nullptr);
        ASSERT_EQ(actor->getNbShapes(), 3u);
        const bool large = variant == 2;
        EXPECT_FLOAT_EQ(actor->getShapes()[0]->isSphere()->getRadius(), 0.01f);
        EXPECT_FLOAT_EQ(actor->getShapes()[1]->isSphere()->getRadius(), large ? 6.0f : 4.0f);
        EXPECT_FLOAT_EQ(actor->getShapes()[2]->isSphere()->getRadius(), large ? 7.0f : 5.0f);
        EXPECT_EQ(actor->getShapes()[2]->getLocalPosition(), NxVec3(0, 0, 6));
        EXPECT_EQ(actor->getShapes()[0]->getGroup(), 9);
        EXPECT_EQ(actor->getShapes()[1]->getFlags(), 15u);
        EXPECT_STREQ(actor->getName(), "heli");
        EXPECT_EQ(actor->getGroup(), 2);
        EXPECT_NEAR(actor->getGlobalPosition().y, 50.0f, 1e-4f);
        heli->SetTriggerRadius(9.0f);
        EXPECT_FLOAT_EQ(actor->getShapes()[1]->isSphere()->getRadius(), 9.0f);
        engine->RemoveModel(heli.get());
    }
}

TEST_F(PhysicsTest, HelicopterHearsOnlyTheGround)
{
    TestEntity* heliEntity = entity("heli0");
    TestEntity* rider = entity("rider");
    ground();
    RefPtr<HeliPhysicModel> heli(new HeliPhysicModel(heliEntity, Point3D(0, 50, 0), Point3D(), Matrix4(), 1));
    engine->AddModel(heli.get());
    probe(
        "board", [](ProbeModel& m) { return floating(m, PHYSIC_OBJECT_BOARD, NxVec3(0, 50, 2)); }, rider);
    step(2);
    // The rider inside the trigger spheres reaches no state through the helicopter.
    for (const auto& c : calls())
        EXPECT_TRUE(c.rfind("heli0 state", 0) != 0) << c;

    // Down near the ground (turned a quarter about y): the state hears the ground, without entity.
    Matrix4 pose;
    Matrix4::fromEuler(pose, 0, 1.5707964f, 0);
    pose.m[12] = 10;
    pose.m[13] = 3;
    pose.m[14] = 0;
    heli->SetPose(pose);
    EXPECT_NEAR(heli->getActor()->getGlobalPosition().x, 10.0f, 1e-4f);
    // The sphere 6 ahead along the local z axis follows the turn.
    const NxVec3 ahead = heli->getActor()->getShapes()[2]->getGlobalPosition();
    Point3D expected;
    Matrix4::transformPoint(expected, pose, 0, 0, 6);
    EXPECT_NEAR(ahead.x, expected.x, 1e-3f);
    EXPECT_NEAR(ahead.z, expected.z, 1e-3f);
    calls().clear();
    step();
    int heard = 0;
    for (const auto& c : calls())
        if (c.rfind("heli0 state trigger null shape 0 value 0", 0) == 0)
            ++heard;
    EXPECT_GE(heard, 1);
}
