// Pictures of the course and advert entities on test7, in the test output folder:
// entities2_buoys.png (three run flags with red, green and blue beams), entities2_bonus_trail.png
// (a trail of sponsor coins down the fall line), entities2_flag_advert.png and
// entities2_flag_plain.png (the advert flag with the seeded sponsor's cloth, and without
// content). Checked loosely against the same view without the entities.

#include "worldentities/BonusEntity.h"
#include "worldentities/BuoyEntity.h"

#include "EntityTestServices.h"
#include "WorldEntitiesHub.h"

#include <algorithm>

using namespace worldtest;

namespace {

struct Pictures : WorldHub {
    entitytest::ServicesScope scope;
    std::vector<RefPtr<AbstractEntity>> made;
    void SetUp() override
    {
        worldEntityServices().courseBuoyCount = [](const std::string&) { return 3; };
    }
    void TearDown() override
    {
        for (RefPtr<AbstractEntity>& e : made)
            world->removeEntity(e.get());
        made.clear();
    }
    AbstractEntity* place(const char* type, const char* name, const Point3D& at, const char* init = "",
                          const Matrix4* rotation = nullptr)
    {
        made.push_back(create(type, name, at, rotation, init));
        world->addEntity(made.back().get());
        return made.back().get();
    }
    static size_t enough() { return static_cast<size_t>(kWidth) * kHeight / 400; }
};

} // namespace

TEST_F(Pictures, ThreeBuoysWithColouredBeams)
{
    const Point3D c = entitytest::slopePoint(terrain());
    const Point3D eye = c + Point3D(0, 14, 50), target = c + Point3D(0, 10, -10);
    const qbtest::RgbPicture empty = frame(eye, target);
    const float colours[3][4] = {{1, 0.1f, 0.1f, 0.7f}, {0.1f, 1, 0.2f, 0.7f}, {0.2f, 0.3f, 1, 0.7f}};
    const Point3D offsets[3] = {{-12, 0, 0}, {0, 0, -12}, {12, 0, -24}};
    for (int i = 0; i < 3; ++i) {
        const Point3D at(c.x + offsets[i].x, 0, c.z + offsets[i].z);
        const std::string init = "Pictures;" + std::to_string(i);
        BuoyEntity* b =
            dynamic_cast<BuoyEntity*>(place("Buoy", ("buoyPicture" + std::to_string(i)).c_str(), at, init.c_str()));
        ASSERT_NE(b, nullptr);
        b->setBeamColour(colours[i][0], colours[i][1], colours[i][2], colours[i][3]);
    }
    const qbtest::RgbPicture shown = frame(eye, target);
    qbtest::savePicture(shown, kWidth, kHeight, "entities2_buoys.png");
    EXPECT_GT(changedPixels(shown, empty), enough());
}

// The factor that lifts a flag to the floor: 1 without a floor or where the flag is as high
// already; else the flag then stands exactly the floor high.
TEST(FlagScale, LiftsAFlagToTheFloorAndNeverShrinksIt)
{
    struct Case {
        float distance, yScale;
        int viewHeight;
        float floor, scale;
    } cases[] = {
        {1000.0f, 2.0f, 500, 0.0f, 1.0f},   // no floor: the ride's size
        {50.0f, 2.0f, 500, 32.0f, 1.0f},    // near: 50 pixels high already
        {1000.0f, 2.0f, 500, 32.0f, 12.8f}, // far: 2.5 pixels, lifted to 32
        {1000.0f, 2.0f, 1000, 32.0f, 6.4f}, // a taller view: 5 pixels
        {0.0f, 2.0f, 500, 32.0f, 1.0f},     // the eye at the foot: no distance to scale for
        {1000.0f, 2.0f, 0, 32.0f, 1.0f},    // no view
    };
    for (const Case& c : cases) {
        const float s = BuoyEntity::flagScale(c.distance, c.yScale, c.viewHeight, c.floor);
        EXPECT_NEAR(s, c.scale, 1e-4f) << c.distance << " m, " << c.viewHeight << " px, floor " << c.floor;
        if (s > 1.0f) {
            EXPECT_NEAR(BuoyEntity::kFlagHeight * s * c.yScale / c.distance * 0.5f * c.viewHeight, c.floor, 1e-3f);
        }
    }
}

TEST_F(Pictures, ABonusTrailOnTheFallLine)
{
    const Point3D c = entitytest::slopePoint(terrain());
    const Point3D fall = queryMostSteepestDirection(terrain(), c, 1.0f);
    const Point3D across(-fall.z, 0, fall.x);
    const Point3D middle = c + fall * 9.0f;
    // From below, looking up the fall line: across a steep slope the ground beside the trail
    // can rise above the camera.
    Point3D eye = middle + fall * 22.0f + across * 5.0f;
    eye.y = ground(eye.x, eye.z) + 6.0f;
    const Point3D target(middle.x, ground(middle.x, middle.z) + 1, middle.z);
    const qbtest::RgbPicture empty = frame(eye, target);
    place("Bonus", "bonusPicture", c);
    const qbtest::RgbPicture shown = frame(eye, target);
    qbtest::savePicture(shown, kWidth, kHeight, "entities2_bonus_trail.png");
    EXPECT_GT(changedPixels(shown, empty), enough() / 4);
}

TEST_F(Pictures, TheAdvertFlagShowsTheSeededSponsor)
{
    const Point3D c = entitytest::slopePoint(terrain());
    // The cloth faces the flag's -x: turned a quarter, towards the eye on the +z side, which stays
    // above the snow.
    Matrix4 turn;
    Matrix4::fromEuler(turn, 0.0f, 1.5707963f, 0.0f);
    Point3D eye = c + Point3D(0, 0, 12);
    eye.y = std::max(ground(eye.x, eye.z) + 2.5f, c.y + 3.0f);
    const Point3D target = c + Point3D(0, 2.5f, 0);
    const qbtest::RgbPicture empty = frame(eye, target);
    place("AdvertFlag", "flagPicture", c, "", &turn);
    const qbtest::RgbPicture advert = frame(eye, target);
    qbtest::savePicture(advert, kWidth, kHeight, "entities2_flag_advert.png");
    EXPECT_GT(changedPixels(advert, empty), enough());
    TearDown();

    entitytest::Adverts layers;
    AdSpotManager* none = layers.empty.get();
    worldEntityServices().adverts = [none] { return none; };
    place("AdvertFlag", "flagPicturePlain", c, "", &turn);
    const qbtest::RgbPicture plain = frame(eye, target);
    qbtest::savePicture(plain, kWidth, kHeight, "entities2_flag_plain.png");
    EXPECT_GT(changedPixels(advert, plain), enough() / 2) << "the advert's cloth differs from the plain one";
}
