#include "terrain/NxTerrainBlock.h"

#include "physic/runtime/NxCookedVersion.h"
#include "physic/runtime/NxPhysics.h"
#include "support/PhysicFixture.h"
#include "terrain/HeightField.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

using namespace ptest;

namespace {

// A bumpy slope with rock on its left third and ice (a solid patch and single thin vertices) on
// its right third.
std::unique_ptr<HeightField> blockField(unsigned size)
{
    auto field = std::make_unique<HeightField>(size, size);
    field->setCellSize(4.0f);
    for (unsigned z = 0; z < size; ++z)
        for (unsigned x = 0; x < size; ++x) {
            field->setHeight(
                x, z, 30.0f + 0.25f * float(z) + 3.0f * std::sin(0.2f * float(x)) * std::cos(0.15f * float(z)), false);
            const std::uint8_t kind = x < size / 3 ? 1 : (x > 2 * size / 3 ? 2 : 0);
            field->setSurfaceType(x, z, kind);
        }
    // A lone ice vertex in the snow: its share of ice is 1 / 25.
    field->setSurfaceType(size / 2, size / 2, 2);
    testing::internal::CaptureStdout();
    field->update();
    testing::internal::GetCapturedStdout();
    return field;
}

uint32_t readU32(const std::string& path, long at)
{
    unsigned char b[4] = {0, 0, 0, 0};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, at, SEEK_SET);
    EXPECT_EQ(std::fread(b, 1, 4, f), 4u);
    std::fclose(f);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void appendByte(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fputc(0, f);
    std::fclose(f);
}

void writeU32(const std::string& path, long at, uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    std::fseek(f, at, SEEK_SET);
    std::fwrite(b, 1, 4, f);
    std::fclose(f);
}

class BlockStoreTest : public PhysicsTest {
  protected:
    std::unique_ptr<NxTerrainBlock> store(int slotParam, int blockSize)
    {
        return std::make_unique<NxTerrainBlock>(engine->getSDK(), engine->getScene(), field.get(), slotParam,
                                                blockSize);
    }
    std::unique_ptr<HeightField> field = blockField(65);
    qbtest::TempDir dir;
    std::string path = dir.file("cache/test.phf");
};

} // namespace

TEST_F(BlockStoreTest, CacheLayoutOffsetsAndLengthField)
{
    // The default terrain's numbers (2049 vertices, blocks of 64) give 32 x 32 blocks; a 65-vertex
    // field in blocks of 2 has the same header and table, cooked in a moment.
    HeightField big(2049, 2049);
    NxTerrainBlock bigStore(engine->getSDK(), engine->getScene(), &big, 2, 64);
    EXPECT_EQ(bigStore.getExtentX(), 32);
    EXPECT_EQ(bigStore.getExtentZ(), 32);

    auto blocks = store(2, 2);
    ASSERT_TRUE(blocks->load(path, nullptr, false));
    EXPECT_TRUE(blocks->isMapped());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_EQ(readU32(path, 0), std::filesystem::file_size(path));
    EXPECT_EQ(readU32(path, 4), 32u);
    EXPECT_EQ(readU32(path, 8), 32u);
    EXPECT_EQ(blocks->getBlockOffset(0, 0), 4108u);
    EXPECT_EQ(readU32(path, 12), 4108u);
    // Row by row: block (1, 0) follows (0, 0), (0, 1) follows (31, 0).
    EXPECT_GT(blocks->getBlockOffset(1, 0), blocks->getBlockOffset(0, 0));
    EXPECT_GT(blocks->getBlockOffset(0, 1), blocks->getBlockOffset(31, 0));
    EXPECT_EQ(readU32(path, 12 + 4 * 1023), blocks->getBlockOffset(31, 31));

    // Loading again reads the same file without writing it.
    const auto written = std::filesystem::last_write_time(path);
    auto again = store(2, 2);
    ASSERT_TRUE(again->load(path, nullptr, false));
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
}

