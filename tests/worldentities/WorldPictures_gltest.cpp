// Pictures of the world entities from fixed cameras over test7, in the test output folder:
// world_camps.png (the helicopter base, the military and science camps and the alien base),
// world_props.png (igloo, huts, trunk, totems, broken tree, logs, parked helicopter) and
// world_icebridge.png (the ice bridge standing beside a small hut, seen from its side). Checked loosely: each
// picture differs where the entities stand from the same view without them.

#include "gfx/SceneView.h"

#include "support/Pictures.h"

#include "WorldEntitiesHub.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace worldtest;

namespace {

struct Placed {
    const char* type;
    const char* init;
    float dx, dz;
    float turn;
};

class WorldPictures : public WorldHub {
  protected:
    // A flattish spot for the scenes.
    static Point3D scene()
    {
        Point3D best(0, 0, 0);
        float flattest = -1.0f;
        // The flattest stretch of ground (its steepest point within 100 m counts), so that the
        // camps stand in the open rather than behind a crest.
        for (float x = -3000; x <= 3000; x += 100)
            for (float z = -3000; z <= 3000; z += 100) {
                float worst = 1.0f;
                for (float dx = -100; dx <= 100; dx += 50)
                    for (float dz = -100; dz <= 100; dz += 50) {
                        Point3D n;
                        terrain()->getNormal(x + dx, z + dz, n);
                        worst = std::min(worst, n.y);
                    }
                if (worst > flattest) {
                    flattest = worst;
                    best = Point3D(x, ground(x, z), z);
                }
            }
        return best;
    }
    // Places the entities around centre, pictures them, and compares with the empty view.
    void picture(const std::vector<Placed>& placed, const Point3D& centre, const Point3D& eye, const char* name)
    {
        const qbtest::RgbPicture empty = frame(eye, centre);
        std::vector<RefPtr<AbstractEntity>> made;
        for (const Placed& p : placed) {
            Matrix4 turn;
            Matrix4::fromEuler(turn, 0.0f, p.turn, 0.0f);
            const float x = centre.x + p.dx, z = centre.z + p.dz;
            made.push_back(create(p.type, (std::string(name) + "_" + std::to_string(made.size())).c_str(),
                                  Point3D(x, ground(x, z), z), &turn, p.init));
            ASSERT_TRUE(made.back()) << p.type;
            world->addEntity(made.back().get());
        }
        const qbtest::RgbPicture shown = frame(eye, centre);
        qbtest::savePicture(shown, kWidth, kHeight, name);
        const size_t changed = changedPixels(shown, empty);
        EXPECT_GT(changed, shown.size() / 3 / 200) << name << ": the entities are not to be seen";
        for (RefPtr<AbstractEntity>& e : made)
            world->removeEntity(e.get());
    }
};

} // namespace

TEST_F(WorldPictures, Camps)
{
    const Point3D c = scene();
    picture({{"HeliBase", "", 0, 0, 0},
             {"MilitaryBase", "", 90, -20, 0},
             {"ScienceBase", "", -90, -10, 0},
             {"UfoBase", "", 0, -110, 0}},
            c, c + Point3D(0, 70, 140), "world_camps.png");
}

TEST_F(WorldPictures, Props)
{
    const Point3D c = scene();
    picture({{"Iglo", "", -12, 0, 0},
             {"InnuitHutBig", "", 0, -8, 0.6f},
             {"InnuitHuts", "", 12, 0, -0.4f},
             {"Strunk", "", -6, 8, 0},
             {"Totem", "", 6, 8, 0},
             {"BrokenTree", "", 16, 10, 0},
             {"TreeLog", "", -16, 12, 0.3f},
             {"StaticHeli", "staticheli", 0, -24, 0.8f}},
            c, c + Point3D(0, 14, 40), "world_props.png");
}

TEST_F(WorldPictures, IceBridgeStandsUpright)
{
    const Point3D c = scene();
    // Turned a quarter, its span runs across the view: seen from the side.
    picture({{"IceCube", "", 0, 0, 1.5708f}, {"InnuitHuts", "", 10, -6, 0}}, c, c + Point3D(0, 14, 40),
            "world_icebridge.png");
}
