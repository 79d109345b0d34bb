// What a run meets besides the buildings: the advert billboard, banner, tower, pennant and flags
// (sized like their collision meshes), the bonus icons, the hidden equipment, the course's run
// flag and the ice bridge.
#include "CalFigure.h"
#include "CalShapes.h"
#include "CalWorld.h"
#include "IceBridgeLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace mediagen::cal {
namespace {

constexpr float kPi = 3.14159265358979f;

// The billboard: a board 4 m wide and 2 m high on two legs, its picture on both faces.
WorldModel banner4()
{
    WorldModel m("banner4", {"ad_board", "metal_dark"});
    addSlab(m.set(0).submesh(m.mat("ad_board")), {-0.1f, -2.0f, 1.0f}, {0.1f, 2.0f, 3.0f});
    Submesh& dark = m.set(0).submesh(m.mat("metal_dark"));
    for (float y : {-1.6f, 1.6f})
        addSlab(dark, {-0.08f, y - 0.08f, 0}, {0.08f, y + 0.08f, 1.0f});
    return m;
}

// The banner: a cloth 6 m long and 1 m high stretched between two posts.
WorldModel adbanner()
{
    WorldModel m("adbanner", {"ad_banner", "metal_dark"});
    addSlab(m.set(0).submesh(m.mat("ad_banner")), {-0.02f, -3.0f, 0.3f}, {0.02f, 3.0f, 1.3f});
    for (float y : {-3.1f, 3.1f})
        addTube(m.set(0).submesh(m.mat("metal_dark")), {0, y, 0}, {0, y, 1.5f}, 0.06f, 0.06f, 6, kRootBone);
    return m;
}

// The tower: a column on a plinth with a sign box on top, the picture on its four sides.
WorldModel adtower()
{
    WorldModel m("adtower", {"ad_tower", "concrete", "metal"});
    addSlab(m.set(0).submesh(m.mat("concrete")), {-1.0f, -1.0f, 0}, {1.0f, 1.0f, 0.5f});
    addSlab(m.set(0).submesh(m.mat("metal")), {-0.7f, -0.7f, 0.5f}, {0.7f, 0.7f, 5.0f});
    addSlab(m.set(0).submesh(m.mat("ad_tower")), {-1.2f, -1.2f, 5.0f}, {1.2f, 1.2f, 6.0f});
    return m;
}

// The pennant: a triangular cloth on a pole 2.5 m high.
WorldModel miniflag()
{
    WorldModel m("miniflag", {"ad_pennant", "pole"});
    addTube(m.set(0).submesh(m.mat("pole")), {0, 0, 0}, {0, 0, 2.5f}, 0.04f, 0.03f, 6, kRootBone);
    const std::vector<Vec3> cloth = {{0.03f, 1.85f, 0}, {0.9f, 2.15f, 0}, {0.03f, 2.45f, 0}};
    addPrism(m.set(0).submesh(m.mat("ad_pennant")), cloth, 0.02f, {0, 0, 0}, alongX(), kRootBone);
    return m;
}

// The advert flag: a pole 4 m high with an arm at the top and a cloth 1.5 wide hanging from it,
// facing the model's y axis (the flag entity's -x, where its advert spot faces).
WorldModel adflag(const char* name, const char* cloth)
{
    WorldModel m(name, {cloth, "pole"});
    Submesh& pole = m.set(0).submesh(m.mat("pole"));
    addTube(pole, {0, 0, 0}, {0, 0, 4.0f}, 0.06f, 0.05f, 6, kRootBone);
    addTube(pole, {0, 0, 3.92f}, {1.55f, 0, 3.92f}, 0.03f, 0.03f, 4, kRootBone);
    addSlab(m.set(0).submesh(m.mat(cloth)), {0.05f, -0.02f, 1.4f}, {1.55f, 0.02f, 3.9f});
    return m;
}

// The bonus symbol: a gem 0.6 high. The bonus entity places it without the model axis change, so
// its up is the model's y axis.
WorldModel icon()
{
    WorldModel m("icon", {"icon_gem"});
    Submesh& gem = m.set(0).submesh(m.mat("icon_gem"));
    addCone(gem, {0, 0, 0}, {0, 0.3f, 0}, 0.22f, 8, false);
    addCone(gem, {0, 0, 0}, {0, -0.3f, 0}, 0.22f, 8, false, kPi / 8);
    return m;
}

// The sponsor's bonus symbol: a coin 0.6 across with the advert on both faces, upright (placed
// with the model axis change like the other world models).
WorldModel adicon()
{
    WorldModel m("adicon_o", {"ad_icon", "metal_orange"});
    addTube(m.set(0).submesh(m.mat("metal_orange")), {-0.04f, 0, 0}, {0.04f, 0, 0}, 0.3f, 0.3f, 16, kRootBone, 1.0f,
            {false, false});
    for (float side : {-1.0f, 1.0f})
        addDisc(m.set(0).submesh(m.mat("ad_icon")), {0.041f * side, 0, 0}, {side, 0, 0}, 0.3f, 16, kRootBone);
    return m;
}

// Moves a mesh so its box is centred on the origin and shrinks it to at most `size` across.
void fitItem(Mesh& mesh, float size)
{
    Vec3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const Submesh& s : mesh.submeshes)
        for (const Vertex& v : s.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
        }
    const Vec3 centre = (lo + hi) * 0.5f;
    const float largest = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
    const float k = largest > size ? size / largest : 1.0f;
    for (Submesh& s : mesh.submeshes)
        for (Vertex& v : s.vertices)
            v.position = (v.position - centre) * k;
}

