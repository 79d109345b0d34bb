// Buoys and advert objects on the real test7 mountain: a buoy's place in its course, refused init
// names, its heading and its beam (read back from the frame buffer); the advert family's models,
// heights and collision meshes, and the flag's advertising spot.

#include "gfx/Texture.h"
#include "mesh/Cal3DObject.h"
#include "physic/BuoyPhysicModel.h"
#include "physic/StaticPhysicModels.h"
#include "worldentities/AdvertEntities.h"
#include "worldentities/BuoyEntity.h"

#include "EntityTestServices.h"
#include "WorldEntitiesHub.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace worldtest;

namespace {

// Fixture with two known courses, Ridge with 10 buoys and Solo with 1. Any other course has the
// count -1, which stands for unknown.
struct Buoys : WorldHub {
    entitytest::ServicesScope scope;
    void SetUp() override
    {
        worldEntityServices().courseBuoyCount = [](const std::string& course) {
            return course == "Ridge" ? 10 : course == "Solo" ? 1 : -1;
        };
    }
    BuoyEntity* buoy(const RefPtr<AbstractEntity>& e) { return dynamic_cast<BuoyEntity*>(e.get()); }
    // Compares with a default-built Matrix4, which is the identity, and allows 1e-5 for rounding
    // in each of the 16 elements.
    static bool isIdentity(const Matrix4& m)
    {
        const Matrix4 i;
        for (int k = 0; k < 16; ++k)
            if (std::fabs(m.m[k] - i.m[k]) > 1e-5f)
                return false;
        return true;
    }
};

} // namespace

TEST_F(Buoys, TheInitNameGivesTheBuoysPlaceInItsCourse)
{
    struct Case {
        const char* init;
        int number, count;
        Point3D extent;
    };
    const Point3D p = entitytest::slopePoint(terrain());
    const size_t before = physicModels();
    // The last buoy is tested before the first: Solo;0 is both and gets the finish extent. With
    // count -1 no buoy can be the last, so Elsewhere;0 is a start and Elsewhere; 3 a middle one.
    // The blank before the 3 is accepted, and an empty number after the semicolon reads as 0.
    for (const Case& c :
         {Case{"Ridge;7", 7, 10, BuoyEntity::kMiddleExtent}, Case{"Ridge;0", 0, 10, BuoyEntity::kStartExtent},
          Case{"Ridge;9", 9, 10, BuoyEntity::kFinishExtent}, Case{"Solo;0", 0, 1, BuoyEntity::kFinishExtent},
          Case{"Elsewhere; 3", 3, -1, BuoyEntity::kMiddleExtent}, Case{"Elsewhere;0", 0, -1, BuoyEntity::kStartExtent},
          Case{"Ridge;", 0, 10, BuoyEntity::kStartExtent}}) {
        std::string out;
        RefPtr<AbstractEntity> e = create("Buoy", "buoyRidge", p, nullptr, c.init, &out);
        BuoyEntity* b = buoy(e);
        ASSERT_NE(b, nullptr) << c.init;
        EXPECT_FALSE(b->isInert()) << c.init;
        EXPECT_EQ(b->getBuoyNumber(), c.number) << c.init;
        EXPECT_EQ(b->getBuoyCount(), c.count) << c.init;
        EXPECT_LT((b->getTriggerExtent() - c.extent).mag(), 1e-6f) << c.init;
        EXPECT_EQ(b->getRenderOrder(), AbstractEntity::kRenderOrderBuoy);
        EXPECT_NEAR(b->getPosition().y, ground(p.x, p.z), 1e-3f);
        EXPECT_TRUE(isIdentity(b->getRotation()));
        ASSERT_NE(b->getPhysicModel(), nullptr);
        EXPECT_EQ(b->getPhysicModel()->getKind(), 5);
        // The buoy of the previous case is gone by now, so the count is one above the start in
        // every pass and a model left behind would show here.
        EXPECT_EQ(physicModels(), before + 1);
        EXPECT_EQ(b->getFlagModel()->m_ModelName, "runflag");
        // The constructor writes its line before the entity has its name, hence noname and not
        // buoyRidge.
        EXPECT_NE(out.find("BuoyEntity: Constructor:noname"), std::string::npos);
    }
    EXPECT_EQ(physicModels(), before);
}

