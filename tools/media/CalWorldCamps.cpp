// The parts of the three camps and the UFO. The camp entities place each part at its own offset
// from the camp's centre (the military and science bases 10 to 26 m apart, the helicopter base
// likewise, the UFO base's cargo 20 m off the saucer), so each part keeps within a few metres of
// its origin. Parts raised above the ground by their entity (the landing pads) reach down to it.
#include "CalShapes.h"
#include "CalWorld.h"

#include <cmath>

namespace mediagen::cal {
namespace {

constexpr float kPi = 3.14159265358979f;

// A landing pad: a platform of half size `half` whose top is the origin, reaching `depth` down
// to the ground, marked on top, with a light at each corner.
void addPad(WorldModel& m, float half, float depth, const char* side)
{
    Mesh& mesh = m.set(0);
    addSlab(mesh.submesh(m.mat("helipad")), {-half, -half, -0.1f}, {half, half, 0});
    addSlab(mesh.submesh(m.mat(side)), {-half + 0.2f, -half + 0.2f, -depth}, {half - 0.2f, half - 0.2f, -0.1f});
    for (float x : {-half, half})
        for (float y : {-half, half})
            addEllipsoid(mesh.submesh(m.mat("metal_orange")), {x * 0.95f, y * 0.95f, 0.08f}, {0.1f, 0.1f, 0.1f}, 6, 3,
                         kRootBone);
}

// A container of length 2 * hx along x, ribbed sides, doors at +x; floor at the origin.
WorldModel container(const char* name, const char* paint, float hx, float hy, float h)
{
    WorldModel m(name, {paint, "metal_dark"});
    Submesh& s = m.set(0).submesh(m.mat(paint));
    Submesh& dark = m.set(0).submesh(m.mat("metal_dark"));
    addSlab(s, {-hx, -hy, 0}, {hx, hy, h});
    for (int i = 1; i < 6; ++i) { // ribs
        const float x = -hx + 2 * hx * static_cast<float>(i) / 6;
        for (float y : {-hy - 0.04f, hy})
            addSlab(s, {x - 0.05f, y, 0.1f}, {x + 0.05f, y + 0.04f, h - 0.1f});
    }
    addSlab(dark, {hx, -hy + 0.1f, 0.1f}, {hx + 0.03f, -0.02f, h - 0.1f});
    addSlab(dark, {hx, 0.02f, 0.1f}, {hx + 0.03f, hy - 0.1f, h - 0.1f});
    return m;
}

// A dish on a post, tilted up towards +x, with its feed arm.
WorldModel dish(const char* name, float radius, float mast)
{
    WorldModel m(name, {"metal", "metal_dark"});
    Mesh& mesh = m.set(0);
    Submesh& metal = mesh.submesh(m.mat("metal"));
    Submesh& dark = mesh.submesh(m.mat("metal_dark"));
    addTube(dark, {0, 0, 0}, {0, 0, mast}, 0.25f, 0.18f, 6, kRootBone);
    addSlab(dark, {-0.8f, -0.8f, 0}, {0.8f, 0.8f, 0.3f});
    const Vec3 centre{0.2f, 0, mast + 0.3f};
    const Vec3 facing = normalized({1, 0, 1.2f});
    addDisc(metal, centre, facing, radius, 16, kRootBone);
    addCone(dark, centre, centre - facing * 0.6f, radius * 0.3f, 6, false); // the back of the dish
    addTube(dark, centre, centre + facing * (radius * 0.8f), 0.05f, 0.05f, 4, kRootBone);
    addEllipsoid(dark, centre + facing * (radius * 0.8f), {0.15f, 0.15f, 0.15f}, 6, 3, kRootBone);
    return m;
}

WorldModel milLanding()
{
    WorldModel m("mil_landing", {"helipad", "concrete", "metal_orange", "metal_olive"});
    addPad(m, 3.8f, 1.3f, "concrete");
    // Steps up to the pad on its -x side.
    for (int i = 0; i < 3; ++i) {
        const float z = -1.3f + 0.4f * static_cast<float>(i + 1);
        addSlab(m.set(0).submesh(m.mat("metal_olive")), {-3.8f - 0.4f * static_cast<float>(3 - i), -0.8f, -1.3f},
                {-3.6f, 0.8f, z});
    }
    return m;
}

// Barracks: a corrugated half-round hut along x with a door at each end and an antenna.
WorldModel milBase()
{
    WorldModel m("mil_base", {"metal_olive", "metal_dark", "window_dark", "concrete"});
    Submesh& olive = m.set(0).submesh(m.mat("metal_olive"));
    Submesh& dark = m.set(0).submesh(m.mat("metal_dark"));
    addSlab(m.set(0).submesh(m.mat("concrete")), {-4.3f, -2.8f, -0.3f}, {4.3f, 2.8f, 0.1f});
    addVault(olive, -4.0f, 4.0f, 2.5f, 2.8f, 10, 0.1f);
    for (float x : {-4.04f, 4.0f})
        addSlab(dark, {x, -0.6f, 0.1f}, {x + 0.04f, 0.6f, 2.1f});
    for (float x : {-2.5f, 0.0f, 2.5f})
        addSlab(m.set(0).submesh(m.mat("window_dark")), {x - 0.4f, -2.3f, 1.0f}, {x + 0.4f, -1.9f, 1.6f});
    addTube(dark, {2.5f, 1.2f, 2.0f}, {2.5f, 1.2f, 6.0f}, 0.05f, 0.03f, 4, kRootBone);
    return m;
}

// A ridge tent with low side walls, guy ropes' pegs at the corners.
WorldModel milTents()
{
    WorldModel m("mil_tents", {"canvas_olive", "wood_dark"});
    Submesh& canvas = m.set(0).submesh(m.mat("canvas_olive"));
    addSlab(canvas, {-2.5f, -2.0f, -0.25f}, {2.5f, 2.0f, 0.4f});
    addGableRoof(canvas, -2.6f, 2.6f, -2.1f, 2.1f, 0.4f, 2.4f);
    Submesh& wood = m.set(0).submesh(m.mat("wood_dark"));
    addSlab(wood, {-2.62f, -0.5f, -0.25f}, {-2.6f, 0.5f, 1.6f}); // the door flap
    for (float x : {-2.8f, 2.8f})
        for (float y : {-2.4f, 2.4f})
            addSlab(wood, {x - 0.04f, y - 0.04f, -0.25f}, {x + 0.04f, y + 0.04f, 0.1f});
    return m;
}

// A gun emplacement: a ring of sandbags around a gun on a turntable, its barrel up the +x side.
WorldModel milGun()
{
    WorldModel m("mil_gun", {"canvas_olive", "metal_olive", "metal_dark"});
    Submesh& bags = m.set(0).submesh(m.mat("canvas_olive"));
    const int bagsAround = 12;
    for (int i = 0; i < bagsAround; ++i) {
        if (i == 6)
            continue; // the way in, at -x
        const float a = 2 * kPi * static_cast<float>(i) / bagsAround;
        for (int layer = 0; layer < 2; ++layer)
            addBox(bags, {1.6f * std::cos(a), 1.6f * std::sin(a), 0.2f + 0.4f * static_cast<float>(layer)},
                   {0.25f, 0.4f, 0.2f}, kRootBone, axisAngle({0, 0, 1}, a));
    }
    Submesh& olive = m.set(0).submesh(m.mat("metal_olive"));
    Submesh& dark = m.set(0).submesh(m.mat("metal_dark"));
    addTube(dark, {0, 0, 0}, {0, 0, 0.6f}, 0.6f, 0.5f, 8, kRootBone);
    addSlab(olive, {-0.5f, -0.45f, 0.6f}, {0.4f, 0.45f, 1.2f});
    addTube(dark, {0.3f, 0, 1.0f}, {2.0f, 0, 1.9f}, 0.09f, 0.07f, 6, kRootBone);
    addSlab(olive, {0.35f, -0.5f, 0.8f}, {0.45f, 0.5f, 1.5f}); // shield
    return m;
}

WorldModel scienceHelipad()
{
    WorldModel m("science_helipad", {"helipad", "metal", "metal_orange"});
    addPad(m, 4.0f, 0.8f, "metal");
    for (float y : {-4.0f, 4.0f}) // railings
        addTube(m.set(0).submesh(m.mat("metal_orange")), {-3.8f, y * 0.97f, 0.6f}, {3.8f, y * 0.97f, 0.6f}, 0.04f,
                0.04f, 4, kRootBone);
    return m;
}

// The research dome, set half a metre into the snow, with a vaulted entrance and a ring of windows.
WorldModel scienceBase()
{
    WorldModel m("science_base", {"canvas_white", "metal_orange", "window_dark"});
    Submesh& shell = m.set(0).submesh(m.mat("canvas_white"));
    addDome(shell, {0, 0, 0}, {5.0f, 5.0f, 4.5f}, 16, 5, 8.0f, 3.0f);
    addVault(m.set(0).submesh(m.mat("metal_orange")), -6.5f, -4.2f, 1.0f, 2.4f, 6);
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / 6;
        addBox(m.set(0).submesh(m.mat("window_dark")), {4.35f * std::cos(a), 4.35f * std::sin(a), 2.2f},
               {0.12f, 0.5f, 0.35f}, kRootBone, axisAngle({0, 0, 1}, a));
    }
    return m;
}

// A drill rig: a deck, a four-legged derrick 8 m high with cross braces, and the drill string.
WorldModel drillbase()
{
    WorldModel m("drillbase", {"metal", "metal_orange", "metal_dark"});
    Submesh& deck = m.set(0).submesh(m.mat("metal"));
    Submesh& frame = m.set(0).submesh(m.mat("metal_orange"));
    addSlab(deck, {-2.5f, -2.5f, 0}, {2.5f, 2.5f, 0.5f});
    const float foot = 1.8f, top = 0.4f, height = 8.0f;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            addTube(frame, {x * foot, y * foot, 0.5f}, {x * top, y * top, height}, 0.1f, 0.08f, 4, kRootBone);
    for (float z : {2.5f, 5.0f}) {
        const float r = foot + (top - foot) * (z - 0.5f) / (height - 0.5f);
        for (float s : {-1.0f, 1.0f}) {
            addTube(frame, {-r, s * r, z}, {r, s * r, z}, 0.06f, 0.06f, 4, kRootBone);
            addTube(frame, {s * r, -r, z}, {s * r, r, z}, 0.06f, 0.06f, 4, kRootBone);
        }
    }
    addSlab(frame, {-0.6f, -0.6f, height}, {0.6f, 0.6f, height + 0.3f});
    addTube(m.set(0).submesh(m.mat("metal_dark")), {0, 0, -0.3f}, {0, 0, height}, 0.12f, 0.12f, 6, kRootBone);
    return m;
}

// A snowmobile 3 m long, nose to +x: hull, seat, windscreen, two skis in front, the track behind.
WorldModel snowmobile()
{
    WorldModel m("snowmobile", {"metal_orange", "metal_dark", "window_dark"});
    Submesh& paint = m.set(0).submesh(m.mat("metal_orange"));
    Submesh& dark = m.set(0).submesh(m.mat("metal_dark"));
    const std::vector<Vec3> side = {{-1.3f, 0.25f, 0}, {0.6f, 0.25f, 0}, {1.4f, 0.5f, 0},
                                    {0.9f, 0.85f, 0},  {0.2f, 0.95f, 0}, {-1.3f, 0.8f, 0}};
    // The side outline lies in the x-z plane, extruded across y.
    addPrism(paint, side, 1.0f, {0, 0.5f, 0}, axisAngle({1, 0, 0}, kPi / 2), kRootBone);
    addSlab(dark, {-1.2f, -0.3f, 0.85f}, {0.1f, 0.3f, 1.05f}); // seat
    addBox(m.set(0).submesh(m.mat("window_dark")), {0.55f, 0, 1.1f}, {0.03f, 0.42f, 0.22f}, kRootBone,
           axisAngle({0, 1, 0}, -0.5f));
    addSlab(dark, {-1.4f, -0.35f, 0.0f}, {0.2f, 0.35f, 0.3f}); // track
    for (float y : {-0.5f, 0.5f}) {
        addSlab(dark, {0.5f, y - 0.06f, 0}, {1.6f, y + 0.06f, 0.04f});
        addTube(dark, {0.9f, y, 0.04f}, {0.9f, y * 0.6f, 0.35f}, 0.03f, 0.03f, 4, kRootBone);
    }
    addTube(dark, {0.3f, -0.45f, 1.15f}, {0.3f, 0.45f, 1.15f}, 0.025f, 0.025f, 4, kRootBone); // handlebar
    return m;
}

// The helicopter base's pad, raised half a metre, with a small radio hut beside it at +y (the
// free side of the camp) and a windsock.
WorldModel helibaseMini()
{
    WorldModel m("helibase_mini",
                 {"helipad", "concrete", "metal_orange", "wood", "roof_red", "window_dark", "canvas_white"});
    addPad(m, 3.5f, 0.6f, "concrete");
    Mesh& mesh = m.set(0);
    addSlab(mesh.submesh(m.mat("wood")), {-1.5f, 4.5f, -0.6f}, {1.5f, 6.5f, 2.0f});
    addGableRoof(mesh.submesh(m.mat("roof_red")), -1.7f, 1.7f, 4.3f, 6.7f, 2.0f, 2.9f);
    addSlab(mesh.submesh(m.mat("window_dark")), {-0.5f, 4.47f, 0.8f}, {0.5f, 4.5f, 1.5f});
    addTube(mesh.submesh(m.mat("metal_orange")), {3.0f, 5.0f, -0.6f}, {3.0f, 5.0f, 4.0f}, 0.05f, 0.04f, 4, kRootBone);
    addTube(mesh.submesh(m.mat("canvas_white")), {3.0f, 5.0f, 3.7f}, {3.0f, 6.2f, 3.6f}, 0.25f, 0.1f, 6, kRootBone);
    return m;
}

// Three fuel tanks lying side by side on cradles, joined by a pipe.
WorldModel tanks()
{
    WorldModel m("tanks", {"metal", "metal_dark"});
    Submesh& metal = m.set(0).submesh(m.mat("metal"));
    Submesh& dark = m.set(0).submesh(m.mat("metal_dark"));
    for (float y : {-2.6f, 0.0f, 2.6f}) {
        addTube(metal, {-2.5f, y, 1.4f}, {2.5f, y, 1.4f}, 1.1f, 1.1f, 10, kRootBone);
        for (float x : {-1.6f, 1.6f})
            addSlab(dark, {x - 0.2f, y - 0.9f, 0}, {x + 0.2f, y + 0.9f, 0.5f});
    }
    addTube(dark, {2.7f, -2.6f, 0.6f}, {2.7f, 2.6f, 0.6f}, 0.1f, 0.1f, 5, kRootBone);
    return m;
}

// An A-frame hut: its roof reaches the ground, a gable wall with door and window at +x.
WorldModel akhut()
{
    WorldModel m("akhut", {"roof_red", "wood", "wood_dark", "window_dark"});
    addGableRoof(m.set(0).submesh(m.mat("roof_red")), -2.5f, 2.5f, -2.2f, 2.2f, 0.0f, 4.2f);
    const std::vector<Vec3> gable = {{-2.0f, 0, 0}, {2.0f, 0, 0}, {0, 3.8f, 0}};
    for (float x : {-2.45f, 2.35f})
        addPrism(m.set(0).submesh(m.mat("wood")), gable, 0.1f, {x, 0, 0}, alongX(), kRootBone);
    addSlab(m.set(0).submesh(m.mat("wood_dark")), {2.45f, -0.5f, 0}, {2.5f, 0.5f, 1.9f});
    addSlab(m.set(0).submesh(m.mat("window_dark")), {2.45f, -0.35f, 2.3f}, {2.5f, 0.35f, 2.9f});
    return m;
}

// A log cabin with a flat, snowed roof and a stove pipe.
WorldModel akhut2()
{
    WorldModel m("akhut2", {"wood", "wood_dark", "snowblock", "metal_dark", "window_dark"});
    Submesh& logs = m.set(0).submesh(m.mat("wood"));
    for (int i = 0; i < 6; ++i) { // courses of logs, crossing at the corners
        const float z = 0.2f + 0.4f * static_cast<float>(i);
        addTube(logs, {-2.3f, -1.6f, z}, {2.3f, -1.6f, z}, 0.2f, 0.2f, 6, kRootBone);
        addTube(logs, {-2.3f, 1.6f, z}, {2.3f, 1.6f, z}, 0.2f, 0.2f, 6, kRootBone);
    }
    addSlab(m.set(0).submesh(m.mat("wood_dark")), {-2.1f, -1.5f, 0}, {2.1f, 1.5f, 2.4f});
    addSlab(m.set(0).submesh(m.mat("snowblock")), {-2.6f, -2.0f, 2.4f}, {2.6f, 2.0f, 2.7f});
    addTube(m.set(0).submesh(m.mat("metal_dark")), {1.4f, 0.8f, 2.7f}, {1.4f, 0.8f, 3.6f}, 0.12f, 0.12f, 6, kRootBone);
    addSlab(m.set(0).submesh(m.mat("window_dark")), {2.1f, -0.4f, 1.0f}, {2.14f, 0.4f, 1.6f});
    return m;
}

// A fictional flying saucer landed on three legs: a flat lens-shaped hull, a glazed bubble on top
// and a ring of lights around its rim.
WorldModel ufo()
{
    WorldModel m("ufo", {"ufo_hull", "ufo_light", "metal_dark"});
    Submesh& hull = m.set(0).submesh(m.mat("ufo_hull"));
    Submesh& light = m.set(0).submesh(m.mat("ufo_light"));
    addEllipsoid(hull, {0, 0, 2.6f}, {7.0f, 7.0f, 1.2f}, 24, 8, kRootBone);
    addDome(light, {0, 0, 3.3f}, {2.4f, 2.4f, 1.8f}, 16, 4);
    for (int i = 0; i < 10; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 10;
        addEllipsoid(light, {6.4f * std::cos(a), 6.4f * std::sin(a), 2.5f}, {0.25f, 0.25f, 0.2f}, 6, 3, kRootBone);
    }
    for (int i = 0; i < 3; ++i) {
        const float a = 2 * kPi * (static_cast<float>(i) + 0.25f) / 3;
        const Vec3 foot{4.2f * std::cos(a), 4.2f * std::sin(a), 0.1f};
        addTube(m.set(0).submesh(m.mat("metal_dark")), foot * 0.7f + Vec3{0, 0, 1.8f}, foot, 0.15f, 0.1f, 5, kRootBone);
        addTube(m.set(0).submesh(m.mat("metal_dark")), foot - Vec3{0, 0, 0.1f}, foot, 0.45f, 0.45f, 6, kRootBone);
    }
    return m;
}

} // namespace

std::vector<WorldModel> campModels()
{
    return {milLanding(),
            milBase(),
            milTents(),
            milGun(),
            scienceHelipad(),
            dish("science_satdish", 1.8f, 2.2f),
            scienceBase(),
            container("drillcont", "metal_orange", 3.0f, 1.2f, 2.6f),
            drillbase(),
            snowmobile(),
            helibaseMini(),
            dish("helibase_sat", 2.5f, 3.0f),
            tanks(),
            akhut(),
            akhut2(),
            container("helibase_cargo", "metal_olive", 3.03f, 1.22f, 2.59f),
            ufo()};
}

} // namespace mediagen::cal