// The hidden equipment: mesh set c shows a small item of the outfit category c the asset unlocks
// (1 board, 2 binding, 3 boots, 4 trousers, 5 jacket, 6 skirt, 7 goggles, 8 strap, 9 helmet,
// 10 back bag, 11 charm, 12 a crate). The items are the figures' own outfit meshes, lifted off
// the figure and centred.
WorldModel bonus()
{
    std::vector<std::string> names = figureMaterials().names();
    names.push_back("crate");
    WorldModel m("bonus", names);
    Figure f;
    f.build = riderBuild();
    f.skeleton = makeBiped(f.build);
    f.materials = &figureMaterials();
    Mesh crate;
    addSlab(crate.submesh(m.mat("crate")), {-0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.3f});
    addSlab(crate.submesh(m.mat("strap")), {-0.32f, -0.06f, -0.32f}, {0.32f, 0.06f, 0.32f});
    Mesh items[] = {boardMesh(1),      bindingMesh(f, 0),      bootGloveMesh(f, 0),
                    pantsMesh(f, 0),   jacketMesh(f, 0),       jacketTailMesh(f, 0),
                    gogglesMesh(f, 0), gogglesStrapMesh(f, 0), headGearMesh(f, HeadGear::Helmet),
                    backbagMesh(f, 0), charmMesh(f),           crate};
    constexpr float kItemSize = 0.9f;
    for (int c = 1; c <= 12; ++c) {
        fitItem(items[c - 1], kItemSize);
        m.set(c) = std::move(items[c - 1]);
    }
    return m;
}

// The course's run flag, the size of the buoy's own box (2 to each side, 5 up): a pole 5 m high
// with a cloth 1.9 m long and 1.5 m high. A course is laid out from the editor's camera high over
// the slope; a flag of a skier's height showed there as a single pixel.
WorldModel runflag()
{
    WorldModel m("runflag", {"runflag_cloth", "pole"});
    addTube(m.set(0).submesh(m.mat("pole")), {0, 0, 0}, {0, 0, 5.0f}, 0.08f, 0.06f, 8, kRootBone);
    addSlab(m.set(0).submesh(m.mat("runflag_cloth")), {0.06f, -0.03f, 3.4f}, {1.96f, 0.03f, 4.9f});
    return m;
}

// The ice bridge: one submesh per block, in the order of the physics asset's bodies Box01 ...
// Box12. The bridge draws block i at body i's pose without the model axis change, so each block
// is its body's box around the origin in the body's own axes (length x, height y, width z).
WorldModel icebridge()
{
    using namespace icebridge;
    WorldModel m("icebridge", {"ice"});
    Mesh& mesh = m.set(0);
    const Vec3 half{static_cast<float>(kBlockLength / 2), static_cast<float>(kBlockHeight / 2),
                    static_cast<float>(kBlockWidth / 2)};
    for (int i = 0; i < kBlocks; ++i) {
        mesh.submeshes.push_back({});
        mesh.submeshes.back().material = m.mat("ice");
        addBox(mesh.submeshes.back(), {}, half, kRootBone);
    }
    return m;
}

} // namespace

std::vector<WorldModel> advertModels()
{
    return {banner4(),
            adbanner(),
            adtower(),
            miniflag(),
            adflag("adflagmm", "ad_flag"),
            adflag("adflagmm_o", "ad_flag_mod")};
}

std::vector<WorldModel> runModels()
{
    return {icon(), adicon(), bonus(), runflag(), icebridge()};
}

} // namespace mediagen::cal
