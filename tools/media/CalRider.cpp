// The rider ("jorry"), the alien ("alien"), their selection-screen twins ("jorselect",
// "aliensel"), the door figure ("helijorout") and the board model ("board"): skeletons, clips,
// every outfit mesh and the configuration files with their display groups and dependency rules.
#include "CalClips.h"
#include "CalFigure.h"
#include "CalModels.h"

#include <cstdio>
#include <map>

namespace mediagen::cal {
namespace {

constexpr float kHelicopterDrawScale = 0.4f; // the helicopter draws its passengers 2.5 times larger

// Display groups (outfit categories) of the configuration files.
enum Group {
    // The numbers go into the configuration as they are, and Family::groups is a map keyed by
    // them, so this order is also the order in which the categories are written, from 1 to 11.
    kBoard = 1,
    kBinding,
    kBootGlove,
    kPants,
    kJacket,
    kJacketTail,
    kGlasses,
    kGlassesStrap,
    kHead,
    kBackbag,
    kFun
};

// The position in this list is the variant number handed to bindingMesh, so set 16 is variant 0
// and set 19 is variant 3.
constexpr int kBindingSets[4] = {16, 17, 18, 19};
// Head sets that the dependency rules treat as helmets. They must stay in step with the helmet
// entries of the head table in makeFamily, or a new helmet would get the rules of a cap.
constexpr int kHelmets[2] = {100, 101};

struct Item {
    int set;
    std::string name;
};

const char* const kBoardNames[11] = {"Glacier Cruiser", "Powder Pup",    "Ridge Runner", "Cornice Carver",
                                     "Firn Glider",     "Serac Slicer",  "Couloir Kite", "Spindrift",
                                     "Bergschrund",     "Avalanche Fox", "Summit Arrow"};

// Gives a path relative to cal/, with the set padded to two digits: rider, board and 1 give
// rider/board01.cmf, while head set 100 keeps its three digits. Code that saves the file puts cal/
// in front; the configuration uses the path as it is.
std::string setFile(const char* dir, const char* kind, int set)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s/%s%02d.cmf", dir, kind, set);
    return name;
}

// One figure family: its folder, build and the numbers of its outfit sets.
struct Family {
    const char* dir;
    bool alien;
    Figure figure;
    std::map<int, std::string> meshFiles; // set -> file below cal/
    std::map<int, std::vector<Item>> groups;
    std::vector<std::pair<int, int>> deps;
};

void addDeps(Family& fam, int set, std::initializer_list<int> dependents)
{
    for (int d : dependents)
        fam.deps.push_back({set, d});
}

// Builds the family's meshes into `files` and fills its catalogue.
Family makeFamily(bool alien, MediaFiles& files)
{
    Family fam{alien ? "alien" : "rider", alien, {}, {}, {}, {}};
    Figure& f = fam.figure;
    f.build = alien ? alienBuild() : riderBuild();
    f.skeleton = makeBiped(f.build);
    f.alien = alien;
    // The same list that writeFigureConfig writes out, so material ids looked up through the
    // figure match the configuration.
    f.materials = &figureMaterials();
    const char* dir = fam.dir;
    // Looks at the groups at the time of the call, so they must be filled before the first put of
    // an outfit set; otherwise its mesh would be dropped without a message.
    auto listed = [&](int set) {
        for (const auto& [group, items] : fam.groups)
            for (const Item& item : items)
                if (item.set == set)
                    return true;
        return set == 0;
    };
    // Only sets the display groups offer get a mesh.
    auto put = [&](int set, const std::string& file, const Mesh& mesh) {
        // The caller has already built the mesh by now; it is simply discarded. This lets both
        // families run through the same tables below: the rider drops pants set 32 and the alien
        // set 34.
        if (!listed(set))
            return;
        files.push_back({"cal/" + file, saveMesh(mesh)});
        fam.meshFiles[set] = file;
    };
    files.push_back({std::string("cal/") + dir + "/" + dir + ".csf", saveSkeleton(f.skeleton)});

    // Display groups, default first; optional categories end with "-nothing-", an empty set.
    const std::string nothing = "-nothing-";
    // Set numbers have a meaning only within one family: 40 to 42 are jacket tails for the rider
    // but jackets for the alien, whose tails start at 45.
    if (!alien) {
        fam.groups[kBinding] = {{16, "Strap Classic"}, {17, "Snowwhite"}, {18, "Sunburst"}, {19, "Step-In"}};
        fam.groups[kBootGlove] = {{21, "Glacier White"}, {20, "Basalt"}, {22, "Canary Gauntlets"}};
        fam.groups[kPants] = {{34, "Cargo Night"}, {30, "Sand Baggies"}, {31, "Plum Slims"}};
        fam.groups[kJacket] = {{50, "Ember Shell"}, {51, "Fjord Shell"}, {52, "Pine Shell"}};
        fam.groups[kJacketTail] = {{40, "Ember Tail"}, {41, "Fjord Tail"}, {42, "Pine Long Tail"}, {49, nothing}};
        fam.groups[kGlasses] = {{71, "Wide View"}, {60, "Classic Goggles"}, {65, "Round Specs"}, {73, nothing}};
        fam.groups[kGlassesStrap] = {{77, "Yellow Strap"}, {74, "Black Strap"}, {80, "Helmet Strap"}, {89, nothing}};
        fam.groups[kHead] = {{107, "Blue Cap"},      {100, "White Helmet"}, {101, "Racing Helmet"}, {104, "Beanie"},
                             {105, "Pompom Beanie"}, {110, "Headband"},     {111, "Hood"},          {115, "Earmuffs"},
                             {120, "Trapper Hat"},   {127, nothing}};
        fam.groups[kBackbag] = {{94, "Shovel Pack"}, {90, "Day Pack"}, {92, "Slim Pack"}, {98, nothing}};
    } else {
        fam.groups[kBinding] = {{18, "Sunburst"}, {16, "Strap Classic"}, {17, "Snowwhite"}, {19, "Step-In"}};
        fam.groups[kBootGlove] = {{20, "Basalt"}, {21, "Glacier White"}, {22, "Canary Gauntlets"}};
        fam.groups[kPants] = {{30, "Sand Baggies"}, {31, "Plum Slims"}, {32, "Night Slims"}};
        fam.groups[kJacket] = {{40, "Ember Shell"}, {41, "Fjord Shell"}, {42, "Pine Shell"}};
        fam.groups[kJacketTail] = {{45, "Ember Tail"}, {46, "Fjord Tail"}, {49, nothing}};
        fam.groups[kGlasses] = {{60, "Classic Goggles"}, {65, "Round Specs"}, {71, "Wide View"}, {73, nothing}};
        fam.groups[kGlassesStrap] = {{74, "Black Strap"}, {77, "Yellow Strap"}, {80, "Helmet Strap"}, {89, nothing}};
        fam.groups[kHead] = {{111, "Hood"},          {100, "White Helmet"}, {101, "Racing Helmet"}, {104, "Beanie"},
                             {105, "Pompom Beanie"}, {107, "Blue Cap"},     {110, "Headband"},      {115, "Earmuffs"},
                             {120, "Trapper Hat"},   {127, nothing}};
        fam.groups[kBackbag] = {{91, "Slim Pack"}, {90, "Day Pack"}, {94, "Shovel Pack"}, {98, nothing}};
    }
    fam.groups[kFun] = {{99, "Lucky Charm"}, {15, nothing}};

    put(0, std::string(dir) + "/body.cmf", bodyMesh(f));
    // Boards and bindings are the rider's files; the alien stands on the same.
    for (int t = 1; t <= 11; ++t) {
        // Only the path is noted here. buildRiders saves the board and binding files once, so
        // building the second family does not add the same paths again.
        fam.meshFiles[t] = setFile("rider", "board", t);
        fam.groups[kBoard].push_back({t, kBoardNames[t - 1]});
    }
    for (int i = 0; i < 4; ++i)
        fam.meshFiles[kBindingSets[i]] = setFile("rider", "binding", kBindingSets[i]);
    for (int i = 0; i < 3; ++i)
        put(20 + i, setFile(dir, "bootglove", 20 + i), bootGloveMesh(f, i));
    const int pantsSets[4] = {30, 31, 32, 34};
    for (int i = 0; i < 4; ++i)
        put(pantsSets[i], setFile(dir, "pants", pantsSets[i]), pantsMesh(f, i));
    // With i at 2 the rider gets jacket 52 and tail 42. The alien gets jacket 42, but its tail 47
    // is in no group, so put drops it.
    const int jacketBase = alien ? 40 : 50, tailBase = alien ? 45 : 40;
    for (int i = 0; i < 3; ++i) {
        put(jacketBase + i, setFile(dir, "jacket", jacketBase + i), jacketMesh(f, i));
        put(tailBase + i, setFile(dir, "jackettail", tailBase + i), jacketTailMesh(f, i));
    }
    const int goggleSets[3] = {60, 65, 71};
    for (int i = 0; i < 3; ++i)
        put(goggleSets[i], setFile(dir, "goggles", goggleSets[i]), gogglesMesh(f, i));
    const int strapSets[3] = {77, 74, 80};
    for (int i = 0; i < 3; ++i)
        put(strapSets[i], setFile(dir, "strap", strapSets[i]), gogglesStrapMesh(f, i));
    const int bagSets[4] = {90, 91, 92, 94};
    // Sets 91 and 92 share variant 1: the alien lists its slim pack as 91 and the rider as 92, so
    // each family saves just one of them.
    const int bagVariant[4] = {0, 1, 1, 2};
    for (int i = 0; i < 4; ++i)
        put(bagSets[i], setFile(dir, "backbag", bagSets[i]), backbagMesh(f, bagVariant[i]));
    put(99, setFile(dir, "charm", 99), charmMesh(f));
    const std::pair<int, HeadGear> heads[9] = {
        {100, HeadGear::Helmet},       {101, HeadGear::StripedHelmet}, {104, HeadGear::Beanie},
        {105, HeadGear::PompomBeanie}, {107, HeadGear::Cap},           {110, HeadGear::Headband},
        {111, HeadGear::Hood},         {115, HeadGear::Earmuffs},      {120, HeadGear::TrapperHat}};
    for (const auto& [set, kind] : heads)
        put(set, setFile(dir, "head", set), headGearMesh(f, kind));

    // Dependency rules. Rider rules: jacket tail by jacket; goggle strap by goggles and head gear.
    // Alien rules add: boots and gloves by jacket; goggles by head gear. Every model carries all
    // of them, so either rule set finds an allowed item for every selection.
    addDeps(fam, jacketBase, {tailBase, 49});
    addDeps(fam, jacketBase + 1, {tailBase + 1, 49});
    addDeps(fam, jacketBase + 2, {tailBase, tailBase + 1, 49});
    // The alien has no third tail; tailBase + 2 would be 47, a set without an item or a mesh.
    if (!alien)
        addDeps(fam, jacketBase + 2, {tailBase + 2});
    // Each jacket allows two of the three boot and glove sets, and the pairs keep the defaults
    // together: the rider's jacket 50 allows set 21, the alien's jacket 40 allows set 20.
    addDeps(fam, jacketBase, {20, 21});
    addDeps(fam, jacketBase + 1, {21, 22});
    addDeps(fam, jacketBase + 2, {20, 22});
    for (int g : goggleSets)
        addDeps(fam, g, {74, 77, 80, 89});
    addDeps(fam, 73, {89});
    for (const Item& head : fam.groups[kHead]) {
        const bool helmet = head.set == kHelmets[0] || head.set == kHelmets[1];
        if (helmet) {
            addDeps(fam, head.set, {80, 89});
            // Helmets leave out the round specs, set 65, and other head gear leaves out the helmet
            // strap, set 80.
            addDeps(fam, head.set, {60, 71, 73});
        } else {
            addDeps(fam, head.set, {74, 77, 89});
            addDeps(fam, head.set, {60, 65, 71, 73});
        }
    }
    return fam;
}

// Writes the main part of a configuration; the comment and scale lines come from the caller
// beforehand. All paths are relative to cal/. With catalogue false, the display names and
// dependency rules are left out, which suits a model that offers no outfit choice of its own.
void writeFigureConfig(ConfigText& cfg, const Family& fam, const std::string& skeleton,
                       const std::vector<std::string>& clips, bool catalogue)
{
    cfg.skeleton(skeleton);
    for (const std::string& c : clips)
        cfg.animation(c);
    // The map gives ascending set numbers, so the body, set 0, comes first where there is one. The
    // -nothing- sets have no entry and therefore no mesh line, only an info line below.
    for (const auto& [set, file] : fam.meshFiles)
        cfg.mesh(set, file);
    // The full list goes out even for the board model: its meshes are files shared with the
    // riders, and their material ids count positions in this list.
    figureMaterials().write(cfg);
    if (catalogue) {
        for (const auto& [group, items] : fam.groups)
            for (const Item& item : items)
                cfg.info(item.set, group, item.name);
        for (const auto& [a, b] : fam.deps)
            cfg.deps(a, b);
    }
    cfg.hwSkinned();
}

// Saves the clips in the family's folder and returns their paths in the order of specs. Each clip
// is made for this family's skeleton and build, so one set of specs serves both figures. Clip
// names have to differ between calls for the same family, since they share a folder.
std::vector<std::string> writeClips(const Family& fam, const std::vector<ClipSpec>& specs, MediaFiles& files)
{
    std::vector<std::string> names;
    for (const ClipSpec& spec : specs) {
        const std::string file = std::string(fam.dir) + "/" + spec.name + ".caf";
        files.push_back({"cal/" + file, saveClip(makeClip(fam.figure.skeleton, fam.figure.build, spec))});
        names.push_back(file);
    }
    return names;
}

} // namespace