TEST_F(Buoys, InitNamesThatNameNoBuoyAreLoggedAndLeaveItInert)
{
    const size_t before = physicModels();
    // One case for each way to fail: no semicolon, above 99, negative, a number too large for an
    // integer, and an empty text. Ridge; with nothing behind it is not among them, as it counts as
    // buoy 0.
    for (const char* bad : {"Ridge7", "Ridge;100", "Ridge;-1", "Ridge;99999999999999999999999", ""}) {
        LogCapture log;
        RefPtr<AbstractEntity> e = create("Buoy", "buoyBad", entitytest::slopePoint(terrain()), nullptr, bad);
        BuoyEntity* b = buoy(e);
        ASSERT_NE(b, nullptr) << bad;
        // A refused name still yields an entity, so the caller gets no null. It is inert instead
        // and has no physics model.
        EXPECT_TRUE(b->isInert()) << bad;
        EXPECT_EQ(b->getPhysicModel(), nullptr) << bad;
        EXPECT_EQ(physicModels(), before) << bad;
        EXPECT_NE(log.text().find("names no buoy 0..99 of a course"), std::string::npos) << bad << log.text();
        // Driven like any other buoy, it does nothing harmful.
        b->FrameMove();
        b->setHeading(20);
        b->updatePose();
        b->Render();
    }
}

TEST_F(Buoys, TheHeadingTravelsWithTheCourseAndTheFlagStaysUpright)
{
    const Point3D p = entitytest::slopePoint(terrain());
    // Placed 30 above the ground on purpose: the buoy must come down to the terrain, whatever
    // height it is given.
    RefPtr<AbstractEntity> e = create("Buoy", "buoyHeading", p + Point3D(0, 30, 0), nullptr, "Ridge;3");
    BuoyEntity* b = buoy(e);
    b->setHeading(50);
    // The heading is kept as a value for others to read and is not turned into the buoy's
    // rotation, which stays the identity.
    EXPECT_FLOAT_EQ(b->getHeading(), 50.0f);
    EXPECT_TRUE(isIdentity(b->getRotation()));
    EXPECT_NEAR(b->getPosition().y, ground(p.x, p.z), 1e-3f);

    // Mode 1 takes only the height, which the terrain replaces: the buoy is merely re-seated.
    b->placeOnTerrain(500, 900, 500, 1);
    // x and z are still those of the placement and not 500, and the height is the ground's and not
    // 900.
    EXPECT_NEAR(b->getPosition().x, p.x, 1e-4f);
    EXPECT_NEAR(b->getPosition().z, p.z, 1e-4f);
    EXPECT_NEAR(b->getPosition().y, ground(p.x, p.z), 1e-3f);
    // The step in height is lost too: after the move the buoy stands on the ground below its new x
    // and z, not 50 higher.
    b->moveBy(4, 50, -2);
    EXPECT_NEAR(b->getPosition().x, p.x + 4, 1e-4f);
    EXPECT_NEAR(b->getPosition().y, ground(p.x + 4, p.z - 2), 1e-3f);
    EXPECT_TRUE(isIdentity(b->getRotation()));

    // The box is compared after a tick so that it belongs to the moved position. Its upper corner
    // lies 1 from the buoy along each axis.
    b->FrameMove();
    const BoundingBox& box = b->getBoundingBox();
    EXPECT_LT((box.max - b->getPosition() - Point3D(1, 1, 1)).mag(), 1e-4f);
    world->addEntity(e.get());
    // The search by name finds a buoy while it is in the world. After removeEntity it gives null,
    // although the reference here still keeps the buoy alive.
    EXPECT_EQ(BuoyEntity::findBuoy("buoyHeading"), b);
    world->removeEntity(e.get());
    EXPECT_EQ(BuoyEntity::findBuoy("buoyHeading"), nullptr);
}

