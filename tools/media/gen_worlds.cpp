// World data the game loads from ../Media/worlddata: the terrain set of the selected world
// ("test7.qbt", read by the world manager) and the world packages the launcher lists, each a
// world file "<name>.qbw" with its weather, clouds and placed assets (the last two carry the
// sponsors' advertising), plus "StandardWorld" with a new world's defaults. The mountain is
// generated here as the game generates it, so that every asset is placed on it: bases on the
// flattest pads, drop zones on crests with a long way down, course props along those ways,
// forests on gentle snow low down. The generated field also goes into the terrain cache, so the
// game never starts from the cache of an earlier mountain.
#include "GameMountain.h"
#include "MediaWriter.h"
#include "WorldLayout.h"

#include "data/TerrainStruct.h"
#include "data/WorldStruct.h"
#include "services/ArchiveFile.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/Terrain.h"
#include "worldentities/SelectpointEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <tuple>

using namespace qb::survey;
using mediagen::WorldLayout;

namespace {

constexpr float kOffCrest = 30.0f;
// How far inside the playable square the places lie. The scouting helicopter starts over the base
// camp and its view reaches about a kilometre: most of it should be snow the player may drop on.
// The other bases and the drop zones keep a smaller margin so that a rider dropped there does not
// start at the square's edge.
constexpr float kCampInset = 800.0f;
constexpr float kBaseInset = 400.0f;
constexpr float kZoneInset = 200.0f;
constexpr float kCampMaxStep = 7.0f; // metres the ground may vary under the helicopter base
constexpr float kCampBand = 0.4f;    // share of the relief over the valley floor the fallback camp may stand
// Snow worth a newcomer's first ride: a real slope of 15 to 25 degrees under the first camp's
// ceiling with at least 150 m of fall line, here with margins so that a pointer a little off
// still finds it. The camp is chosen for snow with a long fall line (room to gather speed, turn
// and carve and still have height to lose) near the middle of its first scouting view: there the
// scout's panel offers it and one click chooses it. Snow far out or at the view's edge was found
// by too few pointer positions and sent the helicopter the wrong way first.
constexpr float kRideSlopeLo = 17.0f, kRideSlopeHi = 23.0f, kRideFall = 180.0f, kRideMargin = 30.0f;
constexpr float kLongRideFall = 320.0f;
// The camp's first scouting view: the helicopter hovers about 80 m over the pad and looks along
// -x; the pointer judges snow out to about a kilometre. The long fall line is looked for within
// kLongRideHalfAngle degrees of the view's axis, kLongRideNear to kLongRideFar metres out.
constexpr float kForestClear = 300.0f; // metres past the view's reach a forest keeps off
// The forests stand on gentle snow, where a rider who rides into them comes to rest among the trees.
constexpr float kForestGentleSlope = 15.0f;
constexpr float kScoutEye = 80.0f, kScoutHalfAngle = 30.0f, kScoutNear = 100.0f, kScoutFar = 900.0f;
constexpr float kLongRideHalfAngle = 20.0f, kLongRideNear = 150.0f, kLongRideFar = 550.0f;

struct Place {
    int row;
    float x, z;
    float turn; // degrees about the vertical
    std::vector<float> params;
    float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
};

// Puts the places into a world, each standing on the ground under it.
void addAssets(WorldStruct& w, const WorldLayout& layout, const std::vector<Place>& places)
{
    for (const Place& p : places) {
        const int i = w.assets.addAsset(p.row);
        AssetObject& a = w.assets.getAsset(i);
        a.setPosition(p.x, layout.ground(p.x, p.z), p.z);
        a.setRotation(0.0f, p.turn, 0.0f);
        a.setScale(p.scaleX, p.scaleY, p.scaleZ);
        for (float v : p.params)
            a.addParam(v);
    }
}

void writeWorld(mediagen::MediaWriter& out, WorldStruct& w)
{
    std::string bytes;
    if (archiveBytes(w, bytes, w.world_name))
        out.write("worlddata/" + w.world_name + ".qbw", bytes);
}

WorldStruct world(int id, const char* name)
{
    WorldStruct w;
    w.world_id = id;
    w.setName(name);
    return w;
}

// The mountain of the selected world, written as its terrain-set file.
TerrainStruct mountain()
{
    TerrainStruct t;
    t.terrain_identifier = 7;
    t.terrain_name = "test7";
    setGameMountain(t);
    return t;
}

// Takes a place for an asset near (x, z) where ok holds; logs and keeps the wanted point when
// there is none (the package checks then name it).
class Placer {
  public:
    explicit Placer(WorldLayout& layout) : layout_(layout) {}

