/*
 * Places asset and bonus records in a scene of fake entities and checks what those entities were
 * given. The placement tests fill a manager, hand it a world, place records by index and look the
 * entities up by the names the manager generated. That name ties a record to its entity: an asset
 * outside the scene is called NAN, a placed one carries prefix, type and a running number. The
 * prefix therefore has to be set before placing, or the lookups find nothing.
 */
#include "data/AssetObjectManager.h"
#include "data/BonusManager.h"

#include "support/WorldEntityFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using fakeworld::FakeBonusAsset;
using fakeworld::FakeForest;
using fakeworld::FakeWorldScope;
using fakeworld::RecordingEntity;

namespace {
// The managers are locals of the test bodies and are gone before TearDown runs, so the world
// outlives them. The scope is a member and is destroyed only after the world has been deleted.
struct PlacedTest : ::testing::Test {
    FakeWorldScope scope;
    WorldManager* world = new WorldManager;
    void TearDown() override { delete world; }
};
} // namespace

TEST(AssetTable, RowsAndNewAssets)
{
    AssetObjectManager m;
    const auto& types = m.getAssetTypes();
    // The size bounds the type numbers: 0 to 28 are rows, and addAsset(29) below throws.
    ASSERT_EQ(types.size(), 29u);
    EXPECT_EQ(types.front().name_, "HeliBase");
    EXPECT_EQ(types.back().name_, "Strunk");
    int withParams = 0;
    for (const AssetTypeInfo& t : types)
        withParams += t.hasParams_;
    EXPECT_EQ(withParams, 3);
    // Row 3 is the Forest; its five names match the five parameters the forest test adds.
    EXPECT_EQ(types[3].paramNames_.size(), 5u);
    ::testing::internal::CaptureStdout();
    // The return value is the index of the new asset, which getAsset and deleteAsset take.
    EXPECT_EQ(m.addAsset(3), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Add Asset Object start\nAdd Asset Object end 1\n");
    // This reference must not be read after deleteAsset(0) below, which takes the asset out of the
    // list.
    const AssetObject& a = m.getAsset(0);
    EXPECT_EQ(a.getSignature(), "Forest");
    EXPECT_EQ(a.getType(), 3);
    EXPECT_EQ(a.getEntityName(), "NAN");
    EXPECT_EQ(a.getNumParams(), 0);
    EXPECT_EQ(a.getScale().y, 0.0f);
    EXPECT_THROW(m.addAsset(29), std::out_of_range);

    ::testing::internal::CaptureStdout();
    // Without parameters even index 0 is out of range. The call then yields 0 and a message, where
    // an unknown type in addAsset throws.
    EXPECT_EQ(a.getParam(0), 0.0f);
    // A bad index changes nothing, so the next call still finds the one asset.
    m.deleteAsset(5);
    m.deleteAsset(0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Asset Editor Get Asset Param : Object Out of range\nAsset Num Out Of Range: No Delete\n"
              "Delete Asset Object Start\n Entity Name NAN Signature Forest\nDelete Asset Object End\n");
    EXPECT_EQ(m.getNumAssets(), 0);
}

TEST_F(PlacedTest, AssetNamesCountUpAndNamesInTheSceneAreNeverReissued)
{
    AssetObjectManager m;
    m.setNamePrefix("Fresh1");
    m.addAsset(6);
    m.addAsset(6);
    m.addToWorld(0); // no world: nothing, not even counting
    EXPECT_EQ(m.getAssetCounter(), 0);
    m.setWorldManager(world);
    m.addToWorld(0);
    m.addToWorld(1);
    EXPECT_EQ(m.getAsset(0).getEntityName(), "Fresh1_Totem_1");
    EXPECT_EQ(m.getAsset(1).getEntityName(), "Fresh1_Totem_2");
    RecordingEntity* totem = FakeWorldScope::findAs<RecordingEntity>("Fresh1_Totem_1");
    ASSERT_NE(totem, nullptr);
    EXPECT_EQ(totem->getRenderOrder(), 7);
    EXPECT_EQ(totem->type_, "Totem");
    EXPECT_TRUE(totem->hadRotation);
    // Taking an asset out does not give its number back: the counter stands at 2, so placing it
    // again makes number 3.
    m.removeFromWorld(0);
    m.addToWorld(0);
    EXPECT_EQ(m.getAsset(0).getEntityName(), "Fresh1_Totem_3");

    // A world named, saved or loaded restarts the counter: the name of the entity taken out is
    // issued again, the names in the scene (2 and 3) stay taken.
    m.setNamePrefix("Fresh1");
    m.addAsset(6);
    m.addAsset(6);
    // The counter starts from 0 again. Number 1 is free because asset 0 gave it up; for the next
    // asset 2 and 3 are still in the scene, so it gets 4.
    m.addToWorld(2);
    m.addToWorld(3);
    EXPECT_EQ(m.getAsset(2).getEntityName(), "Fresh1_Totem_1");
    EXPECT_EQ(m.getAsset(3).getEntityName(), "Fresh1_Totem_4");
    ::testing::internal::CaptureStdout();
    // The asset already has an entity, so the call prints a message and keeps the name it has.
    m.addToWorld(2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Asset Entity Name != NAN\n");
    m.removeAllFromWorld();
    EXPECT_EQ(m.getAsset(1).getEntityName(), "NAN");
}

TEST_F(PlacedTest, LoadedAssetGetsSignatureAndRotation)
{
    AssetObjectManager m;
    m.setNamePrefix("Rot");
    m.setWorldManager(world);
    m.addAsset(5);
    AssetObject& a = m.getAsset(0);
    // Placing goes by the type number, 5, and puts the table's signature back; that signature also
    // becomes part of the entity name.
    a.setSignature("NONSIG"); // as read from a file
    a.setRotation(0, 90, 0);
    a.setPosition(1, 2, 3);
    m.addToWorld(0);
    EXPECT_EQ(a.getSignature(), "Iglo");
    RecordingEntity* e = FakeWorldScope::findAs<RecordingEntity>("Rot_Iglo_1");
    ASSERT_NE(e, nullptr);
    Matrix4 expected;
    // Assets hold degrees and fromEuler takes radians, so 90 becomes pi / 2. The tolerance below
    // is for the rounding of sine and cosine.
    Matrix4::fromEuler(expected, 0, static_cast<float>(M_PI) / 2, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(e->rotationAtCreation[i], expected[i], 1e-6f);
    EXPECT_EQ(e->initPosition.y, 2.0f);
    m.removeFromWorld(0);
}

TEST_F(PlacedTest, BonusForestAndBonusAssetParameters)
{
    AssetObjectManager m;
    m.setNamePrefix("Par");
    m.setWorldManager(world);
    m.addAsset(1);
    // Bonus parameters are cut, not rounded: 2.9 arrives as 2 and 1.2 as 1.
    m.getAsset(0).addParam(2.9f);
    m.getAsset(0).addParam(1.2f);
    m.addAsset(1); // no parameters
    m.addAsset(3);
    AssetObject& forest = m.getAsset(2);
    forest.setScale(300, 1, 200);
    // The forest receives scale x and z first, 300 and 200, then its own parameters from params[2]
    // on: 0.5, 2.0, 0.8 and 0.2. The fifth, 9.0, is not among the values checked.
    for (float p : {0.5f, 2.0f, 0.8f, 0.2f, 9.0f})
        forest.addParam(p);
    m.addAsset(18);
    m.getAsset(3).addParam(4.7f);

    // One counter serves all types, so this order gives the numbers 1 to 4 in the names looked up
    // below.
    m.addToWorld(0);
    ::testing::internal::CaptureStdout();
    // Only this placement is captured, so the warnings counted below come from the bonus without
    // parameters: one for the kind, one for the pattern, both read as 0.
    m.addToWorld(1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    m.addToWorld(2);
    m.addToWorld(3);

    RecordingEntity* b0 = FakeWorldScope::findAs<RecordingEntity>("Par_Bonus_1");
    ASSERT_NE(b0, nullptr);
    EXPECT_EQ(b0->paramType, 2);
    EXPECT_EQ(b0->paramPattern, 1);
    EXPECT_FALSE(b0->hadRotation);
    RecordingEntity* b1 = FakeWorldScope::findAs<RecordingEntity>("Par_Bonus_2");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->paramType, 0);
    EXPECT_EQ(b1->paramPattern, 0);
    std::size_t warnings = 0;
    for (std::size_t p = out.find("Object Out of range"); p != std::string::npos;
         p = out.find("Object Out of range", p + 1))
        ++warnings;
    EXPECT_EQ(warnings, 2u);

    FakeForest* f = FakeWorldScope::findAs<FakeForest>("Par_Forest_3");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->params[0], 300.0f);
    EXPECT_EQ(f->params[1], 200.0f);
    EXPECT_EQ(f->params[2], 0.5f);
    EXPECT_EQ(f->params[3], 2.0f);
    EXPECT_EQ(f->params[4], 0.8f);
    EXPECT_EQ(f->params[5], 0.2f);
    EXPECT_EQ(f->getRenderOrder(), 9);
    // rfind from position 0 tests for a prefix. The bonus asset was placed last, so its entry is
    // at the back of the log.
    EXPECT_EQ(fakeworld::log().back().rfind("Init BonusAssetEntity", 0), 0u);
    FakeBonusAsset* ba = FakeWorldScope::findAs<FakeBonusAsset>("Par_BonusAssetEntity_4");
    ASSERT_NE(ba, nullptr);
    EXPECT_EQ(ba->assetKind, 4);
    m.removeAllFromWorld();
}

TEST_F(PlacedTest, UnknownTypesAndUnusableParametersLeaveOnlyThatAssetOut)
{
    AssetObjectManager m;
    m.setNamePrefix("Damaged");
    m.setWorldManager(world);
    struct Case {
        int type;
        std::vector<float> params;
    };
    // The order matters: the first six must stay out and the last two must be placed, as the
    // checks below count on. 2147483648 is 2^31, one more than an int holds; 2147483520 is the
    // largest float below it.
    const Case cases[] = {
        {29, {}},                             // one past the table
        {-1, {}},                             //
        {1, {NAN, 0.0f}},                     // bonus kind
        {1, {1.0f, 3e9f}},                    // bonus pattern beyond int
        {1, {-INFINITY}},                     //
        {18, {2147483648.0f}},                // bonus asset kind
        {5, {NAN, NAN}},                      // an iglo converts nothing: placed
        {1, {-2147483520.0f, 2147483520.0f}}, // the extremes that fit: placed
    };
    for (const Case& c : cases) {
        // addAsset throws for a type outside the table, so a valid asset is made first and its
        // type overwritten.
        const int i = m.addAsset(5);
        m.getAsset(i).data().type = c.type;
        m.getAsset(i).setSignature("NONSIG"); // as read from a file
        for (float p : c.params)
            m.getAsset(i).addParam(p);
    }
    const std::size_t size = FakeWorldScope::sceneSize();
    ::testing::internal::CaptureStderr();
    m.addAllToWorld();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(FakeWorldScope::sceneSize(), size + 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(m.getAsset(i).getEntityName(), "NAN") << i;
        // The message names the world by the prefix and the asset by its index, so each refused
        // record can be told apart.
        EXPECT_NE(log.find("World Damaged: asset " + std::to_string(i) + " (type"), std::string::npos) << log;
    }
    EXPECT_NE(log.find("unknown asset type"), std::string::npos);
    EXPECT_NE(log.find("a parameter is out of range"), std::string::npos);
    // The iglo took number 1 and this bonus number 2, so the six refused assets used up no
    // numbers.
    RecordingEntity* b = FakeWorldScope::findAs<RecordingEntity>("Damaged_Bonus_2");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->paramType, -2147483520);
    EXPECT_EQ(b->paramPattern, 2147483520);
    m.removeAllFromWorld();
}

TEST_F(PlacedTest, RefusedRowsStayOutWithoutACrash)
{
    AssetObjectManager m;
    m.setNamePrefix("Blur");
    m.setWorldManager(world);
    // Rows 16 and 17 are in the table, so addAsset accepts them; it is placing that turns them
    // down.
    m.addAsset(16);
    m.addAsset(17);
    const std::size_t size = FakeWorldScope::sceneSize();
    m.addAllToWorld();
    EXPECT_EQ(FakeWorldScope::sceneSize(), size);
    EXPECT_EQ(m.getAsset(0).getEntityName(), "NAN");
    EXPECT_EQ(m.getAsset(1).getEntityName(), "NAN");
    // Removal also has to cope with assets that never got an entity.
    m.removeAllFromWorld();
}

TEST_F(PlacedTest, BonusEntitiesOfACourse)
{
    BonusManager b;
    Matrix4 t;
    // Elements 12 to 14 hold the translation. The record cuts them toward zero, so -3.9 becomes -3
    // and not -4.
    t[12] = 10.7f;
    t[13] = -3.9f;
    t[14] = 0.2f;
    EXPECT_FALSE(b.addBonus(t)); // no world yet
    EXPECT_EQ(b.getNumBonuses(), 0);
    b.setWorldManager(world);
    b.setCourseName("Run");
    // addBonus only stores a record and names it from course name and index; the entity comes with
    // addToWorld.
    EXPECT_TRUE(b.addBonus(t));
    const BonusStruct& r = b.getBonus(0);
    EXPECT_EQ(r.posx, 10);
    EXPECT_EQ(r.posy, -3);
    EXPECT_EQ(r.posz, 0);
    EXPECT_EQ(r.entity_name, "bonusRun0");
    EXPECT_FALSE(r.placed);

    b.getBonus(0).entity_name.clear(); // as read from a file
    // The name is built again before the entity is made, so a record without one can still be
    // placed.
    b.addToWorld(0);
    EXPECT_EQ(b.getBonus(0).entity_name, "bonusRun0");
    EXPECT_TRUE(b.getBonus(0).placed);
    RecordingEntity* e = FakeWorldScope::findAs<RecordingEntity>("bonusRun0");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->paramType, 2);
    EXPECT_EQ(e->paramPattern, 0);
    EXPECT_EQ(e->getRenderOrder(), 7);
    // The entity stands at the cut position of the record, 10, not at the 10.7 of the matrix.
    EXPECT_EQ(e->initPosition.x, 10.0f);
    const std::size_t size = FakeWorldScope::sceneSize();
    // The placed flag keeps a second call from making a second entity.
    b.addToWorld(0);
    EXPECT_EQ(FakeWorldScope::sceneSize(), size);
    b.setCourseName("Other");
    EXPECT_EQ(b.getBonus(0).entity_name, "bonusOther0");
    b.setCourseName("Run");
    b.removeFromWorld(0);
    EXPECT_FALSE(b.getBonus(0).placed);
    EXPECT_EQ(FakeWorldScope::find("bonusRun0"), nullptr);
    b.removeFromWorld(0);
    BonusManager none;
    none.removeFromWorld(5); // no world: nothing, not even an index check
    none.addToWorld(5);
}
