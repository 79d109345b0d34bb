// The board on real ground: a height field generated from the game's terrain set made twice as
// steep (its middle, at this size, has few planar patches steeper than 20 degrees), at a slope of
// 20 to 30 degrees. Across the fall line the edges hold, along it the board glides, and steered
// it carves (its path follows its nose) rather than skids.
#include "BoardOnGameGround.h"
#include "data/TerrainStruct.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicMath.h"
#include "support/PhysicFixture.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/TerrainPhysicModel.h"

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace ptest;

namespace {

constexpr unsigned kFieldSize = 257;
constexpr int kStepsPerSecond = 125; // 8 ms steps
constexpr float kDegrees = 180.0f / 3.14159265f;

// The middle of the game's mountain at twice its height, generated once per test program.
const HeightField* gameField()
{
    static std::unique_ptr<HeightField> field = generateGameField(kFieldSize, 2.0f);
    return field.get();
}

struct SlopeSpot {
    Point3D position; // on the ground
    Point3D normal;
    Point3D downhill; // unit, in the slope plane
    float degrees;
};

// The first vertex, row by row, whose 7 x 7 neighbourhood slopes between 20 and 30 degrees
// everywhere and is nearly planar (normals within 4 degrees of their mean).
bool findSlope(const HeightField& f, SlopeSpot& spot)
{
    const int margin = 12, r = 3;
    for (int row = margin; row < int(f.getHeight()) - margin; ++row)
        for (int col = margin; col < int(f.getWidth()) - margin; ++col) {
            Point3D mean;
            bool ok = true;
            for (int dr = -r; dr <= r && ok; ++dr)
                for (int dc = -r; dc <= r && ok; ++dc) {
                    Point3D n;
                    f.getNormal(unsigned(col + dc), unsigned(row + dr), n);
                    const float a = std::acos(n.y) * kDegrees;
                    ok = a >= 20.0f && a <= 30.0f;
                    mean += n;
                }
            if (!ok)
                continue;
            mean = mean.unit();
            for (int dr = -r; dr <= r && ok; ++dr)
                for (int dc = -r; dc <= r && ok; ++dc) {
                    Point3D n;
                    f.getNormal(unsigned(col + dc), unsigned(row + dr), n);
                    ok = n.dot(mean) > std::cos(4.0f / kDegrees);
                }
            if (!ok)
                continue;
            float x = 0, z = 0;
            f.gridToWorld(col, row, x, z);
            spot.position = Point3D(x, 0, z);
            spot.normal = mean;
            const Point3D down(0, -1, 0);
            spot.downhill = (down - mean * down.dot(mean)).unit();
            spot.degrees = std::acos(mean.y) * kDegrees;
            return true;
        }
    return false;
}

class BoardCarvingTest : public PhysicsTest {
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        field = gameField();
        if (!field)
            GTEST_SKIP() << "media not generated (build the media target)";
        ground = new TerrainPhysicModel(nullptr);
        engine->AddModel(ground);
        ground->AddHeightField(*field, 0, 0, field->getWidth(), field->getHeight());
        ASSERT_TRUE(findSlope(*field, spot)) << "no 20-30 degree slope on the generated field";
        // The exact ground under the spot (the physics ground stores 16-bit heights).
        ASSERT_GT(engine->Raycast(spot.position.x, 5000, spot.position.z, 0, -1, 0), 0);
        float distance = 0;
        ASSERT_TRUE(engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, spot.position, distance));
    }

    // A dynamic board in the riding layout resting on the spot, its nose along `nose` (in the
    // slope plane).
    BoardPhysicModel* placeBoard(const Point3D& nose)
    {
        return placeBoardOnGround(*engine, spot.position, spot.normal, nose);
    }

    static Point3D position(const BoardPhysicModel& b)
    {
        const Matrix4 m = b.GetWorldMatrix();
        return Point3D(m.m[12], m.m[13], m.m[14]);
    }
    static Point3D column(const BoardPhysicModel& b, int c)
    {
        const Matrix4 m = b.GetWorldMatrix();
        return Point3D(m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]);
    }

    const HeightField* field = nullptr;
    TerrainPhysicModel* ground = nullptr;
    SlopeSpot spot{};
};

} // namespace

TEST_F(BoardCarvingTest, AcrossTheFallLineTheEdgesHold)
{
    const Point3D across = spot.normal.cross(spot.downhill);
    BoardPhysicModel* board = placeBoard(across);
    const Point3D start = position(*board);
    step(3 * kStepsPerSecond);
    const Point3D moved = position(*board) - start;
    EXPECT_LT(moved.dot(spot.downhill), 0.05f) << "slope " << spot.degrees << " degrees";
    EXPECT_LT(moved.mag(), 0.1f);
    EXPECT_GT(column(*board, 1).dot(spot.normal), 0.98f); // still flat on the slope
}

TEST_F(BoardCarvingTest, AlongTheFallLineItGlides)
{
    BoardPhysicModel* board = placeBoard(spot.downhill);
    const Point3D start = position(*board);
    step(3 * kStepsPerSecond);
    EXPECT_GT((position(*board) - start).dot(spot.downhill), 3.0f) << "slope " << spot.degrees << " degrees";
}

TEST_F(BoardCarvingTest, SteeredItCarvesAlongItsNose)
{
    BoardPhysicModel* board = placeBoard(spot.downhill);
    board->SetForwardVelocity(2); // the start of a run: 6 m/s along the nose
    BoardControlInput input;
    input[BoardControlInput::kSteer] = 0.25f;
    float worst = 0;
    int measured = 0;
    for (int i = 0; i < 3 * kStepsPerSecond; ++i) {
        const Point3D up = column(*board, 1);
        input[BoardControlInput::kUpAxisX] = up.x;
        input[BoardControlInput::kUpAxisY] = up.y;
        input[BoardControlInput::kUpAxisZ] = up.z;
        board->SetControlInput(input);
        board->Steer();
        step();
        const Point3D v = board->GetLinearVelocity();
        if (i < kStepsPerSecond)
            continue;
        const Point3D nose = -column(*board, 2);
        // Free of normalisation (the math types' fast square roots are good to 0.2 %, which would
        // read as 4 degrees here).
        const float angle = std::atan2(std::sqrt(v.cross(nose).magsquared()), v.dot(nose)) * kDegrees;
        worst = std::max(worst, angle);
        ++measured;
    }
    EXPECT_GT(measured, kStepsPerSecond);
    EXPECT_LT(worst, 10.0f) << "slope " << spot.degrees << " degrees";
}

TEST_F(BoardCarvingTest, SlidingIsDeterministic)
{
    // Each run in a fresh engine and scene.
    auto run = [this] {
        engine.reset();
        engine = std::make_unique<PhysicEngine>();
        ground = new TerrainPhysicModel(nullptr);
        engine->AddModel(ground);
        ground->AddHeightField(*field, 0, 0, field->getWidth(), field->getHeight());
        BoardPhysicModel* board = placeBoard(spot.downhill);
        BoardControlInput input;
        input[BoardControlInput::kSteer] = -0.3f;
        std::uint64_t hash = 1469598103934665603ull;
        for (int i = 0; i < 2 * kStepsPerSecond; ++i) {
            board->SetControlInput(input);
            board->Steer();
            step();
            const Matrix4 m = board->GetWorldMatrix();
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m.m);
            for (size_t k = 0; k < sizeof m.m; ++k)
                hash = (hash ^ bytes[k]) * 1099511628211ull;
        }
        return hash;
    };
    const std::uint64_t first = run();
    EXPECT_EQ(run(), first);
}