    Place at(int row, float x, float z, float turn, float search, const std::function<bool(float, float)>& ok,
             std::vector<float> params = {}, float width = 0, float length = 0)
    {
        if (!layout_.nearestSpot(row, x, z, search, ok, width, length))
            std::fprintf(stderr, "worlds: no free place for asset row %d near %.0f %.0f\n", row, x, z);
        PlacedAsset taken;
        taken.row = row;
        taken.x = x;
        taken.z = z;
        taken.width = width;
        taken.length = length;
        layout_.take(taken);
        Place p{row, x, z, turn, std::move(params)};
        if (row == kForest) {
            p.scaleX = width;
            p.scaleZ = length;
        }
        return p;
    }

    // Flat enough for a building: the ground under its footprint varies by at most maxStep.
    std::function<bool(float, float)> flat(int row, float maxStep) const
    {
        const HeightField& f = layout_.field();
        return [&f, row, maxStep](float x, float z) { return unevenness(f, x, z, footprintRadius(row)) <= maxStep; };
    }
    // A rideable spot of snow.
    std::function<bool(float, float)> rideable(float lo = 10.0f, float hi = 40.0f) const
    {
        const WorldLayout& l = layout_;
        return [&l, lo, hi](float x, float z) {
            const float s = l.slope(x, z);
            return s >= lo && s <= hi && l.snow(x, z);
        };
    }

  private:
    WorldLayout& layout_;
};

} // namespace