TEST_F(BlockStoreTest, DamagedCachesAreRefusedAndMapNothing)
{
    {
        auto writer = store(2, 8);
        ASSERT_TRUE(writer->load(path, nullptr, true));
    }
    const std::string pristine = dir.file("pristine.phf");
    std::filesystem::copy_file(path, pristine);
    const uint32_t first = readU32(path, 12);
    const uint32_t total = readU32(path, 0);
    struct Case {
        const char* what;
        std::function<void()> damage;
        int blockSize;
    };
    const Case cases[] = {
        {"other block counts", [] {}, 16},
        {"length field", [&] { writeU32(path, 0, total - 1); }, 8},
        {"one byte more", [&] { appendByte(path); }, 8},
        {"length field still 0", [&] { writeU32(path, 0, 0); }, 8},
        {"offset inside the table", [&] { writeU32(path, 12, 40); }, 8},
        {"offsets descending", [&] { writeU32(path, 16, first - 1); }, 8},
        {"offset beyond the file", [&] { writeU32(path, 12 + 4 * 63, total + 100); }, 8},
        {"two blocks at one offset", [&] { writeU32(path, 16, first); }, 8},
        {"cut short in the table", [&] { std::filesystem::resize_file(path, 100); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::copy_file(pristine, path, std::filesystem::copy_options::overwrite_existing);
        c.damage();
        auto reader = store(2, c.blockSize);
        EXPECT_FALSE(reader->load(path, nullptr, false));
        EXPECT_FALSE(reader->isMapped());
        EXPECT_FALSE(reader->loadBlock(0, 0));
    }
    // A name that could leave the cache folder gets no path.
    EXPECT_EQ(NxTerrainBlock::cachePath("media/", "../x"), "");
    EXPECT_EQ(NxTerrainBlock::cachePath("media/", "test7"), "media/cache/test7.phf");
}

TEST_F(BlockStoreTest, CacheOfAnOlderCookingIsWrittenAnew)
{
    {
        auto writer = store(2, 8);
        ASSERT_TRUE(writer->load(path, nullptr, true));
    }
    const uint32_t first = readU32(path, 12);
    ASSERT_EQ(readU32(path, long(first) + 4), nx::NX_TRIANGLE_MESH_COOKING_VERSION);
    struct Case {
        const char* what;
        uint32_t version;
        bool loads;
    };
    const Case cases[] = {
        {"blocks without their trees", 1, true},
        {"a version this build does not know", nx::NX_TRIANGLE_MESH_COOKING_VERSION + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeU32(path, long(first) + 4, c.version);
        auto reader = store(2, 8);
        testing::internal::CaptureStderr();
        EXPECT_EQ(reader->load(path, nullptr, false), c.loads);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(reader->isMapped(), c.loads);
        EXPECT_EQ(readU32(path, long(first) + 4), c.loads ? nx::NX_TRIANGLE_MESH_COOKING_VERSION : c.version);
        EXPECT_NE(log.find(c.loads ? "was cooked by an older version; it is written anew" : "of this version"),
                  std::string::npos)
            << log;
        if (c.loads) {
            EXPECT_TRUE(reader->loadBlock(1, 1));
        }
    }
}

TEST_F(BlockStoreTest, BlockWhoseMeshCannotBeMadeLeavesItsSlotEmpty)
{
    auto blocks = store(2, 8);
    {
        auto writer = store(2, 8);
        ASSERT_TRUE(writer->load(path, nullptr, true));
    }
    // The second block's cooked bytes overwritten: its offsets are sound, its mesh is not.
    const uint32_t second = readU32(path, 16);
    for (uint32_t at = second; at < second + 16; at += 4)
        writeU32(path, long(at), 0xdeadbeefu);
    ASSERT_TRUE(blocks->load(path, nullptr, false));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(blocks->loadBlock(1, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(blocks->getSlots().front().shape, nullptr);
    EXPECT_TRUE(blocks->loadBlock(0, 0));
    EXPECT_NE(blocks->getSlots().front().shape, nullptr);
}

TEST_F(BlockStoreTest, StreamingRequestsTheWindowAndLoadsOneNearestBlockPerTick)
{
    auto blocks = store(2, 8); // 8 x 8 blocks of 32 m; the field spans -128 .. 128
    ASSERT_TRUE(blocks->load(path, nullptr, false));
    // The camera in block (4, 4): b = 2 asks for the block and its -1 neighbours.
    const Point3D camera(4.0f, 0.0f, 4.0f);
    int bx, bz;
    blocks->blockOf(camera, bx, bz);
    ASSERT_EQ(bx, 4);
    ASSERT_EQ(bz, 4);
    blocks->update(camera);
    // The camera's own block first (the product of signed distances would put it behind (3, 3)).
    EXPECT_EQ(blocks->getSlots().front().column, 4);
    EXPECT_EQ(blocks->getSlots().front().row, 4);
    // Then the rest by distance, ties in request order (rows, then columns).
    const std::vector<std::pair<int, int>> rest = {{4, 3}, {3, 4}, {3, 3}};
    EXPECT_EQ(blocks->getPending(), rest);
    int loaded = 1;
    for (int tick = 0; tick < 5; ++tick) {
        blocks->update(camera);
        int now = 0;
        for (const auto& slot : blocks->getSlots())
            now += slot.column >= 0;
        EXPECT_LE(now - loaded, 1);
        loaded = now;
    }
    EXPECT_EQ(loaded, 4);
    EXPECT_TRUE(blocks->getPending().empty());
    EXPECT_EQ(blocks->getActor()->getNbShapes(), 5u); // the parking plane and four blocks

    // A request for a loaded block only moves its slot to the front.
    const auto before = blocks->getSlots();
    blocks->requestBlock(4, 4);
    EXPECT_TRUE(blocks->getPending().empty());
    EXPECT_EQ(blocks->getSlots().front().column, 4);
    EXPECT_EQ(blocks->getSlots().front().row, 4);
    EXPECT_EQ(blocks->getSlots().size(), before.size());
    EXPECT_EQ(blocks->getActor()->getNbShapes(), 5u);

    // Moving away: requests out of reach are dropped, the least recently used slots reused.
    blocks->requestBlock(0, 0);
    blocks->update(Point3D(100.0f, 0.0f, 100.0f)); // block (7, 7)
    for (const auto& p : blocks->getPending())
        EXPECT_GE(p.first, 6);
    EXPECT_EQ(blocks->getSlots().front().column, 7);
    EXPECT_EQ(blocks->getActor()->getNbShapes(), 6u); // nine slots, five used
    // At the field's edge no block outside it is asked for.
    for (int tick = 0; tick < 3; ++tick)
        blocks->update(Point3D(-127.0f, 0.0f, -127.0f)); // block (0, 0)
    for (const auto& slot : blocks->getSlots())
        EXPECT_TRUE(slot.column == -1 || (slot.column >= 0 && slot.row >= 0));
}

TEST_F(BlockStoreTest, BodiesRestOnTheBlocksAtTheTerrainsHeight)
{
    // Flat-floored pits on rock, snow and ice (a body rests in them), bumps everywhere else.
    const unsigned size = 129;
    field = blockField(size);
    const unsigned pits[3][2] = {{20, 40}, {70, 50}, {110, 90}};
    const float floor = 10.0f;
    for (const auto& pit : pits)
        for (unsigned z = pit[1] - 3; z <= pit[1] + 3; ++z)
            for (unsigned x = pit[0] - 3; x <= pit[0] + 3; ++x)
                field->setHeight(x, z, floor, false);
    testing::internal::CaptureStdout();
    field->update();
    testing::internal::GetCapturedStdout();
    auto blocks = store(2, 16);
    ASSERT_TRUE(blocks->load(path, nullptr, false));
    blocks->loadAll();
    EXPECT_EQ(blocks->getActor()->getNbShapes(), 65u);
    const float halfX = field->getExtentX() * 0.5f, halfZ = field->getExtentZ() * 0.5f;

    // Each triangle carries its surface's material; a lone ice vertex counts as snow.
    auto meshOf = [&](int column, int row) -> const nx::NxTriangleMesh* {
        for (const auto& slot : blocks->getSlots())
            if (slot.column == column && slot.row == row)
                return slot.mesh;
        return nullptr;
    };
    ASSERT_NE(meshOf(0, 0), nullptr);
    EXPECT_EQ(meshOf(0, 0)->getTriangleMaterial(0), blocks->getMaterial(1));
    EXPECT_EQ(meshOf(7, 2)->getTriangleMaterial(0), blocks->getMaterial(2));
    const nx::NxTriangleMesh* lone = meshOf(4, 4); // its first vertex is (64, 64), the lone ice
    for (nx::NxU32 t = 0; t < lone->getNbTriangles(); ++t)
        ASSERT_EQ(lone->getTriangleMaterial(t), blocks->getMaterial(0));
    const nx::NxMaterial* snow = engine->getScene()->getMaterialFromIndex(blocks->getMaterial(0));
    EXPECT_FLOAT_EQ(snow->getDynamicFriction(), 0.005f);
    EXPECT_FLOAT_EQ(snow->getStaticFriction(), 0.1f);

    // Rays meet the blocks where the terrain's queries put the ground, inside both triangles of
    // bent cells (the diagonal is the height field's).
    for (float x = -200.0f; x < 200.0f; x += 13.7f)
        for (float z = -190.0f; z < 200.0f; z += 17.3f) {
            engine->Raycast(x, 500.0f, z, 0.0f, -1.0f, 0.0f);
            Point3D hit;
            float distance = 0.0f;
            ASSERT_TRUE(engine->GetRaycastHit(1, hit, distance));
            EXPECT_NEAR(hit.y, field->getInterpolatedHeight(x + halfX, z + halfZ), 0.005f) << x << "," << z;
        }

    const float radius = 0.5f;
    std::vector<ProbeModel*> balls;
    for (const auto& pit : pits) {
        const float x = float(pit[0]) * 4.0f - halfX + 1.3f, z = float(pit[1]) * 4.0f - halfZ - 0.7f;
        balls.push_back(probe("ball", [x, z, radius](ProbeModel& m) {
            NxSphereShapeDesc sphere;
            sphere.radius = radius;
            NxBodyDesc body;
            body.mass = 5.0f;
            NxActorDesc desc;
            desc.body = &body;
            desc.globalPose.t = NxVec3(x, 40.0f, z);
            desc.shapes.push_back(&sphere);
            return m.CreateActor(desc, 0, 2);
        }));
    }
    step(600);
    for (ProbeModel* ball : balls) {
        const NxVec3 p = ball->actor->getGlobalPosition();
        SCOPED_TRACE(p.x);
        EXPECT_NEAR(p.y - radius, field->getInterpolatedHeight(p.x + halfX, p.z + halfZ), 0.01f);
        EXPECT_NEAR(p.y - radius, floor, 0.01f);
    }
}
