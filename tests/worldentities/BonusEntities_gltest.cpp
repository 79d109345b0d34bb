// Bonus trails and bonus assets on the real test7 mountain: where the icons hang, which model and
// spots the advertising content selects, collecting (once per icon, riders only), the trigger
// spheres following the camera's distance, the taken icon leaving the geometry map; the asset's
// single message, its spins by the millisecond clock and its editor marker.

#include "mesh/Cal3DObject.h"
#include "net/AdSpotManager.h"
#include "physic/SnowSpray.h"
#include "physic/TriggerPhysicModels.h"
#include "rider/RiderGamePlayParams.h"
#include "utils/MathLib.h"
#include "worldentities/BonusAssetEntity.h"
#include "worldentities/BonusEntity.h"
#include "worldentities/WorldEntityServices.h"

#include "EntityTestServices.h"
#include "WorldEntitiesHub.h"

#include <algorithm>
#include <cmath>

using namespace worldtest;

namespace {

// Stands for a vehicle that touches a trigger. The bonusRider hook in Bonuses compares the type
// name with "Rider", so a contact by this entity is turned away there and must change nothing.
class Helicopter : public AbstractEntity {
  public:
    QB_ENTITY_TYPE(Helicopter, "Helicopter")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

// Gives null when the entity is no BonusEntity. The pointer holds no reference, so the RefPtr
// passed in must outlive its use.
BonusEntity* asBonus(const RefPtr<AbstractEntity>& e)
{
    return dynamic_cast<BonusEntity*>(e.get());
}

// A trigger report of one of the bonus's spheres.
struct SphereReport {
    PhysicActorUserData own{};
    PhysicTriggerInfo info{};
    // The report refers to the model without owning it, so the bonus must live as long as the
    // report is used.
    explicit SphereReport(BonusPhysicModel* model)
    {
        own.model = model;
        // info points into this same object. A copied report would still refer to the first one's
        // user data, so pass on the address of info and keep the report where it was built.
        info.own = &own;
    }
};

// Looks for the model by address in the physics scene's own list. That makes it a check
// independent of what the bonus says through spheresInScene().
bool hasModel(PhysicModel* model)
{
    for (const auto& m : WorldHub::physics()->getModels())
        if (m.get() == model)
            return true;
    return false;
}

// Fixture for the trail tests, and the base of the asset tests. It replaces the services a bonus
// calls with recorders, so a test can trigger a contact and then read the counters, the global
// bonus names and the sprays.
struct Bonuses : WorldHub {
    entitytest::ServicesScope scope;
    entitytest::Adverts adverts;
    // A rider's counters and what reached the configurations and the spray.
    RiderGamePlayParams params{"rider0", "Tester"};
    std::vector<std::string> globalBonus;
    std::vector<SnowSprayRequest> sprays;