namespace {

// The game's field of the terrain set: read back from the cache when the set is unchanged since
// the cache was written, generated (and cached) otherwise.
void gameField(mediagen::MediaWriter& w, const TerrainStruct& set, const std::string& setBytes, HeightField& field)
{
    const std::string setPath = w.absolute("worlddata/test7.qbt");
    const std::string cachePath = qb::terrain::heightFieldCachePath(w.absolute(""), "test7");
    std::string old;
    if (FILE* f = std::fopen(setPath.c_str(), "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            old.append(buf, n);
        std::fclose(f);
    }
    field.setCellSize(Terrain::kCellSize);
    if (old == setBytes && qb::terrain::readHeightFieldCache(field, cachePath) == qb::terrain::CacheRead::Loaded)
        return;
    HeightFieldGenerator generator;
    TerrainStruct loaded = set;
    loaded.erosion.enabled = true; // as the world manager loads it
    generator.generate(field, loaded);
    field.computeHorizon();
    qb::terrain::writeHeightFieldCache(field, cachePath);
}

// Two more terrain sets beside the game's, so that the editor's load list has a choice: a
// sharper ridge and a broad bowl. No world uses them.
void writeEditorTerrainSets(mediagen::MediaWriter& w, const TerrainStruct& game)
{
    TerrainStruct ridge = game;
    ridge.terrain_identifier = 8;
    ridge.terrain_name = "ridge1";
    ridge.fractal.octaves = 4.0;
    ridge.fractal.offset = 1.2;
    TerrainStruct bowl = game;
    bowl.terrain_identifier = 9;
    bowl.terrain_name = "bowl1";
    bowl.fractal.terrain_scale = 0.3f;
    bowl.fractal.heightfield_fade_end = 1.8f;
    for (const TerrainStruct* set : {&ridge, &bowl}) {
        std::string bytes;
        if (archiveBytes(*set, bytes, set->terrain_name.c_str()))
            w.write("worlddata/" + set->terrain_name + ".qbt", bytes);
    }
}

} // namespace

QB_MEDIA_GENERATOR(worlds)
{
    const TerrainStruct set = mountain();
    std::string setBytes;
    if (!archiveBytes(set, setBytes, "test7"))
        return;
    HeightField field(Terrain::kFieldSize, Terrain::kFieldSize);
    gameField(w, set, setBytes, field);
    w.write("worlddata/test7.qbt", setBytes);
    writeEditorTerrainSets(w, set);

    WorldLayout layout(field, SelectpointEntity::kPlayArea);
    Placer place(layout);
    const float floor = layout.floor(), relief = layout.relief();

    WorldStruct standard; // a new world's defaults, under its default name
    writeWorld(w, standard);

    // Drop zones first: they decide where the courses run. The highest has the longest free way
    // down the survey asks for; the others are spread over the massif.
    // The others come from lower crests with shorter ways down where too few long ones let a
    // board run out.
    std::vector<mediagen::DropZone> zones = layout.dropZones(4, 3000.0f, 2.0f, 900.0f, kOffCrest, 0.45f, kZoneInset);
    for (mediagen::DropZone& z : layout.dropZones(16, 1000.0f, 2.0f, 900.0f, kOffCrest, 0.3f, kZoneInset))
        if (zones.size() < 4 && std::none_of(zones.begin(), zones.end(), [&](const mediagen::DropZone& c) {
                return std::hypot(c.x - z.x, c.z - z.z) < 900.0f;
            }))
            zones.push_back(std::move(z));
    for (const mediagen::DropZone& z : zones)
        std::fprintf(stderr,
                     "worlds: drop zone at %.0f %.0f, %.0f m high, released at %.0f %.0f: way down %.0f m, deepest "
                     "hollow %.2f m\n",
                     z.x, z.z, z.height, z.releaseX, z.releaseZ, z.descent.length, z.descent.deepestPit);
    while (zones.size() < 4)
        zones.push_back(zones.empty() ? mediagen::DropZone{} : zones.front());
    auto any = [](float, float) { return true; };

    // The base camp: the pad whose first scouting view holds the most snow worth a newcomer's
    // first ride, flat enough for the helicopter base, low on the mountain and far enough inside
    // the square. Without such snow in any view, the flattest pad low in the valley: the
    // mountain's valley floor runs along the field's edges, so the height band is widened step by
    // step until it holds a pad flat enough for the helicopter base.
    float cx = 0, cz = 0;
    const std::vector<std::pair<float, float>> firstRides =
        layout.firstRideSnow(SelectpointEntity::heliCeiling(0) - kRideMargin, kRideSlopeLo, kRideSlopeHi, kRideFall);
    // The camp's own buildings and the sponsors' boards beside it must find flat ground too.
    struct CampAsset {
        int row;
        float dx, dz, turn, step;
    };
    // The small huts stand on the camp's uneven edge, on ground varying by up to 5 m.
    const CampAsset campAssets[] = {{kHeliBase, 0, 0, 0, kCampMaxStep},  {kBasisTrigger, 0, -45, 0, 6.0f},
                                    {kInnuitHutBig, -45, 35, 35, 3.0f},  {kInnuitHuts, 50, 30, -20, 5.0f},
                                    {kAdvertFlag, 25, -25, 0, 6.0f},     {kAdBanner41, -50, -30, 90, 4.0f},
                                    {kAdvertBanner, 80, -60, -30, 4.0f}, {kAdvertFlag, 90, -10, 0, 6.0f},
                                    {kAdBanner41, -95, 10, 60, 4.0f},    {kAdvertFlag, -80, 60, 0, 6.0f}};
    auto campFits = [&](float x, float z) {
        mediagen::WorldLayout trial = layout;
        return std::all_of(std::begin(campAssets), std::end(campAssets), [&](const CampAsset& a) {
            PlacedAsset p;
            p.row = a.row;
            p.x = x + a.dx;
            p.z = z + a.dz;
            if (!trial.nearestSpot(a.row, p.x, p.z, 200.0f, place.flat(a.row, a.step)))
                return false;
            trial.take(p);
            return true;
        });
    };
    const std::vector<std::pair<float, float>> longRides = layout.firstRideSnow(
        SelectpointEntity::heliCeiling(0) - kRideMargin, kRideSlopeLo, kRideSlopeHi, kLongRideFall);
    // Each pad is judged by the long-fall-line snow near the middle of its first view: the most
    // spots first, the nearest on average among equals; without any, by the snow worth a first ride
    // anywhere in the view.
    struct View {
        int longSeen = 0, seen = 0;
        float meanDistance = 0;
        float x = 0, z = 0;
    };
    std::vector<View> views;
    // The camp may stand on a shoulder above that snow, as long as the helicopter hovering over it
    // stays under the first camp's ceiling with some room: low in the valley, the long fall lines
    // in front of the view lie behind the rises between.
    const float campHighest = SelectpointEntity::heliCeiling(0) - kScoutEye - kRideMargin;
    const float campReach = std::min(SelectpointEntity::kPlayArea - kCampInset, field.getExtentX() * 0.5f - 256.0f);
    for (float pz = -campReach; pz <= campReach; pz += 32.0f)
        for (float px = -campReach; px <= campReach; px += 32.0f) {
            if (layout.ground(px, pz) > campHighest ||
                unevenness(field, px, pz, footprintRadius(kHeliBase)) > kCampMaxStep)
                continue;
            View v;
            v.x = px;
            v.z = pz;
            v.longSeen = layout.spotsInView(longRides, px, pz, kScoutEye, -1.0f, 0.0f, kLongRideHalfAngle,
                                            kLongRideNear, kLongRideFar, &v.meanDistance);
            if (v.longSeen == 0)
                v.seen = layout.spotsInView(firstRides, px, pz, kScoutEye, -1.0f, 0.0f, kScoutHalfAngle, kScoutNear,
                                            kScoutFar);
            if (v.longSeen > 0 || v.seen > 0)
                views.push_back(v);
        }
    std::sort(views.begin(), views.end(), [](const View& a, const View& b) {
        if (a.longSeen != b.longSeen)
            return a.longSeen > b.longSeen;
        if (a.longSeen > 0)
            return a.meanDistance < b.meanDistance;
        return a.seen > b.seen;
    });
    int campView = 0, campLongView = 0;
    for (const View& v : views)
        if (campFits(v.x, v.z)) {
            campView = std::max(v.seen, v.longSeen);
            campLongView = v.longSeen;
            cx = v.x;
            cz = v.z;
            std::fprintf(stderr,
                         "worlds: the camp's first view holds %d spots with a long fall line, %.0f m out on average\n",
                         v.longSeen, v.meanDistance);
            break;
        }
    for (float campBand = 0.06f; campView == 0 && campBand < 0.5f; campBand += 0.05f)
        if (layout.flattestPad(kHeliBase, floor - 1.0f, floor + campBand * relief, {}, 0.0f, kCampInset, cx, cz) &&
            unevenness(field, cx, cz, footprintRadius(kHeliBase)) <= kCampMaxStep)
            break;
    std::fprintf(stderr,
                 "worlds: %zu spots worth a first ride, %zu with a long fall line, %d of them in the camp's "
                 "first view\n",
                 firstRides.size(), longRides.size(), campLongView);
    std::fprintf(
        stderr, "worlds: base camp at %.0f %.0f, %.0f m high (%.0f m over the valley floor), ground varies by %.1f m\n",
        cx, cz, layout.ground(cx, cz), layout.ground(cx, cz) - floor,
        unevenness(field, cx, cz, footprintRadius(kHeliBase)));
    auto camp = [&](const CampAsset& a) {
        return place.at(a.row, cx + a.dx, cz + a.dz, a.turn, 200.0f, place.flat(a.row, a.step));
    };
    WorldStruct base = world(1, "Baseworld");
    const Place heliBase = camp(campAssets[0]);
    cx = heliBase.x;
    cz = heliBase.z;
    addAssets(base, layout,
              {heliBase, camp(campAssets[1]), camp(campAssets[2]), camp(campAssets[3]), camp(campAssets[4]),
               camp(campAssets[5])});
    writeWorld(w, base);

    // The three other bases on the flattest pads of the lower shoulders, well apart.
    std::vector<std::pair<float, float>> bases{{cx, cz}};
    auto outpost = [&](int row, int trigger) {
        float x = 0, z = 0;
        layout.flattestPad(row, floor + 0.08f * relief, floor + 0.45f * relief, bases, 1200.0f, kBaseInset, x, z);
        bases.push_back({x, z});
        const Place b = place.at(row, x, z, 15, 300.0f, place.flat(row, 6.0f));
        const Place t = place.at(trigger, b.x, b.z - 60.0f, 0, 200.0f, place.flat(trigger, 8.0f));
        return std::vector<Place>{b, t};
    };
    auto navPoint = [&](const mediagen::DropZone& zone) {
        return place.at(kNavPoint, zone.releaseX, zone.releaseZ, 0, 64.0f, any);
    };

    WorldStruct science = world(2, "scienceworld");
    std::vector<Place> sciencePlaces = outpost(kScienceBase, kBasis2Trigger);
    sciencePlaces.push_back(navPoint(zones[0]));
    addAssets(science, layout, sciencePlaces);
    writeWorld(w, science);

    WorldStruct military = world(3, "militaryworld");
    std::vector<Place> militaryPlaces = outpost(kMilitaryBase, kBasis3Trigger);
    militaryPlaces.push_back(navPoint(zones[1]));
    addAssets(military, layout, militaryPlaces);
    writeWorld(w, military);

    WorldStruct alien = world(4, "alienworld");
    std::vector<Place> alienPlaces = outpost(kUfoBase, kBasis4Trigger);
    alienPlaces.push_back(place.at(kAlienTrigger, alienPlaces[0].x + 60.0f, alienPlaces[0].z, 0, 200.0f,
                                   place.flat(kAlienTrigger, 8.0f)));
    alienPlaces.push_back(navPoint(zones[2]));
    addAssets(alien, layout, alienPlaces);
    writeWorld(w, alien);

    // Course props beside the ways down from the drop zones: a prop every few hundred metres,
    // alternately left and right of the fall line, on rideable snow.
    auto besideLine = [&](const mediagen::DropZone& zone, int row, float distance, float side,
                          std::vector<float> params = {}) {
        auto [x, z] = mediagen::alongDescent(field, zone, distance);
        return place.at(row, x + side, z, 0, 250.0f, place.rideable(), std::move(params));
    };
    WorldStruct assets = world(5, "assetswrld");
    addAssets(assets, layout,
              {besideLine(zones[0], kTotem, 600, 25), besideLine(zones[0], kTotem, 1400, -25, {}),
               besideLine(zones[1], kIceCube, 900, 30),
               place.at(kIglo, cx + 160, cz + 120, 60, 300.0f, place.flat(kIglo, 2.0f)),
               place.at(kAdvertTower, cx - 120, cz + 90, 0, 300.0f, place.flat(kAdvertTower, 3.0f)),
               besideLine(zones[0], kAdvertBanner, 2200, 30), besideLine(zones[1], kAdvertWimpl, 1600, -20)});
    writeWorld(w, assets);

    WorldStruct slide = world(7, "slidewrld");
    addAssets(slide, layout,
              {besideLine(zones[0], kBumper, 900, 12), besideLine(zones[0], kBumper, 1100, -12),
               besideLine(zones[0], kBonus, 1700, 0, {2, 0})});
    writeWorld(w, slide);

    // Forests on gentle snow of the lower slopes: width and length from the scale; density
    // (metres between trees), max trees, steepest and flattest slope (0: any slope that is not
    // dead flat).
    const HeightField& f = field;
    // The forests keep out of the camp's first view: the newcomer's first run there crosses open
    // snow rather than ending in the trees.
    auto inFirstView = [cx, cz](float x, float z) {
        const float dx = x - cx, dz = z - cz, d = std::hypot(dx, dz);
        return d < kScoutFar + kForestClear && -dx > d * std::cos((kScoutHalfAngle + 15.0f) * 3.14159265f / 180.0f);
    };
    // The trees stand on a grid pushed up to 1.2 steps towards +x and +z (the step up to 8 m plus
    // 1.5 times the density): the ground past the far edges must be good too.
    auto forestGround = [&](float width, float length, float density) {
        const float reach = 1.2f * (8.0f + 1.5f * density);
        return [&f, &layout, width, length, reach, floor, relief, inFirstView](float x, float z) {
            const float h = layout.ground(x, z);
            return h > floor + 0.02f * relief && h < floor + 0.35f * relief && !inFirstView(x, z) &&
                   forestGroundIsGood(f, x + reach * 0.5f, z + reach * 0.5f, width + reach, length + reach,
                                      kForestGentleSlope);
        };
    };
    WorldStruct trees = world(8, "s11tree1b");
    const Place forestA = place.at(kForest, cx - 600, cz, 0, 1500.0f, forestGround(300, 240, 8.0f),
                                   {8.0f, 3000.0f, 0.6f, 0.0f, 0.0f}, 300, 240);
    const Place forestB = place.at(kForest, cx + 600, cz, 0, 1500.0f, forestGround(240, 300, 10.0f),
                                   {10.0f, 3000.0f, 0.6f, 0.0f, 0.0f}, 240, 300);
    for (const Place& forest : {forestA, forestB})
        std::fprintf(stderr, "worlds: forest at %.0f %.0f, %.0f m high, %.0f m from the camp\n", forest.x, forest.z,
                     layout.ground(forest.x, forest.z), std::hypot(forest.x - cx, forest.z - cz));
    addAssets(trees, layout, {forestA, forestB});
    writeWorld(w, trees);

    // Dead wood at the forests' edges and a bonus course down the second drop zone's line.
    auto nearForest = [&](const Place& forest, int row, float dx, float turn) {
        return place.at(row, forest.x + dx, forest.z + forest.scaleZ * 0.5f + 20.0f, turn, 200.0f,
                        place.rideable(0.0f, 25.0f));
    };
    WorldStruct stuff = world(6, "stuffwrld");
    addAssets(stuff, layout,
              {nearForest(forestA, kTreeLog, -60, 20), nearForest(forestB, kTreeLog, 40, -70),
               nearForest(forestA, kBrokenTree, 60, 0), nearForest(forestB, kStrunk, -40, 0),
               besideLine(zones[1], kBonus, 700, 0, {2, 1}), besideLine(zones[1], kBonusAssetEntity, 1300, 15, {3})});
    writeWorld(w, stuff);

    // Clouds drift a few hundred metres over the ground under them.
    WorldStruct clouds1 = world(9, "s11clouds1");
    for (int i = 0; i < 8; ++i) {
        const float x = -3400.0f + i * 840.0f, z = 1100.0f + (i % 3) * 300.0f;
        clouds1.clouds.addCloud(x, layout.ground(x, z) + 350.0f + float((i * 733) % 600), z,
                                static_cast<float>((i * 47) % 360), 0, 0, i % 4);
    }
    writeWorld(w, clouds1);

    WorldStruct clouds4 = world(10, "s11clouds4");
    clouds4.weather.bad_weather = 0;
    for (int i = 0; i < 5; ++i) {
        const float x = 3100.0f - i * 1200.0f, z = 2000.0f + (i % 2) * 400.0f;
        clouds4.clouds.addCloud(x, layout.ground(x, z) + 450.0f + float((i * 521) % 500), z,
                                static_cast<float>((i * 71) % 360), 0, 0, (i + 2) % 4);
    }
    writeWorld(w, clouds4);

    // The two sponsors' packages (fictional sponsors): a billboard and a flag each, beside the
    // base camp.
    WorldStruct sponsor1 = world(11, "sponsorwrld1");
    addAssets(sponsor1, layout, {camp(campAssets[6]), camp(campAssets[7])});
    writeWorld(w, sponsor1);

    WorldStruct sponsor2 = world(12, "sponsorwrld2");
    addAssets(sponsor2, layout, {camp(campAssets[8]), camp(campAssets[9])});
    writeWorld(w, sponsor2);

    for (const std::string& fault :
         checkPackages({base, science, military, alien, assets, stuff, slide, trees, sponsor1, sponsor2}, field))
        std::fprintf(stderr, "worlds: %s\n", fault.c_str());
}
