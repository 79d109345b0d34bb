// The board released from each drop zone of the shipped world onto the game's own mountain,
// with no steering, for 30 s of simulated time: it must leave the crest well behind (at least
// kLeastDrop metres lower by then) and, where it comes to rest, lie on gentle ground (a runout or
// the valley floor) with lower ground next to it, not in a hollow or against a wall. Where each
// board ends is printed.
#include "BoardOnGameGround.h"
#include "data/TerrainStruct.h"
#include "data/WorldStruct.h"
#include "physic/BoardPhysicModel.h"
#include "support/PhysicFixture.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainPhysicModel.h"

#include <filesystem>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace ptest;

namespace {

constexpr int kDropStepsPerSecond = 125; // 8 ms steps
constexpr int kNavPointRow = 23;
const char* const kPackages[] = {"scienceworld", "militaryworld", "alienworld"};
// Measured on this mountain over 30 s: a board released above the 20 to 30 degree faces under
// a crest goes 160 to 340 m down (at 9 to 20 m/s); one that runs onto a shelf under its crest
// stops 25 to 70 m down; one released on a long 15 to 18 degree slope makes 80 to 140 m. The
// drop asks for a face below the zone, not merely for snow that slopes.
constexpr float kLeastDrop = 150.0f;

const HeightField* wholeGameField()
{
    static std::unique_ptr<HeightField> field = generateGameField(Terrain::kFieldSize, 1.0f);
    return field.get();
}

// Whether lower ground than p lies within 24 m (false in a hollow) or p is down in the valley.
bool canGoOn(const HeightField& f, const Point3D& p, float valley)
{
    if (p.y <= valley)
        return true;
    int col, row;
    f.worldToGrid(p.x, p.z, col, row);
    const int reach = int(24.0f / f.getCellSize());
    for (int r = row - reach; r <= row + reach; ++r)
        for (int c = col - reach; c <= col + reach; ++c)
            if (c >= 0 && r >= 0 && c < int(f.getWidth()) && r < int(f.getHeight()) &&
                f.getHeightAt(unsigned(c), unsigned(r)) < p.y - 1.0f)
                return true;
    return false;
}

float slopeAt(const HeightField& f, const Point3D& p)
{
    int col, row;
    f.worldToGrid(p.x, p.z, col, row);
    Point3D n;
    f.getNormal(unsigned(std::clamp(col, 0, int(f.getWidth()) - 1)),
                unsigned(std::clamp(row, 0, int(f.getHeight()) - 1)), n);
    return std::acos(std::clamp(n.unit().y, -1.0f, 1.0f)) * 57.2957795f;
}

class BoardDropZonesTest : public PhysicsTest {};

} // namespace

TEST_F(BoardDropZonesTest, FromEveryDropZoneTheBoardSlidesDownToRest)
{
    const HeightField* field = wholeGameField();
    if (!field)
        GTEST_SKIP() << "media not generated (build the media target)";
    TerrainPhysicModel* ground = new TerrainPhysicModel(nullptr);
    engine->AddModel(ground);
    ground->AddHeightField(*field, 0, 0, field->getWidth(), field->getHeight());

    // The valley: within 20 m of the height under which the lowest 5 % of the field lie.
    std::vector<float> heights(field->heights(),
                               field->heights() + std::size_t(field->getWidth()) * field->getHeight());
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(heights.size() / 20), heights.end());
    const float valley = heights[heights.size() / 20] + 20.0f;

    int zones = 0;
    for (const char* name : kPackages) {
        WorldStruct w;
        ASSERT_TRUE(readWorldFile(qbtest::mediaDir() + "worlddata/" + name + ".qbw", w)) << name;
        for (int i = 0; i < w.assets.getNumAssets(); ++i) {
            const AssetObject& a = w.assets.getAsset(i);
            if (a.getType() != kNavPointRow)
                continue;
            ++zones;
            Point3D start = a.getPosition();
            ASSERT_GT(engine->Raycast(start.x, 5000, start.z, 0, -1, 0), 0);
            float distance = 0;
            ASSERT_TRUE(engine->GetRaycastHit(PHYSIC_OBJECT_GROUND, start, distance));
            int col, row;
            field->worldToGrid(start.x, start.z, col, row);
            Point3D normal;
            field->getNormal(unsigned(col), unsigned(row), normal);
            const Point3D n = normal.unit(), down(0, -1, 0);
            Point3D nose = down - n * down.dot(n);
            nose = nose.magsquared() > 1e-6f ? nose.unit() : Point3D(0, 0, 1);
            BoardPhysicModel* board = placeBoardOnGround(*engine, start, n, nose);
            // At rest: slower than 0.2 m/s for a whole second.
            int restingSince = -1, slowSteps = 0;
            Point3D at = start;
            float speed = 0;
            for (int s = 0; s < 30 * kDropStepsPerSecond && slowSteps < kDropStepsPerSecond; ++s) {
                step();
                speed = board->GetLinearVelocity().mag();
                const Matrix4 m = board->GetWorldMatrix();
                at = Point3D(m.m[12], m.m[13], m.m[14]);
                slowSteps = speed < 0.2f ? slowSteps + 1 : 0;
                if (slowSteps == 1)
                    restingSince = s;
            }
            if (slowSteps < kDropStepsPerSecond)
                restingSince = -1;
            const float slope = slopeAt(*field, at);
            std::printf("%s drop zone %.0f %.0f (%.0f m): %s at %.0f %.0f (%.0f m), %.0f m lower, ground %.0f deg, "
                        "%.1f m/s, after %.1f s\n",
                        name, start.x, start.z, start.y, restingSince >= 0 ? "at rest" : "still moving", at.x, at.z,
                        at.y, start.y - at.y, slope, speed,
                        float(restingSince >= 0 ? restingSince : 30 * kDropStepsPerSecond) / kDropStepsPerSecond);
            EXPECT_GE(start.y - at.y, kLeastDrop) << name << ": the board stayed high under its drop zone";
            if (restingSince >= 0) {
                EXPECT_LE(slope, 25.0f) << name << ": it rests on a slope, against a wall";
                EXPECT_TRUE(canGoOn(*field, at, valley)) << name << ": it rests in a hollow";
            }
            engine->RemoveModel(board);
        }
    }
    EXPECT_GE(zones, 3);
}