    void SetUp() override
    {
        WorldEntityServices& s = worldEntityServices();
        // Decides who may collect. For another type than "Rider" it returns false and leaves r
        // unfilled. For a rider the counters point into params, so what the bonus adds can be read
        // back there, and the velocity (0, 0, 7) must turn up again as the spray's base velocity.
        s.bonusRider = [this](AbstractEntity* other, BonusRider& r) {
            if (std::string(other->getTypeName()) != "Rider")
                return false;
            r.name = "Tester";
            r.counters = &params.counters();
            r.boardVelocity = Point3D(0, 0, 7);
            return true;
        };
        s.addGlobalBonus = [this](const std::string& name) { globalBonus.push_back(name); };
        // The emitter is set by a function of its own and captures this fixture, so TearDown has
        // to take it out again. Left in place, it would write into sprays after the fixture is
        // gone.
        setSnowSprayEmitter([this](const SnowSprayRequest& r) { sprays.push_back(r); });
    }
    void TearDown() override { setSnowSprayEmitter(SnowSprayEmitter()); }
    // Call this before creating the entity: the icon kind, the model and the spots are already
    // settled when create returns. The lambda keeps just the pointer, so the manager has to
    // outlive the entity.
    void useAdverts(AdSpotManager* m)
    {
        worldEntityServices().adverts = [m] { return m; };
    }
    // Fixes the camera at a copy of the point until the next call. The bonus takes notice at its
    // next FrameMove.
    void eyeAt(const Point3D& eye)
    {
        worldEntityServices().eyePosition = [eye](Point3D& out) {
            out = eye;
            return true;
        };
    }
};

} // namespace

TEST_F(Bonuses, PlainIconsHangOnTheFallLineAndLeaveNothingBehind)
{
    useAdverts(adverts.empty.get());
    const Point3D p = entitytest::slopePoint(terrain());
    // The hub may already hold chunks and models, so the test compares with these counts and not
    // with zero.
    const size_t chunksBefore = filedChunks(), modelsBefore = physicModels();
    {
        RefPtr<AbstractEntity> e = create("Bonus", "bonusPlain", p);
        BonusEntity* b = asBonus(e);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getIconKind(), BonusEntity::kIconKindPlain);
        EXPECT_EQ(b->getPattern(), BonusEntity::kPatternTrail);
        EXPECT_EQ(b->getModel()->m_ModelName, "icon");
        EXPECT_EQ(b->getCurrentState()->getName(), "idle");
        EXPECT_NEAR(b->getPosition().y, ground(p.x, p.z) + 1.0f, 1e-3f);
        // Walks down the trail: the first icon is measured from the bonus itself, each later one
        // from the icon before it.
        Point3D from = b->getPosition();
        for (int i = 0; i < BonusEntity::kIcons; ++i) {
            const Point3D q = b->iconPosition(i);
            // Height follows the ground under each icon, not the ground under the bonus, so the
            // trail hugs the slope.
            EXPECT_NEAR(q.y, ground(q.x, q.z) + 1.25f, 1e-3f) << i;
            // The distance is taken in the horizontal plane. With steps of 3, the fifth icon hangs
            // about 15 along the trail from the bonus.
            EXPECT_NEAR(std::hypot(q.x - from.x, q.z - from.z), 3.0f, 0.05f) << "icon " << i << " 3 further";
            // The 0.01 leaves room for nearly level ground, where two neighbours may have the same
            // height but for rounding.
            EXPECT_LT(ground(q.x, q.z), ground(from.x, from.z) + 0.01f) << "icon " << i << " lies downhill";
            EXPECT_EQ(b->iconChunks(i).filedCount(), static_cast<int>(b->getModel()->GetChunks().size()));
            EXPECT_EQ(b->getSpot(i), nullptr);
            from = q;
        }
        EXPECT_EQ(filedChunks(), chunksBefore + 5 * b->getModel()->GetChunks().size());
        // No FrameMove has run yet, and that is the call which compares the camera's distance and
        // puts the spheres into the scene.
        EXPECT_FALSE(b->spheresInScene()) << "the spheres wait for the camera";
        EXPECT_EQ(physicModels(), modelsBefore);
    }
    // The block's end dropped the last reference, so the destructor has run and both counts must
    // be back where they began.
    EXPECT_EQ(filedChunks(), chunksBefore);
    EXPECT_EQ(physicModels(), modelsBefore);
}

