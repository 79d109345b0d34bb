// World data the game loads from ../Media/worlddata: the terrain set of the selected world
// ("test7.qbt", read by the world manager) and the world packages the launcher lists, each a
// world file "<name>.qbw" with its weather, clouds and placed assets (the last two carry the
// sponsors' advertising), plus "StandardWorld" with a new world's defaults. Positions are on
// the 4097 x 4097 mountain; the entities put themselves onto the ground, so heights are left
// at 0.
#include "MediaWriter.h"

#include "data/ArchiveFile.h"
#include "data/TerrainStruct.h"
#include "data/WorldStruct.h"

#include <cstdio>

namespace {

// Rows of the asset type table.
enum AssetRow {
    kHeliBase = 0,
    kBonus = 1,
    kBumper = 2,
    kForest = 3,
    kIceCube = 4,
    kIglo = 5,
    kTotem = 6,
    kTreeLog = 7,
    kAdBanner41 = 8,
    kAdvertFlag = 9,
    kBasisTrigger = 10,
    kAlienTrigger = 11,
    kBrokenTree = 12,
    kAdvertBanner = 13,
    kAdvertTower = 14,
    kAdvertWimpl = 15,
    kBonusAssetEntity = 18,
    kScienceBase = 19,
    kMilitaryBase = 20,
    kBasis2Trigger = 21,
    kBasis3Trigger = 22,
    kNavPoint = 23,
    kUfoBase = 24,
    kBasis4Trigger = 25,
    kInnuitHuts = 26,
    kInnuitHutBig = 27,
    kStrunk = 28,
};

struct Place {
    int row;
    float x, z;
    float turn; // degrees about the vertical
    std::vector<float> params;
    float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
};

void addAssets(WorldStruct& w, const std::vector<Place>& places)
{
    for (const Place& p : places) {
        const int i = w.assets.addAsset(p.row);
        AssetObject& a = w.assets.getAsset(i);
        a.setPosition(p.x, 0.0f, p.z);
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

// The mountain of the selected world, the one the world manager builds without a file.
TerrainStruct mountain()
{
    TerrainStruct t;
    t.terrain_identifier = 7;
    t.terrain_name = "test7";
    setDefaultMountain(t);
    return t;
}

} // namespace

QB_MEDIA_GENERATOR(worlds)
{
    std::string bytes;
    if (archiveBytes(mountain(), bytes, "test7"))
        w.write("worlddata/test7.qbt", bytes);

    WorldStruct standard; // a new world's defaults, under its default name
    writeWorld(w, standard);

    WorldStruct base = world(1, "Baseworld");
    addAssets(base, {{kHeliBase, 2048, 3300, 0, {}},
                     {kBasisTrigger, 2048, 3260, 0, {}},
                     {kInnuitHutBig, 2010, 3330, 35, {}},
                     {kInnuitHuts, 2090, 3320, -20, {}},
                     {kAdvertFlag, 2070, 3280, 0, {}},
                     {kAdBanner41, 2000, 3250, 90, {}}});
    writeWorld(w, base);

    WorldStruct science = world(2, "scienceworld");
    addAssets(
        science,
        {{kScienceBase, 1200, 2600, 15, {}}, {kBasis2Trigger, 1200, 2560, 0, {}}, {kNavPoint, 1250, 2500, 0, {}}});
    writeWorld(w, science);

    WorldStruct military = world(3, "militaryworld");
    addAssets(
        military,
        {{kMilitaryBase, 2900, 2700, -30, {}}, {kBasis3Trigger, 2900, 2660, 0, {}}, {kNavPoint, 2850, 2600, 0, {}}});
    writeWorld(w, military);

    WorldStruct alien = world(4, "alienworld");
    addAssets(alien,
              {{kUfoBase, 3300, 1400, 0, {}}, {kAlienTrigger, 3250, 1450, 0, {}}, {kBasis4Trigger, 3300, 1360, 0, {}}});
    writeWorld(w, alien);

    WorldStruct assets = world(5, "assetswrld");
    addAssets(assets, {{kTotem, 1900, 2100, 0, {}},
                       {kTotem, 2250, 1850, 180, {}},
                       {kIglo, 1700, 2900, 60, {}},
                       {kIceCube, 2400, 2300, 10, {}},
                       {kAdvertTower, 2150, 2950, 0, {}},
                       {kAdvertBanner, 1850, 2700, -45, {}},
                       {kAdvertWimpl, 2300, 2750, 0, {}}});
    writeWorld(w, assets);

    WorldStruct stuff = world(6, "stuffwrld");
    addAssets(stuff, {{kTreeLog, 1600, 2200, 20, {}},
                      {kTreeLog, 2500, 2000, -70, {}},
                      {kBrokenTree, 1750, 2450, 0, {}},
                      {kStrunk, 2350, 2500, 0, {}},
                      {kBonus, 2000, 2400, 0, {2, 1}},
                      {kBonusAssetEntity, 2600, 2650, 0, {3}}});
    writeWorld(w, stuff);

    WorldStruct slide = world(7, "slidewrld");
    addAssets(slide, {{kBumper, 2050, 1900, 0, {}}, {kBumper, 2120, 2050, 0, {}}, {kBonus, 2080, 2200, 0, {2, 0}}});
    writeWorld(w, slide);

    // Forest: width and length from the scale; density (metres between trees), max trees,
    // steepest and flattest slope (0: any slope that is not dead flat).
    WorldStruct trees = world(8, "s11tree1b");
    Place forestA{kForest, 1500, 2400, 0, {8.0f, 3000.0f, 0.6f, 0.0f, 0.0f}, 600, 1, 400};
    Place forestB{kForest, 2700, 2300, 0, {10.0f, 3000.0f, 0.6f, 0.0f, 0.0f}, 500, 1, 700};
    addAssets(trees, {forestA, forestB});
    writeWorld(w, trees);

    WorldStruct clouds1 = world(9, "s11clouds1");
    for (int i = 0; i < 8; ++i)
        clouds1.clouds.addCloud(600.0f + i * 420.0f, 2600.0f + (i % 3) * 150.0f, 900.0f + (i * 733) % 2400,
                                static_cast<float>((i * 47) % 360), 0, 0, i % 4);
    writeWorld(w, clouds1);

    WorldStruct clouds4 = world(10, "s11clouds4");
    clouds4.weather.bad_weather = 0;
    for (int i = 0; i < 5; ++i)
        clouds4.clouds.addCloud(3600.0f - i * 600.0f, 3000.0f + (i % 2) * 200.0f, 3300.0f - (i * 521) % 2200,
                                static_cast<float>((i * 71) % 360), 0, 0, (i + 2) % 4);
    writeWorld(w, clouds4);

    // The two sponsors' packages (fictional sponsors): a billboard and a flag each, beside the
    // base camp.
    WorldStruct sponsor1 = world(11, "sponsorwrld1");
    addAssets(sponsor1, {{kAdvertBanner, 2130, 3230, -30, {}}, {kAdvertFlag, 2140, 3285, 0, {}}});
    writeWorld(w, sponsor1);

    WorldStruct sponsor2 = world(12, "sponsorwrld2");
    addAssets(sponsor2, {{kAdBanner41, 1955, 3300, 60, {}}, {kAdvertFlag, 1970, 3350, 0, {}}});
    writeWorld(w, sponsor2);
}
