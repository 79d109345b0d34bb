// Buildings and props that stand alone: the igloo, the two huts, the trunk, the three parked
// helicopters, the totem, the broken tree, the tree log and the rock bumper. Each is sized like
// the collision mesh its entity places with it (referenceobj/, see gen_referenceobj.cpp), seen
// through the same matrix, so what the rider hits is what he sees.
#include "CalShapes.h"
#include "CalWorld.h"
#include "LatticeNoise.h"

#include <cmath>

namespace mediagen::cal {
namespace {

constexpr float kPi = 3.14159265358979f;

// The igloo's collision mesh is double size and read at half the model scale, so the model is
// the mesh's shape at half its size: a dome of radius 3 and a tunnel out to x = -5.
constexpr float kIgloRadius = 3.0f;
constexpr float kTunnelStart = -5.0f, kTunnelHalfWidth = 0.9f, kTunnelHeight = 1.6f;

WorldModel iglo()
{
    WorldModel m("iglo", {"snowblock", "opening"});
    Submesh& snow = m.set(0).submesh(m.mat("snowblock"));
    addDome(snow, {0, 0, 0}, {kIgloRadius, kIgloRadius, kIgloRadius}, 16, 6, 8.0f, 3.0f);
    addVault(snow, kTunnelStart, -kIgloRadius * 0.8f, kTunnelHalfWidth, kTunnelHeight, 8);
    addVault(m.set(0).submesh(m.mat("opening")), kTunnelStart - 0.02f, kTunnelStart, kTunnelHalfWidth * 0.7f,
             kTunnelHeight * 0.8f, 6);
    return m;
}

// A wooden hut on the plan [-hx, hx] x [-hy, hy] with walls `wall` high, a gable roof with
// `overhang` and its ridge at `ridge`, and the door on the -x wall.
void addHut(WorldModel& m, float hx, float hy, float wall, float overhang, float ridge)
{
    Mesh& mesh = m.set(0);
    Submesh& wood = mesh.submesh(m.mat("wood"));
    Submesh& dark = mesh.submesh(m.mat("wood_dark"));
    Submesh& glass = mesh.submesh(m.mat("window_dark"));
    addSlab(wood, {-hx, -hy, 0}, {hx, hy, wall});
    addGableRoof(mesh.submesh(m.mat("roof_red")), -hx - overhang, hx + overhang, -hy - overhang, hy + overhang, wall,
                 ridge);
    addSlab(dark, {-hx - 0.04f, -0.5f, 0}, {-hx, 0.5f, std::fmin(1.9f, wall - 0.2f)}); // door
    for (float y : {-hy - 0.03f, hy})                                                  // a window in each long wall
        addSlab(glass, {-0.5f, y, wall * 0.45f}, {0.5f, y + 0.03f, wall * 0.8f});
    for (float y : {-hy, hy}) // corner beams
        for (float x : {-hx, hx})
            addSlab(dark, {x - 0.08f, y - 0.08f, 0}, {x + 0.08f, y + 0.08f, wall});
}

WorldModel hutLarge()
{
    WorldModel m("inuhut_large", {"wood", "wood_dark", "roof_red", "window_dark"});
    addHut(m, 3.0f, 2.5f, 2.5f, 0.4f, 4.5f);
    // The porch before the door: a roof on two posts.
    Submesh& dark = m.set(0).submesh(m.mat("wood_dark"));
    addSlab(m.set(0).submesh(m.mat("roof_red")), {-4.5f, -1.0f, 1.85f}, {-3.0f, 1.0f, 2.0f});
    for (float y : {-0.9f, 0.9f})
        addSlab(dark, {-4.45f, y - 0.06f, 0}, {-4.33f, y + 0.06f, 1.85f});
    return m;
}

WorldModel hutSmall()
{
    WorldModel m("inuhut_small", {"wood", "wood_dark", "roof_red", "window_dark", "rock"});
    addHut(m, 1.5f, 1.5f, 2.0f, 0.2f, 3.2f);
    addSlab(m.set(0).submesh(m.mat("rock")), {0.6f, 0.4f, 2.4f}, {1.0f, 0.8f, 3.6f}); // chimney
    return m;
}

// A dead standing trunk with two broken-off branches and a cut top.
WorldModel strunk()
{
    WorldModel m("strunk", {"bark", "wood"});
    Submesh& bark = m.set(0).submesh(m.mat("bark"));
    addTube(bark, {0, 0, -0.2f}, {0, 0, 3.5f}, 0.35f, 0.24f, 8, kRootBone, 1.0f, {false, false});
    addTube(bark, {0.1f, 0, 2.2f}, {0.8f, 0.1f, 2.7f}, 0.1f, 0.05f, 5, kRootBone);
    addTube(bark, {-0.1f, 0.05f, 2.9f}, {-0.6f, -0.3f, 3.2f}, 0.08f, 0.04f, 5, kRootBone);
    addDisc(m.set(0).submesh(m.mat("wood")), {0, 0, 3.5f}, {0, 0, 1}, 0.24f, 8, kRootBone);
    return m;
}

std::vector<WorldModel> parked()
{
    std::vector<WorldModel> models;
    for (ParkedHelicopter& h : parkedHelicopters()) {
        WorldModel m("static" + h.name, h.materials);
        m.set(0) = std::move(h.mesh);
        models.push_back(std::move(m));
    }
    return models;
}

// The totem: an octagonal carved pole 5 m high with a pair of wings near the top.
WorldModel totem()
{
    WorldModel m("totem", {"totem", "totem_paint"});
    Submesh& pole = m.set(0).submesh(m.mat("totem"));
    Submesh& paint = m.set(0).submesh(m.mat("totem_paint"));
    addTube(pole, {0, 0, 0}, {0, 0, 4.8f}, 0.42f, 0.33f, 8, kRootBone, 1.0f, {false, true});
    addCone(paint, {0, 0, 4.8f}, {0, 0, 5.0f}, 0.36f, 8);
    // Wings: a swept outline in the y-z plane, 0.4 thick across x.
    const std::vector<Vec3> wing = {{0, 0, 0}, {1.1f, 0.1f, 0}, {1.4f, 0.4f, 0}, {0, 0.4f, 0}};
    for (float side : {1.0f, -1.0f}) {
        const Quat frame = side > 0 ? alongX() : axisAngle({0, 0, 1}, kPi) * alongX();
        addPrism(paint, wing, 0.4f, {-0.2f * side, 0, 3.6f}, frame, kRootBone);
    }
    return m;
}

// The broken tree: a trunk snapped off 3 m up, leaning a little, with a stub of a branch.
WorldModel brokenTree()
{
    WorldModel m("tree_broken", {"bark", "wood"});
    Submesh& bark = m.set(0).submesh(m.mat("bark"));
    Submesh& wood = m.set(0).submesh(m.mat("wood"));
    addTube(bark, {0, 0, 0}, {0, 0, 1.8f}, 0.4f, 0.32f, 7, kRootBone, 1.0f, {false, false});
    addTube(bark, {0, 0, 1.8f}, {0.15f, 0, 2.7f}, 0.32f, 0.2f, 7, kRootBone, 1.0f, {false, true});
    for (int k = 0; k < 3; ++k) { // splinters where it snapped
        const float a = 2 * kPi * static_cast<float>(k) / 3;
        const Vec3 foot{0.15f + 0.12f * std::cos(a), 0.12f * std::sin(a), 2.7f};
        addCone(wood, foot, foot + Vec3{0, 0, 0.3f - 0.05f * static_cast<float>(k)}, 0.08f, 4, false);
    }
    addTube(bark, {0, 0.2f, 1.5f}, {0, 1.1f, 1.5f}, 0.1f, 0.07f, 5, kRootBone);
    return m;
}

// The log lies along model z, the axis of its capsule (radius 0.20625, 5.85 between the caps'
// centres) after the entity's axis change; its cut ends reach as far as the capsule's caps.
constexpr float kLogRadius = 0.20625f, kLogCapsuleHeight = 5.85f;

WorldModel treeLog()
{
    WorldModel m("tree_log", {"bark", "wood"});
    const float half = kLogCapsuleHeight / 2 + kLogRadius;
    addTube(m.set(0).submesh(m.mat("bark")), {0, 0, -half}, {0, 0, half}, kLogRadius, kLogRadius, 8, kRootBone, 1.0f,
            {false, false});
    Submesh& wood = m.set(0).submesh(m.mat("wood"));
    addTube(wood, {0, 0, -half}, {0, 0, -half + 0.001f}, kLogRadius, kLogRadius, 8, kRootBone, 1.0f, {true, false});
    addTube(wood, {0, 0, half - 0.001f}, {0, 0, half}, kLogRadius, kLogRadius, 8, kRootBone, 1.0f, {false, true});
    return m;
}

// The rock bumper: a lumpy boulder, its centre 0.25 above its origin (the rocks are set 0.25 into
// the snow). Its collision mesh is y-up and placed without the axis change, which puts the
// mesh's x, y, z at the model's -y, z, -x: the boulder is 1.7 across model y, 1.4 across x.
WorldModel rockModel()
{
    WorldModel m("rock", {"rock"});
    Submesh& s = m.set(0).submesh(m.mat("rock"));
    const size_t first = s.vertices.size();
    addEllipsoid(s, {0, 0, 0.25f}, {0.64f, 0.79f, 0.58f}, 10, 6, kRootBone);
    for (size_t i = first; i < s.vertices.size(); ++i) { // fixed dents, the same on every run
        Vertex& v = s.vertices[i];
        const int key = static_cast<int>(std::lround(v.position.x * 40)) * 131 +
                        static_cast<int>(std::lround(v.position.y * 40)) * 17 +
                        static_cast<int>(std::lround(v.position.z * 40));
        const float dent = 0.9f + 0.1f * lattice(key, 0, 37);
        const Vec3 c{0, 0, 0.25f};
        v.position = c + (v.position - c) * dent;
    }
    return m;
}

} // namespace

std::vector<WorldModel> buildingModels()
{
    std::vector<WorldModel> models = {iglo(), hutLarge(), hutSmall(), strunk()};
    for (WorldModel& h : parked())
        models.push_back(std::move(h));
    models.push_back(totem());
    models.push_back(brokenTree());
    models.push_back(treeLog());
    models.push_back(rockModel());
    return models;
}

} // namespace mediagen::cal