TEST_F(Bonuses, SponsorIconsHangLowerEachWithItsSpot)
{
    useAdverts(adverts.seeded.get());
    const Point3D p = entitytest::slopePoint(terrain());
    {
        RefPtr<AbstractEntity> e = create("Bonus", "bonusSponsor", p);
        BonusEntity* b = asBonus(e);
        EXPECT_EQ(b->getIconKind(), BonusEntity::kIconKindSponsor);
        EXPECT_EQ(b->getModel()->m_ModelName, "adicon_o");
        // Asserted before the loop, so that every icon has one spot and no extra spot is left
        // unnoticed.
        ASSERT_EQ(adverts.seeded->getSpots().size(), 5u);
        for (int i = 0; i < BonusEntity::kIcons; ++i) {
            const Point3D q = b->iconPosition(i);
            // A sponsor icon hangs 0.25 above the ground where a plain one hangs 1.25, which is
            // one unit lower.
            EXPECT_NEAR(q.y, ground(q.x, q.z) + 0.25f, 1e-3f) << i;
            AdSpot* spot = b->getSpot(i);
            ASSERT_NE(spot, nullptr);
            EXPECT_FALSE(spot->tracked);
            EXPECT_FLOAT_EQ(spot->width, 1.0f);
            EXPECT_FLOAT_EQ(spot->height, 1.0f);
            EXPECT_LT((spot->position - q).mag(), 1e-4f);
            EXPECT_EQ(spot->content.cellId, 54);
            EXPECT_EQ(spot->content.zone, 16);
            EXPECT_TRUE(spot->content.hasContent);
            // The chunks are placed in the model files' axes.
            const Matrix4& m = b->iconChunks(i).chunks().front()->worldMatrix_;
            // Elements 12 and 13 are the x and y of the matrix's translation, so the drawn chunk
            // sits at the same place as the icon and its spot.
            EXPECT_NEAR(m.m[12], q.x, 1e-4f);
            EXPECT_NEAR(m.m[13], q.y, 1e-4f);
        }
    }
    EXPECT_TRUE(adverts.seeded->getSpots().empty()) << "the destructor removes the spots";
}

TEST_F(Bonuses, OnFlatGroundAllIconsStandAtThePlacementPoint)
{
    useAdverts(adverts.empty.get());
    // Without a terrain there is no fall line to follow and the ground counts as height 0. The
    // icons therefore stay at x 12 and z -7, and their y is 0 + 1.25, not something near the 40
    // asked for.
    worldEntityServices().terrain = []() -> Terrain* { return nullptr; };
    std::string out;
    RefPtr<AbstractEntity> e = create("Bonus", "bonusFlat", Point3D(12, 40, -7), nullptr, "", &out);
    BonusEntity* b = asBonus(e);
    for (int i = 0; i < BonusEntity::kIcons; ++i) {
        EXPECT_NEAR(b->iconPosition(i).x, 12.0f, 1e-4f);
        EXPECT_NEAR(b->iconPosition(i).z, -7.0f, 1e-4f);
        EXPECT_NEAR(b->iconPosition(i).y, 1.25f, 1e-4f);
    }
}

TEST_F(Bonuses, CreationParametersOfAnotherTypeAreLoggedAndIgnored)
{
    useAdverts(adverts.empty.get());
    LogCapture log;
    EntityParams params;
    // A string, though its text is a number: the parameter's type is checked and the text is not
    // converted. The pattern below is a real integer and must pass without a log line.
    params["type"] = std::string("2");
    params["pattern"] = 0;
    testing::internal::CaptureStdout();
    // Goes to the factory directly to hand over the parameters. Standard output is captured around
    // the call to keep the creation messages out of the test's output.
    RefPtr<AbstractEntity> e(EntityFactory::instance()->createEntity(
        "Bonus", "bonusParams", "", entitytest::slopePoint(terrain()), nullptr, &params));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(asBonus(e), nullptr);
    EXPECT_EQ(asBonus(e)->getPattern(), BonusEntity::kPatternTrail);
    EXPECT_NE(log.text().find("creation parameter \"type\" of bonusParams is no integer"), std::string::npos)
        << log.text();
    EXPECT_EQ(log.text().find("\"pattern\""), std::string::npos);
}

