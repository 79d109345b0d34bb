/*
 * Checks how cloud records become clouds in the sky, with a recording service in place of the real
 * one. A record is added with position, rotation and preset number. Placing it finds the clouds
 * entity, has the service make a cloud from a matrix and its inverse, and attaches it. The record
 * keeps the pointer to its cloud, and deletion relies on that pointer rather than on list
 * positions.
 */
#include "data/CloudObjectManager.h"
#include "data/CloudService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct FakeCloud : Referenced {
    int shape;
    Matrix4 world, inverse;
    FakeCloud(int s, const Matrix4& w, const Matrix4& i) : shape(s), world(w), inverse(i) {}
};

// Holds plain pointers, which take no reference and so do not keep the clouds alive. Their order
// is the order of placing, not that of the records.
struct FakeCloudsEntity : Referenced {
    std::vector<Referenced*> clouds;
};

// The sky as the cloud records see it: three presets, one "Clouds" entity.
struct RecordingSky : CloudService {
    RefPtr<FakeCloudsEntity> entity = new FakeCloudsEntity;
    bool hasEntity = true;
    int made = 0;
    Referenced* findCloudsEntity() override { return hasEntity ? entity.get() : nullptr; }
    Referenced* makeCloud(int shape, const Matrix4& w, const Matrix4& i, std::string& name) override
    {
        // An unknown preset yields null and leaves name and counter untouched.
        if (shape < 0 || shape > 2)
            return nullptr;
        name = "Preset" + std::to_string(shape);
        ++made;
        return new FakeCloud(shape, w, i);
    }
    void addCloud(Referenced* e, Referenced* c) override { static_cast<FakeCloudsEntity*>(e)->clouds.push_back(c); }
    void removeCloud(Referenced* e, Referenced* c) override
    {
        auto& v = static_cast<FakeCloudsEntity*>(e)->clouds;
        // A cloud that is not in the list changes nothing.
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
    }
};

struct CloudTest : ::testing::Test {
    RecordingSky sky;
    // The service is set globally while sky belongs to the fixture, so TearDown has to clear it
    // before sky is destroyed.
    void SetUp() override { setCloudService(&sky); }
    void TearDown() override { setCloudService(nullptr); }
};

} // namespace

TEST_F(CloudTest, CloudGetsPlacementMatrixAndPresetName)
{
    CloudObjectManager m;
    // The rotations come in the order y, x, z, so the 90 turns about y. The last argument is the
    // preset.
    m.addCloud(100, 2000, -50, 90, 0, 0, 1);
    m.addCloudToWorld(0);
    ASSERT_EQ(sky.entity->clouds.size(), 1u);
    const FakeCloud* c = static_cast<const FakeCloud*>(sky.entity->clouds[0]);
    EXPECT_EQ(m.getCloud(0)->cloud, c);
    EXPECT_TRUE(m.getCloud(0)->in_world);
    EXPECT_EQ(m.getCloud(0)->shape_name, "Preset1");
    EXPECT_EQ(m.findCloud("Preset1"), 0);
    // Placing replaced the initial name "def" with the preset's, so the old one finds nothing.
    EXPECT_EQ(m.findCloud("def"), -1);
    // 90 degrees about y: the x axis goes to -z or +z, translation as given.
    EXPECT_NEAR(std::fabs(c->world[2]), 1.0f, 1e-5f);
    EXPECT_NEAR(c->world[0], 0.0f, 1e-5f);
    EXPECT_EQ(c->world[12], 100.0f);
    EXPECT_EQ(c->world[13], 2000.0f);
    EXPECT_EQ(c->world[14], -50.0f);
    Matrix4 product;
    // Matrix times inverse must give identity. The tolerance is wide because a translation of 2000
    // magnifies rounding errors.
    Matrix4::multiply(product, c->world, c->inverse);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], Matrix4::kIdentity[i], 1e-3f);
    // A second call for the same record builds nothing.
    m.addCloudToWorld(0);
    EXPECT_EQ(sky.made, 1);
}

TEST_F(CloudTest, AddCloudCutsValues)
{
    CloudObjectManager m;
    // Values are cut toward zero: -3.7 becomes -3 and -1.5 becomes -1.
    EXPECT_TRUE(m.addCloud(10.9f, -3.7f, 0, 45.5f, 12.9f, -1.5f, 2));
    const CloudObjectStruct* r = m.getCloud(0);
    EXPECT_EQ(r->posx, 10);
    EXPECT_EQ(r->posy, -3);
    EXPECT_EQ(r->roty, 45);
    EXPECT_EQ(r->rotx, 12);
    EXPECT_EQ(r->rotz, -1);
    EXPECT_EQ(r->shape_name, "def");
    // A negative index gives null, while one past the end throws.
    EXPECT_EQ(m.getCloud(-1), nullptr);
    EXPECT_THROW(m.getCloud(1), std::out_of_range);
}

TEST_F(CloudTest, NoCloudsEntityKeepsRecordsOut)
{
    sky.hasEntity = false;
    CloudObjectManager m;
    m.addCloud(1, 2, 3, 0, 0, 0, 0);
    m.addAllCloudsToWorld();
    EXPECT_FALSE(m.getCloud(0)->in_world);
    // The entity is looked up before anything is built, so no cloud is made in vain.
    EXPECT_EQ(sky.made, 0);
    EXPECT_TRUE(m.deleteCloud(0));
}

TEST_F(CloudTest, DeletePairsRecordsWithTheirOwnClouds)
{
    CloudObjectManager m;
    // Position x equals the index, which lets the test recognise a record after it has moved.
    for (int i = 0; i < 3; ++i)
        m.addCloud(static_cast<float>(i), 0, 0, 0, 0, 0, i);
    // Records 2 and 0 go into the world out of order, record 1 never does.
    m.addCloudToWorld(2);
    m.addCloudToWorld(0);
    Referenced* cloudOf2 = m.getCloud(2)->cloud;
    EXPECT_FALSE(m.deleteCloud(3));
    EXPECT_TRUE(m.deleteCloud(1)); // never live: nothing is taken out of the sky
    EXPECT_EQ(sky.entity->clouds.size(), 2u);
    EXPECT_EQ(m.getCloud(1)->posx, 2); // former record 2 moved down
    // The sky lists the cloud of 2 before that of 0. Removing by index 1 would take the wrong one;
    // the stored pointer takes the right one.
    EXPECT_TRUE(m.deleteCloud(1));
    ASSERT_EQ(sky.entity->clouds.size(), 1u);
    EXPECT_NE(sky.entity->clouds[0], cloudOf2);
    EXPECT_EQ(sky.entity->clouds[0], m.getCloud(0)->cloud);
    EXPECT_TRUE(m.deleteCloud(0));
    EXPECT_TRUE(sky.entity->clouds.empty());
    EXPECT_EQ(m.getNumClouds(), 0);
}

TEST_F(CloudTest, UnknownPresetStaysOut)
{
    CloudObjectManager m;
    // The presets are 0 to 2, so no cloud is made for 9, but the record stays in the list.
    m.addCloud(0, 0, 0, 0, 0, 0, 9);
    m.addLastCloudToWorld();
    EXPECT_FALSE(m.getCloud(0)->in_world);
    m.removeAllCloudsFromWorld();
}
