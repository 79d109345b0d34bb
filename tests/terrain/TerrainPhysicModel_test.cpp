#include "support/PhysicFixture.h"
#include "terrain/HeightField.h"
#include "terrain/TerrainPhysicModel.h"

#include <cmath>
#include <memory>

using namespace ptest;

namespace {

// A test mountain: a slope with bumps, 60 m of height range.
std::unique_ptr<HeightField> testField(unsigned w, unsigned h)
{
    auto field = std::make_unique<HeightField>(w, h);
    for (unsigned z = 0; z < h; ++z)
        for (unsigned x = 0; x < w; ++x)
            field->setHeight(
                x, z, 20.0f + 0.3f * float(z) + 8.0f * std::sin(0.3f * float(x)) * std::cos(0.2f * float(z)), false);
    return field;
}

// The terrain's own height at a world point (local position from the grid's first vertex).
float fieldHeight(const HeightField& f, float x, float z)
{
    return f.getInterpolatedHeight(x + f.getExtentX() * 0.5f, z + f.getExtentZ() * 0.5f);
}

} // namespace

TEST_F(PhysicsTest, GroundFollowsTheHeightFieldEverywhere)
{
    auto field = testField(65, 49);
    RefPtr<TerrainPhysicModel> ground(new TerrainPhysicModel(nullptr));
    engine->AddModel(ground.get());
    ground->AddHeightField(*field, 0, 0, 65, 49);
    ASSERT_NE(ground->getActor(), nullptr);
    EXPECT_EQ(ground->getActor()->getGroup(), 1);
    EXPECT_EQ(static_cast<PhysicActorUserData*>(ground->getActor()->userData)->type, PHYSIC_OBJECT_GROUND);
    ASSERT_EQ(ground->getBlocks().size(), 1u);
    const NxHeightField* hf = ground->getBlocks()[0].heightField;
    // Every vertex, the last row and column included: the ground spans -128 ... +128 by -96 ... +96.
    EXPECT_EQ(hf->getNbRows(), 65u);
    EXPECT_EQ(hf->getNbColumns(), 49u);
    const NxMaterial* snow = engine->getScene()->getMaterialFromIndex(ground->getGroundMaterial());
    EXPECT_FLOAT_EQ(snow->getDynamicFriction(), 0.35f);
    EXPECT_FLOAT_EQ(snow->getStaticFriction(), 0.1f);

    // The lowest vertex becomes -32768, the highest 32767.
    float lowest = 1e9f, highest = -1e9f;
    unsigned lowAt[2] = {0, 0}, highAt[2] = {0, 0};
    for (unsigned z = 0; z < 49; ++z)
        for (unsigned x = 0; x < 65; ++x) {
            const float v = field->getHeightAt(x, z);
            if (v < lowest) {
                lowest = v;
                lowAt[0] = x, lowAt[1] = z;
            }
            if (v > highest) {
                highest = v;
                highAt[0] = x, highAt[1] = z;
            }
        }
    EXPECT_EQ(hf->getHeight(lowAt[0], lowAt[1]), -32768.0f);
    EXPECT_GE(hf->getHeight(highAt[0], highAt[1]), 32766.0f);

    // Rays straight down meet the ground at the terrain's height, up to the 16-bit steps.
    const float tolerance = (highest - lowest) / 65535.0f * 2 + 1e-3f;
    for (float x : {-127.99f, -127.5f, -3.3f, 0.0f, 17.9f, 126.0f, 127.9f})
        for (float z : {-96.0f, -50.1f, 0.0f, 42.2f, 95.9f}) {
            ASSERT_GT(engine->Raycast(x, 200, z, 0, -1, 0), 0) << x << " " << z;
            Point3D hit;
            float distance = 0;
            ASSERT_TRUE(engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, distance)) << x << " " << z;
            EXPECT_NEAR(hit.y, fieldHeight(*field, x, z), tolerance) << x << " " << z;
        }
    // Beyond the field there is no ground.
    EXPECT_EQ(engine->Raycast(130, 200, 0, 0, -1, 0), 0);

    // Removing the ground releases its actor and its height field.
    const NxU32 fields = engine->getSDK()->getNbHeightFields();
    engine->RemoveModel(ground.get());
    EXPECT_EQ(ground->getActor(), nullptr);
    EXPECT_EQ(engine->getSDK()->getNbHeightFields(), fields - 1);
}

TEST_F(PhysicsTest, GroundBlocksShareTheirBorders)
{
    auto field = testField(33, 33);
    RefPtr<TerrainPhysicModel> ground(new TerrainPhysicModel(nullptr));
    engine->AddModel(ground.get());
    // Corners in reverse order make the same block; a second block is a second shape.
    ground->AddHeightField(*field, 16, 32, 0, 0);
    ground->AddHeightField(*field, 16, 0, 32, 32);
    ASSERT_EQ(ground->getBlocks().size(), 2u);
    EXPECT_EQ(ground->getActor()->getNbShapes(), 2u);
    EXPECT_EQ(ground->getBlocks()[0].heightField->getNbRows(), 17u);
    EXPECT_EQ(ground->getBlocks()[0].heightField->getNbColumns(), 33u);
    for (float x : {-60.0f, -1.0f, 0.0f, 1.0f, 63.0f}) {
        ASSERT_GT(engine->Raycast(x, 200, 10, 0, -1, 0), 0) << x;
        Point3D hit;
        float distance = 0;
        ASSERT_TRUE(engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, distance));
        EXPECT_NEAR(hit.y, fieldHeight(*field, x, 10), 0.01f) << x;
    }
}

TEST_F(PhysicsTest, FlatGroundCarriesABoard)
{
    HeightField field(17, 17);
    for (unsigned z = 0; z < 17; ++z)
        for (unsigned x = 0; x < 17; ++x)
            field.setHeight(x, z, 12.5f, false);
    RefPtr<TerrainPhysicModel> ground(new TerrainPhysicModel(nullptr));
    engine->AddModel(ground.get());
    ground->AddHeightField(field, 0, 0, 17, 17);
    ProbeModel* b = board(NxVec3(3, 13.5f, -2));
    step(120);
    EXPECT_NEAR(b->actor->getGlobalPosition().y, 12.55f, 0.03f);
    // The board hears the ground; the ground never hears anything.
    int reports = 0;
    for (const auto& c : calls())
        if (c == "board contact side 1 own 2 other 1")
            ++reports;
    EXPECT_GT(reports, 10);
}