TEST_F(Bonuses, ARiderTakesEachIconOnceAndOnlyRidersCollect)
{
    useAdverts(adverts.seeded.get());
    const Point3D p = entitytest::slopePoint(terrain());
    RefPtr<AbstractEntity> e = create("Bonus", "bonusTaken", p);
    BonusEntity* b = asBonus(e);
    const size_t chunks = b->getModel()->GetChunks().size();
    // The offset (10, 5, 0) is about 11.2 long, well within 50, so the next FrameMove brings the
    // spheres into the scene.
    eyeAt(b->getPosition() + Point3D(10, 5, 0));
    b->FrameMove();
    ASSERT_TRUE(b->spheresInScene());

    RefPtr<AbstractEntity> rider(new FakeRider);
    rider->setPosition(b->iconPosition(3));
    RefPtr<AbstractEntity> heli(new Helicopter);
    SphereReport three(b->getTriggerModel(3)), one(b->getTriggerModel(1));
    testing::internal::CaptureStdout();
    // Comes first, while icon 1 is still free: if the helicopter could collect, icon 1 would show
    // as taken below.
    b->getCurrentState()->trigger(heli.get(), &one.info, 1);
    // Staying inside: every step reports with the icon's tag and once more with 0.
    for (int step = 0; step < 40; ++step) {
        b->getCurrentState()->trigger(rider.get(), &three.info, 3);
        // The report with tag 0 must not be read as icon 0. The 40 steps make 80 reports in all,
        // and together they may take icon 3 and nothing else.
        b->getCurrentState()->trigger(rider.get(), &three.info, 0);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    for (int i = 0; i < BonusEntity::kIcons; ++i)
        EXPECT_EQ(b->isTaken(i), i == 3) << i;
    // One item and 100 points despite the repeated reports: the taken mark has to be set at the
    // first one.
    EXPECT_EQ(params.counters().bonusItems, 1);
    EXPECT_EQ(params.score().getScore(), 100);
    EXPECT_EQ(globalBonus, std::vector<std::string>{"Tester"});
    EXPECT_EQ(qbtest::countOf(out, "force BONI 3 Impression!!"), 5) << out;
    EXPECT_EQ(qbtest::countOf(out, "particle BONI:  3"), 1) << out;
    ASSERT_EQ(sprays.size(), 1u);
    EXPECT_EQ(sprays[0].count, 10);
    EXPECT_EQ(sprays[0].value, 1) << "sponsor icons throw the spray of kind 1";
    EXPECT_LT((sprays[0].baseVelocity - Point3D(0, 0, 7)).mag(), 1e-5f);
    // Five full-screen impressions of a second each, stored by the worker.
    ASSERT_TRUE(adverts.seeded->flushWorker(5000));
    const std::vector<AdImpression> stored = adverts.seeded->storedImpressions();
    ASSERT_EQ(stored.size(), 5u);
    for (const AdImpression& m : stored) {
        EXPECT_EQ(m.duration, 1);
        EXPECT_EQ(m.cellId, 54);
        EXPECT_EQ(m.text, "Size=100&Deflection=0");
    }

    // The taken icon is drawn nowhere, also after the trail is re-placed.
    for (int tick = 0; tick < 5; ++tick)
        b->FrameMove();
    EXPECT_EQ(b->iconChunks(3).filedCount(), 0);
    EXPECT_TRUE(b->iconChunks(3).chunks().empty());
    EXPECT_EQ(b->iconChunks(2).filedCount(), static_cast<int>(chunks));
    EXPECT_TRUE(hasModel(b->getTriggerModel(3))) << "the taken icon's sphere stays";
}

TEST_F(Bonuses, SpheresLeaveThePhysicsSceneBeyond50FromTheCameraAndReturn)
{
    useAdverts(adverts.empty.get());
    RefPtr<AbstractEntity> e = create("Bonus", "bonusRange", entitytest::slopePoint(terrain()));
    BonusEntity* b = asBonus(e);
    const Point3D at = b->getPosition();
    struct Step {
        Point3D eye;
        bool inScene;
    };
    // The distance is measured in space, height included: 49 along z is inside, 51 straight up is
    // outside, (30, 30, 0) is about 42.4 and inside again, 200 is outside. The order alternates,
    // so entering and leaving are both tested.
    for (const Step& s : {Step{at + Point3D(0, 0, 49), true}, Step{at + Point3D(0, 51, 0), false},
                          Step{at + Point3D(30, 30, 0), true}, Step{at + Point3D(-200, 0, 0), false}}) {
        eyeAt(s.eye);
        b->FrameMove();
        EXPECT_EQ(b->spheresInScene(), s.inScene);
        for (int i = 0; i < BonusEntity::kIcons; ++i)
            EXPECT_EQ(hasModel(b->getTriggerModel(i)), s.inScene) << i;
    }
    // Out of the view nothing changes.
    eyeAt(at);
    b->setInFrustum(false);
    b->FrameMove();
    EXPECT_FALSE(b->spheresInScene());
}

TEST_F(Bonuses, IdleIconsSpinTwoRadiansPerSecondOfGameTime)
{
    useAdverts(adverts.empty.get());
    // 125 ticks of 8 ms make 1000 ms. At 2 rad/s a tick adds 0.016, which ends at 2.0; this is
    // below pi, so the heading read back has not wrapped round.
    worldEntityServices().updateIntervalMs = [] { return 8; };
    RefPtr<AbstractEntity> e = create("Bonus", "bonusSpin", entitytest::slopePoint(terrain()));
    BonusEntity* b = asBonus(e);
    eyeAt(b->getPosition());
    for (int tick = 0; tick < 125; ++tick) // one second
        b->FrameMove();
    EXPECT_NEAR(getEulerOutof(b->getRotation(), kEulerHeading), 2.0f, 1e-3f);
}

// ---- bonus assets ------------------------------------------------------------------------------------

namespace {

// Adds a clock moved by hand and a message recorder to the Bonuses fixture. The base SetUp must
// run too, since the assets ask the same bonusRider hook who touched them.
struct BonusAssets : Bonuses {
    uint32_t now = 1000;
    std::vector<RefPtr<GSMessage>> posted;
    void SetUp() override
    {
        Bonuses::SetUp();
        WorldEntityServices& s = worldEntityServices();
        s.milliseconds = [this] { return now; };
        // Keeps a reference to the posted message, so the test can still read it after the trigger
        // call has returned.
        s.postMessage = [this](GSMessage* m) { posted.emplace_back(m); };
    }
    static BonusAssetEntity* asAsset(const RefPtr<AbstractEntity>& e)
    {
        return dynamic_cast<BonusAssetEntity*>(e.get());
    }
    static float spin(AbstractEntity* e) { return getEulerOutof(e->getRotation(), kEulerHeading); }
};

} // namespace

TEST_F(BonusAssets, FloatsAboveTheSnowAndTurnsByTheMillisecondClock)
{
    const Point3D p = entitytest::slopePoint(terrain());
    const size_t before = physicModels();
    {
        RefPtr<AbstractEntity> e = create("BonusAssetEntity", "assetSpin", p);
        BonusAssetEntity* a = asAsset(e);
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->getPosition().y, ground(p.x, p.z) + 1.0f, 1e-3f);
        EXPECT_EQ(a->getCurrentState()->getName(), "idle");
        EXPECT_EQ(a->getMarkerColour(), BonusAssetEntity::kMarkerBlue);
        EXPECT_FLOAT_EQ(a->getMarkerSize(), 35.0f);
        EXPECT_EQ(physicModels(), before + 1) << "the sphere is in the scene from Init on";
        a->setAssetKind(3);
        EXPECT_EQ(a->getCategory(), 3);
        // The first tick sets the angle from the clock. Only the difference to a later tick is
        // compared, because the starting angle differs from asset to asset.
        a->FrameMove();
        const float start = spin(a);
        // 500 ms at 1 rad/s turn the asset by 0.5.
        now += 500;
        a->FrameMove();
        EXPECT_NEAR(spin(a) - start, 0.5f, 1e-4f) << "1 rad/s idle";
        EXPECT_FALSE(a->isEditorMode());
        // The state name is read in FrameMove, so the marker mode changes with the next tick and
        // not with the hook.
        worldEntityServices().gameStateName = [] { return std::string("Editor"); };
        a->FrameMove();
        EXPECT_TRUE(a->isEditorMode());
    }
    EXPECT_EQ(physicModels(), before);
}