MediaFiles buildRiders()
{
    MediaFiles files;
    // Boards and bindings, shared by both riders, the door figure and the board model.
    Family rider = makeFamily(false, files);
    for (int t = 1; t <= 11; ++t)
        files.push_back({"cal/" + setFile("rider", "board", t), saveMesh(boardMesh(t))});
    for (int i = 0; i < 4; ++i)
        files.push_back(
            {"cal/" + setFile("rider", "binding", kBindingSets[i]), saveMesh(bindingMesh(rider.figure, i))});
    Family alien = makeFamily(true, files);

    const std::vector<std::string> riderClipFiles = writeClips(rider, riderClips(), files);
    const std::vector<std::string> alienClipFiles = writeClips(alien, riderClips(), files);
    const std::vector<std::string> doorClipFiles = writeClips(rider, doorFigureClips(), files);

    auto figure = [&](const char* name, const Family& fam, const std::vector<std::string>& clips, float scale) {
        ConfigText cfg;
        cfg.comment(std::string("Stand-in model \"") + name + "\" (generated)");
        if (scale != 1.0f)
            cfg.scale(scale);
        writeFigureConfig(cfg, fam, std::string(fam.dir) + "/" + fam.dir + ".csf", clips, true);
        files.push_back({std::string("cal/") + name + ".cfg", cfg.text()});
    };
    figure("jorry", rider, riderClipFiles, 1.0f);
    figure("jorselect", rider, riderClipFiles, 1.0f);
    figure("alien", alien, alienClipFiles, 1.0f);
    figure("aliensel", alien, alienClipFiles, 1.0f);
    figure("helijorout", rider, doorClipFiles, kHelicopterDrawScale);

    // The board on the helicopter: boards and bindings only, at the helicopter's drawing scale.
    Family boardOnly = rider;
    // The copy keeps the rider's folder and figure but loses the body and the outfit. Its groups
    // and rules are still the rider's; they stay out of the file because catalogue is false below.
    boardOnly.meshFiles.clear();
    for (int t = 1; t <= 11; ++t)
        boardOnly.meshFiles[t] = setFile("rider", "board", t);
    for (int set : kBindingSets)
        boardOnly.meshFiles[set] = setFile("rider", "binding", set);
    // One still clip, so that stopping its animations finds a clip like every other model.
    const std::vector<std::string> stillClip = writeClips(rider, {{"board_still", 1.0f, {Posture()}}}, files);
    ConfigText cfg;
    cfg.comment("Stand-in model \"board\" (generated)");
    cfg.scale(kHelicopterDrawScale);
    writeFigureConfig(cfg, boardOnly, "rider/rider.csf", stillClip, false);
    files.push_back({"cal/board.cfg", cfg.text()});
    return files;
}

} // namespace mediagen::cal