TEST_F(Buoys, TheBeamIsABandFacingTheCameraAndAbsentFromTheShadowPass)
{
    const Point3D p = entitytest::slopePoint(terrain());
    RefPtr<AbstractEntity> e = create("Buoy", "buoyBeam", p, nullptr, "Ridge;4");
    BuoyEntity* b = buoy(e);
    b->setBeamColour(0, 0, 1, 0.5f);
    // A camera 40 in front of the buoy, level with the middle of the beam, looking along -z.
    const Point3D eye = b->getPosition() + Point3D(0, 15, 40);
    // The rotation part stays the identity, which makes the camera look along -z; only the
    // position in elements 12 to 14 is set.
    Matrix4 camera;
    camera.m[12] = eye.x;
    camera.m[13] = eye.y;
    camera.m[14] = eye.z;
    // The buoy turns its band by this matrix, and the drawing below uses the same one for the
    // view. If the two differed, the band would be seen at a slant and the widths below would not
    // hold.
    worldEntityServices().cameraMatrix = [camera](Matrix4& out) {
        out = camera;
        return true;
    };
    // Draws the buoy alone on white in the given render mode and returns the picture as tightly
    // packed RGB, the bottom row first.
    const auto draw = [&](int mode) {
        glViewport(0, 0, kWidth, kHeight);
        // On white, a pixel the buoy touches differs from 255 in some channel, which the shadow
        // check relies on.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, double(kWidth) / kHeight, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        Matrix4 view = camera;
        // The camera matrix places the camera in the world. The view needs the opposite direction,
        // so a copy is inverted.
        view.invert();
        glLoadMatrixf(view.element(0));
        // The buoy's geometry is in its own space, so its world matrix goes on top of the view
        // before Render.
        glMultMatrixf(b->getWorldMatrix().element(0));
        b->setRenderMode(mode);
        b->Render();
        // Put back at once, so that later calls outside this lambda find the buoy in the normal
        // mode.
        b->setRenderMode(AbstractEntity::kRenderModeNormal);
        std::vector<unsigned char> px(kWidth * kHeight * 3);
        // With the default alignment of 4, rows whose byte length is no multiple of 4 would be
        // padded. The pixels would then not lie where blueish looks, and the buffer would be too
        // small.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    // Blue has to exceed red and green by more than 40. White fails, as its channels are equal;
    // half transparent blue over white, about (127, 127, 255), passes with 128 to spare.
    const auto blueish = [](const std::vector<unsigned char>& px, int x, int y) {
        const unsigned char* c = &px[(y * kWidth + x) * 3];
        return c[2] > c[0] + 40 && c[2] > c[1] + 40;
    };
    // The band: about 2 units wide (21 pixels at this distance) and 30 high around the middle.
    std::vector<unsigned char> shown = draw(AbstractEntity::kRenderModeNormal);
    const int mx = kWidth / 2;
    // Counts along the middle column. At about 21 pixels for 2 units, 30 units come to some 315
    // rows, and the limits leave room for blended ends.
    int rows = 0;
    for (int y = 0; y < kHeight; ++y)
        rows += blueish(shown, mx, y) ? 1 : 0;
    EXPECT_GT(rows, 250) << "30 units high";
    EXPECT_LT(rows, 360);
    // Counts along the middle row, where the expected 21 columns lie between the limits. A band
    // seen edge-on would give almost none.
    int columns = 0;
    for (int x = 0; x < kWidth; ++x)
        columns += blueish(shown, x, kHeight / 2) ? 1 : 0;
    EXPECT_GT(columns, 6) << "a band";
    EXPECT_LT(columns, 30) << "2 units wide";
    const unsigned char* middle = &shown[(kHeight / 2 * kWidth + mx) * 3];
    // Opaque blue would leave red at 0. Half of the white behind it brings red to about 127.
    EXPECT_GT(middle[0], 40) << "half transparent: the white behind shows through";

    // The shadow pass draws nothing of the buoy.
    std::vector<unsigned char> shadow = draw(AbstractEntity::kRenderModeShadow);
    // Counts channel values, not pixels. It makes no difference here, as the result must be zero.
    int drawn = 0;
    for (size_t i = 0; i < shadow.size(); ++i)
        drawn += shadow[i] != 255 ? 1 : 0;
    EXPECT_EQ(drawn, 0);

    // Beam off: no band.
    b->setBeamOn(false);
    shown = draw(AbstractEntity::kRenderModeNormal);
    rows = 0;
    for (int y = 0; y < kHeight; ++y)
        rows += blueish(shown, mx, y) ? 1 : 0;
    EXPECT_EQ(rows, 0);
}

// ---- adverts -----------------------------------------------------------------------------------------

namespace {

// The member's type is written with its namespace because inside this struct the plain name
// Adverts means the fixture itself.
struct Adverts : WorldHub {
    entitytest::ServicesScope scope;
    entitytest::Adverts adverts;
    // Has to come before create, since the flag picks its model and its spot while it is being
    // created. The manager is not owned by the lambda.
    void use(AdSpotManager* m)
    {
        worldEntityServices().adverts = [m] { return m; };
    }
};

} // namespace

TEST_F(Adverts, WithContentTheFlagShowsTheSponsorModelAndOwnsItsSpot)
{
    // The hub's own layer: the flag's model loads its cloth through the hub's resources, which ask
    // that layer (a layer of the test's own would leave the file's cloth in the cache).
    AdSpotManager* layer = hub->getAdSpotManager();
    // Without content for this cell the flag would take the plain model, and the checks below
    // would fail for a reason that has nothing to do with the flag.
    ASSERT_TRUE(layer->hasContent(4, 5121200, "0"));
    const std::string cloth = std::string(hub->getMediaDir()) + AdvertFlagEntity::kClothTexture;
    const Point3D p = entitytest::slopePoint(terrain());
    const size_t before = physicModels();
    {
        std::string out;
        RefPtr<AbstractEntity> e = create("AdvertFlag", "flagSponsor", p, nullptr, "", &out);
        AdvertFlagEntity* f = dynamic_cast<AdvertFlagEntity*>(e.get());
        ASSERT_NE(f, nullptr);
        EXPECT_NE(out.find("AdvertFlagEntity: Constructor:noname"), std::string::npos);
        EXPECT_EQ(f->getModel()->m_ModelName, "adflagmm_o");
        EXPECT_NEAR(f->getPosition().y, ground(p.x, p.z) - 0.2f, 1e-3f);
        AdSpot* spot = f->getSpot();
        ASSERT_NE(spot, nullptr);
        // Exactly one: the hub's layer may hold other spots, so the test counts this pointer and
        // not the size of the list.
        EXPECT_EQ(std::count(layer->getSpots().begin(), layer->getSpots().end(), spot), 1);
        // The layer knows the cloth's full path while the flag lives. After the block the name
        // must be gone together with the spot and the physics model.
        EXPECT_TRUE(layer->hasName(cloth));
        EXPECT_FLOAT_EQ(spot->width, 2.0f);
        EXPECT_FLOAT_EQ(spot->height, 4.0f);
        EXPECT_LT((spot->position - (f->getPosition() + Point3D(0, 1.5f, 0))).mag(), 1e-4f);
        // The flag was placed without a rotation, so its own -x is also the world's.
        EXPECT_LT((spot->facing - Point3D(-1, 0, 0)).mag(), 1e-2f) << "the flag's -x";
        EXPECT_EQ(spot->content.cellId, 52);
        EXPECT_EQ(spot->content.zone, 4);
        EXPECT_LT((f->getBoundingBox().max - f->getPosition() - Point3D(5, 5, 5)).mag(), 1e-4f);
        EXPECT_EQ(physicModels(), before + 1);
    }
    // The layer is shared with the hub and need not be empty, so the loop looks for a left-over
    // spot of the flag's cell 52.
    for (AdSpot* left : layer->getSpots())
        EXPECT_NE(left->content.cellId, 52) << "the destructor removes the flag's spot";
    EXPECT_FALSE(layer->hasName(cloth));
    EXPECT_EQ(physicModels(), before);
}

TEST_F(Adverts, WithoutContentTheFlagIsPlainAndOwnsNoSpot)
{
    use(adverts.empty.get());
    RefPtr<AbstractEntity> e = create("AdvertFlag", "flagPlain", entitytest::slopePoint(terrain()));
    AdvertFlagEntity* f = dynamic_cast<AdvertFlagEntity*>(e.get());
    EXPECT_EQ(f->getModel()->m_ModelName, "adflagmm");
    EXPECT_EQ(f->getSpot(), nullptr);
    EXPECT_TRUE(adverts.empty->getSpots().empty());
}

TEST_F(Adverts, TheFlagFollowsTheTerrainTheOthersKeepTheirInitHeight)
{
    use(adverts.empty.get());
    struct Case {
        const char* type;
        const char* model;
        float sink;
        bool follows;
    };
    const Point3D p = entitytest::slopePoint(terrain());
    const size_t before = physicModels();
    // The sink is how deep the foot stands in the snow. All five types are seated by it when
    // created; the last column says which of them is seated again on later ticks.
    for (const Case& c : {Case{"AdvertFlag", "adflagmm", 0.2f, true}, Case{"AdBanner41", "banner4", 0.01f, false},
                          Case{"AdvertBanner", "adbanner", 0.01f, false}, Case{"AdvertTower", "adtower", 0.01f, false},
                          Case{"AdvertWimpl", "miniflag", 0.01f, false}}) {
        // Declared outside the inner block so that it outlives the entity and also catches the
        // line written by the destructor.
        LogCapture log;
        {
            RefPtr<AbstractEntity> e = create(c.type, "advert", p);
            AdvertEntity* a = dynamic_cast<AdvertEntity*>(e.get());
            ASSERT_NE(a, nullptr) << c.type;
            EXPECT_STREQ(a->getTypeName(), c.type);
            EXPECT_EQ(a->getModel()->m_ModelName, c.model);
            EXPECT_NEAR(a->getPosition().y, ground(p.x, p.z) - c.sink, 1e-3f) << c.type;
            ASSERT_NE(a->getCollisionModel(), nullptr) << c.type;
            EXPECT_EQ(physicModels(), before + 1) << c.type;
            EXPECT_EQ(a->getRenderOrder(), AbstractEntity::kRenderOrderWorldObject);
            // Moved over other ground: only the flag sits down on it at the next tick.
            const Point3D moved(p.x + 20, a->getPosition().y, p.z + 20);
            a->setPosition(moved);
            a->FrameMove();
            // For the flag the ground is read at the new place and the sink of 0.2 taken off
            // again. For the others the y they were moved to has to survive FrameMove.
            const float expected = c.follows ? ground(moved.x, moved.z) - c.sink : moved.y;
            EXPECT_NEAR(a->getPosition().y, expected, 1e-3f) << c.type;
            // AdBanner41 is the one type here with a state machine. The others have no current
            // state, so code that asks for it must expect null.
            if (std::string(c.type) == "AdBanner41") {
                EXPECT_EQ(a->getCurrentState()->getName(), "idle");
            } else {
                EXPECT_EQ(a->getCurrentState(), nullptr) << c.type;
            }
        }
        EXPECT_EQ(physicModels(), before) << c.type;
        const std::string text = log.text();
        const std::string cls =
            std::string(c.type) == "AdBanner41" ? "AdBanner41Entity" : std::string(c.type) + "Entity";
        EXPECT_NE(text.find(cls + ": Init "), std::string::npos) << text;
        EXPECT_NE(text.find(cls + ": Destructor advert"), std::string::npos) << text;
    }
}

TEST_F(Adverts, TheHubsFlagClothLoadsAsTheSeededAdvert)
{
    // The hub's own layer, seeded from the generated media: the cloth texture of the content-ready
    // model is the sponsor's 256 x 512 picture scaled to 512 x 512 (the file is 128 x 128).
    ASSERT_TRUE(hub->getAdSpotManager()->hasContent(4, 5121200, "0"));
    // The flag stays alive while the texture is fetched below, because the layer drops the cloth's
    // name when the flag is destroyed.
    RefPtr<AbstractEntity> e = create("AdvertFlag", "flagHub", entitytest::slopePoint(terrain()));
    AdvertFlagEntity* f = dynamic_cast<AdvertFlagEntity*>(e.get());
    // A spot shows that the flag took the model with content, the one whose cloth comes from the
    // advert.
    ASSERT_NE(f->getSpot(), nullptr);
    // Asks the hub's resources for the cloth by the name the flag uses. The cast gives null if the
    // resource is missing or is no texture.
    Texture* cloth = dynamic_cast<Texture*>(
        hub->getResourceEngine()->getResourceWithArgs(AdvertFlagEntity::kClothTexture, 0, 1, std::string()));
    ASSERT_NE(cloth, nullptr);
    // The size tells the two pictures apart: 128 would mean that the cloth came from the file.
    EXPECT_EQ(cloth->GetWidth(), 512);
    EXPECT_EQ(cloth->GetHeight(), 512);
}