TEST_F(BonusAssets, AssetsStartAtDifferentAngles)
{
    Matrix4 turn;
    // Both assets get the same turn and the clock stands still between their ticks, so a
    // difference in heading can come only from the assets themselves.
    Matrix4::fromEuler(turn, 0.0f, 1.0f, 0.0f);
    const Point3D p = entitytest::slopePoint(terrain());
    RefPtr<AbstractEntity> a = create("BonusAssetEntity", "assetA", p, &turn);
    RefPtr<AbstractEntity> b = create("BonusAssetEntity", "assetB", p + Point3D(3, 0, 0), &turn);
    a->FrameMove();
    b->FrameMove();
    EXPECT_NE(spin(a.get()), spin(b.get()));
}

TEST_F(BonusAssets, TheFirstRiderContactPostsOneMessageAndHidesTheModelAtOnce)
{
    RefPtr<AbstractEntity> e = create("BonusAssetEntity", "assetFound", entitytest::slopePoint(terrain()));
    BonusAssetEntity* a = asAsset(e);
    a->setAssetKind(4);
    RefPtr<AbstractEntity> rider(new FakeRider), heli(new Helicopter);
    // Contacts come with no report and tag 0 here: an asset has a single sphere, so there is no
    // icon to tell apart.
    a->getCurrentState()->trigger(heli.get(), nullptr, 0);
    EXPECT_EQ(a->getCurrentState()->getName(), "idle");
    for (int step = 0; step < 30; ++step)
        a->getCurrentState()->trigger(rider.get(), nullptr, 0);
    EXPECT_EQ(a->getCurrentState()->getName(), "taken");
    // No FrameMove has run since the contact, so the state switch itself must hide the model.
    EXPECT_FALSE(a->isModelShown()) << "hidden in the frame of the switch";
    ASSERT_EQ(posted.size(), 1u);
    BonusAssetTriggered* m = posted[0]->as<BonusAssetTriggered>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->riderName, "Tester");
    EXPECT_EQ(m->assetName, "assetFound");
    EXPECT_EQ(m->category, 4);
    EXPECT_EQ(m->item, 0);

    a->FrameMove();
    const float start = spin(a);
    // 200 ms at 5 rad/s give 1.0. The spin goes on although the model is hidden.
    now += 200;
    a->FrameMove();
    EXPECT_NEAR(spin(a) - start, 1.0f, 1e-4f) << "5 rad/s taken";
    EXPECT_FALSE(a->isModelShown());
}

TEST_F(BonusAssets, ACategoryOutsideTheOutfitSlotsIsLoggedAndGivesNothing)
{
    RefPtr<AbstractEntity> e = create("BonusAssetEntity", "assetBad", entitytest::slopePoint(terrain()));
    BonusAssetEntity* a = asAsset(e);
    // 32 is the first value above the range and -1 the first below it. The log is captured anew
    // for each value, so one value's message cannot pass for the next one's.
    for (int bad : {32, -1, 1000}) {
        LogCapture log;
        a->setAssetKind(bad);
        EXPECT_NE(log.text().find("outside 0..31"), std::string::npos) << bad;
        EXPECT_EQ(a->getCategory(), 0) << bad;
    }
    a->FrameMove();
    RefPtr<AbstractEntity> rider(new FakeRider);
    // The contact still moves the asset to "taken", so a later one would not count either, but
    // with the refused category no message goes out.
    a->getCurrentState()->trigger(rider.get(), nullptr, 0);
    EXPECT_EQ(a->getCurrentState()->getName(), "taken");
    EXPECT_TRUE(posted.empty());
}
