// The stand-in character and machine models: their configuration files follow the loader's
// rules, every file they name loads with Cal3D, skeletons, clips and outfit catalogues are what
// the game relies on, and the figures stay within their budgets.
#include "CalTestModels.h"

#include <gtest/gtest.h>

#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

using namespace caltest;

namespace {

// The limits are applied in two ways. Mesh set numbers and the material index of an fxid line must
// stay strictly below theirs, so sets run from 0 to 127, while counts of materials, animations,
// submeshes and bones may reach theirs.
constexpr int kMaxMeshSets = 128;
constexpr int kMaxMaterials = 40;
constexpr int kMaxAnimations = 63;
constexpr int kMaxSubmeshesPerSet = 32;
constexpr int kMaxBonesPerHardwareMesh = 29;
constexpr int kMaxTexture = 256;

// Adds up the faces of the submeshes, because a core mesh has no single face list; the budget test
// sums these results per mesh set or per model.
int triangles(CalCoreMesh* mesh)
{
    int n = 0;
    for (int s = 0; s < mesh->getCoreSubmeshCount(); ++s)
        n += mesh->getCoreSubmesh(s)->getFaceCount();
    return n;
}

// Width and height from a PNG's header; 0, 0 when it is no PNG.
std::pair<int, int> pngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just far enough: an 8-byte signature, the 4-byte length and 4-byte type of
    // the IHDR chunk, then the width at offset 16 and the height at offset 20.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A missing file or one shorter than 24 bytes leaves the stream in a failed state, so it gives
    // 0, 0 just like a file with other leading bytes.
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {0, 0};
    // PNG stores its integers with the high byte first, so the bytes 0, 0, 1, 0 give 256 whatever
    // the byte order of the machine.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

// Mesh sets that have a mesh in the file.
std::set<int> meshSets(const Config& cfg)
{
    // Several mesh lines may name the same set; the std::set keeps the number once, as callers
    // only ask whether a set has a mesh at all.
    std::set<int> sets;
    for (const std::string& v : cfg.values("mesh"))
        sets.insert(meshValue(v).first);
    return sets;
}

// One entry of the outfit catalogue: the mesh set it shows, the category it is offered in and the
// name the player's choice goes by.
struct Info {
    int set, group;
    std::string name;
};

// Catalogue entries by category. Within a category they keep the order of the file, which the
// outfit test relies on when it looks for the default first and "-nothing-" last.
std::map<int, std::vector<Info>> infoGroups(const Config& cfg)
{
    std::map<int, std::vector<Info>> groups;
    for (const std::string& v : cfg.values("info")) {
        // The set number comes first and atoi stops at the semicolon. The group number is read
        // from two places after the semicolon, which skips one character, and the name is all that
        // follows the first colon. Both separators have to be present.
        const size_t semi = v.find(';'), colon = v.find(':');
        Info i{std::atoi(v.c_str()), std::atoi(v.c_str() + semi + 2), v.substr(colon + 1)};
        groups[i.group].push_back(i);
    }
    return groups;
}

// The pairs of sets that may be worn together, as (selected set, item it permits). The order
// matters: a line "50:40" lets set 40 be offered while 50 is selected, and says nothing about the
// reverse.
std::set<std::pair<int, int>> depPairs(const Config& cfg)
{
    std::set<std::pair<int, int>> deps;
    for (const std::string& v : cfg.values("deps"))
        deps.insert({std::atoi(v.c_str()), std::atoi(v.c_str() + v.find(':') + 1)});
    return deps;
}

} // namespace

TEST(CalModels, ConfigurationsFollowTheLoaderRulesAndEveryFileLoads)
{
    // A key outside this list fails the test, so a new kind of configuration line has to be added
    // here as well.
    static const std::set<std::string> keys = {"scale", "skeleton", "animation", "mesh",     "material",
                                               "info",  "deps",     "fxid",      "HWskinned"};
    for (const std::string& model : allModels()) {
        SCOPED_TRACE(model);
        const Config cfg = modelConfig(model);
        ASSERT_FALSE(cfg.lines.empty());
        EXPECT_TRUE(cfg.endsWithLineFeed);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty error list.
        EXPECT_TRUE(cfg.errors.empty()) << cfg.errors.front();
        // Lines are visited in file order, so this flag turns the rule "skeleton before any
        // animation" into a simple check at each animation line.
        bool skeletonSeen = false;
        std::map<int, int> submeshesPerSet;
        for (const Line& l : cfg.lines) {
            EXPECT_TRUE(keys.count(l.key)) << "line " << l.number << ": " << l.key;
            if (l.key == "skeleton")
                skeletonSeen = true;
            if (l.key == "animation") {
                EXPECT_TRUE(skeletonSeen) << "animation before skeleton, line " << l.number;
            }
            if (l.key == "fxid") {
                // The value is a material index, a colon and an effect kind: "3:glass" gives 3
                // through atoi, which stops at the colon, and "glass" through substr.
                const std::string kind = l.value.substr(l.value.find(':') + 1);
                EXPECT_LT(std::atoi(l.value.c_str()), kMaxMaterials);
                EXPECT_TRUE(kind == "glass" || kind == "metal" || kind == "snow" || kind == "flag" || kind == "bflag")
                    << kind;
            }
        }
        EXPECT_LE(cfg.values("animation").size(), static_cast<size_t>(kMaxAnimations));
        EXPECT_LE(cfg.values("material").size(), static_cast<size_t>(kMaxMaterials));

        const Loaded loaded = loadModel(model);
        // The rest of the loop body dereferences the core model, so a failed load has to end the
        // test here.
        ASSERT_TRUE(loaded.core) << loaded.why;
        CalCoreModel& core = *loaded.core;
        for (int m = 0; m < core.getCoreMeshCount(); ++m) {
            // meshSets runs parallel to the core meshes: entry m is the set that core mesh m
            // belongs to.
            const int set = loaded.meshSets[static_cast<size_t>(m)];
            EXPECT_LT(set, kMaxMeshSets);
            // A set may be spread over several meshes, so its submeshes are summed here and
            // compared with the limit only after the last mesh. Two meshes of 20 in one set make
            // 40 and break the limit of 32.
            submeshesPerSet[set] += core.getCoreMesh(m)->getCoreSubmeshCount();
            for (int s = 0; s < core.getCoreMesh(m)->getCoreSubmeshCount(); ++s) {
                CalCoreSubmesh* sub = core.getCoreMesh(m)->getCoreSubmesh(s);
                EXPECT_GT(sub->getFaceCount(), 0);
                // The thread id is held against the number of loaded materials, so a submesh
                // cannot refer to a material past the end of the list.
                EXPECT_LT(sub->getCoreMaterialThreadId(), core.getCoreMaterialCount());
                // Counts distinct bones: a bone that influences many vertices of the submesh takes
                // one place out of the 29.
                std::set<int> bones;
                for (const auto& v : sub->getVectorVertex())
                    for (const auto& inf : v.vectorInfluence) {
                        bones.insert(inf.boneId);
                        EXPECT_LT(inf.boneId, static_cast<int>(core.getCoreSkeleton()->getVectorCoreBone().size()));
                    }
                EXPECT_LE(static_cast<int>(bones.size()), kMaxBonesPerHardwareMesh); // one hardware mesh each
            }
        }
        for (const auto& [set, n] : submeshesPerSet)
            EXPECT_LE(n, kMaxSubmeshesPerSet) << "set " << set;
        for (int i = 0; i < core.getCoreMaterialCount(); ++i)
            for (int k = 0; k < core.getCoreMaterial(i)->getMapCount(); ++k) {
                // A width of 0 stands for a file that is absent or is no PNG, so the first
                // expectation covers both and the other two bound the size.
                const auto [w, h] = pngSize(mediaRoot() + "cal/material/" + core.getCoreMaterial(i)->getMapFilename(k));
                EXPECT_GT(w, 0) << core.getCoreMaterial(i)->getMapFilename(k);
                EXPECT_LE(w, kMaxTexture);
                EXPECT_LE(h, kMaxTexture);
            }
    }
}

TEST(CalModels, FiguresShareTheBipedSkeleton)
{
    // The position in the table is the bone id and parent is such a position, -1 for the root.
    // "Bip01 L Hand" is entry 11 and its parent 10 is "Bip01 L Forearm". The clip test below uses
    // these ids as plain numbers, so reordering the table means changing them too.
    struct B {
        const char* name;
        int parent;
    };
    static const B biped[] = {
        {"Bip01", -1},           {"Bip01 Pelvis", 0},     {"Bip01 Spine", 1},       {"Bip01 Spine1", 2},
        {"Bip01 Spine2", 3},     {"Bip01 Neck", 4},       {"Bip01 Head", 5},        {"Bip01 HeadNub", 6},
        {"Bip01 L Clavicle", 5}, {"Bip01 L UpperArm", 8}, {"Bip01 L Forearm", 9},   {"Bip01 L Hand", 10},
        {"Bip01 L Finger2", 11}, {"Bip01 R Clavicle", 5}, {"Bip01 R UpperArm", 13}, {"Bip01 R Forearm", 14},
        {"Bip01 R Hand", 15},    {"Bip01 R Finger2", 16}, {"Bip01 L Thigh", 1},     {"Bip01 L Calf", 18},
        {"Bip01 L Foot", 19},    {"Bip01 R Thigh", 1},    {"Bip01 R Calf", 21},     {"Bip01 R Foot", 22}};
    for (const std::string& model : figureModels()) {
        SCOPED_TRACE(model);
        const Loaded loaded = loadModel(model);
        ASSERT_TRUE(loaded.core) << loaded.why;
        auto& bones = loaded.core->getCoreSkeleton()->getVectorCoreBone();
        // Has to hold before the loop, which uses the index of each bone to read the table.
        ASSERT_EQ(bones.size(), std::size(biped));
        for (size_t i = 0; i < bones.size(); ++i) {
            EXPECT_EQ(bones[i]->getName(), biped[i].name);
            EXPECT_EQ(bones[i]->getParentId(), biped[i].parent) << biped[i].name;
            // The bind pose carries offsets only (the head then looks along -y).
            const CalQuaternion& q = bones[i]->getRotation();
            // A unit quaternion with w of 1 or -1 is no rotation at all; both signs mean the same,
            // hence the absolute value.
            EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6f) << biped[i].name;
        }
    }
}

namespace {

// Core animation ids start at 0, so -1 cannot be mistaken for a clip.
constexpr int kBindPose = -1;

// Absolute bone positions of a model playing clip `anim` alone at time `t` (or in its bind pose).
std::vector<CalVector> posed(CalCoreModel& core, int anim, float t)
{
    // A new instance for each call, so no clip from an earlier call is left blending in the mixer.
    CalModel model(&core);
    // Full weight with no fade-in time, so the clip is not mixed with the bind pose.
    if (anim != kBindPose)
        model.getMixer()->blendCycle(anim, 1.0f, 0.0f);
    model.update(t);
    std::vector<CalVector> out;
    // Positions are in model space and the result is indexed by bone id.
    for (CalBone* b : model.getSkeleton()->getVectorBone())
        out.push_back(b->getTranslationAbsolute());
    return out;
}

} // namespace

TEST(CalModels, ClipsLoopAndComeInTheGamesOrder)
{
    // Exact clip counts, because clips are addressed by index: one added or dropped in the middle
    // would shift those after it.
    const std::map<std::string, size_t> counts = {
        {"jorry", 55},       {"jorselect", 55}, {"alien", 55},  {"aliensel", 55}, {"helijorout", 5},
        {"heli", 3},         {"heli_ec", 3},    {"heli_ch", 3}, {"helirotor", 2}, {"helirotor_ec", 2},
        {"helirotor_ch", 2}, {"pilot", 3},      {"pilotsel", 3}};
    for (const auto& [model, count] : counts) {
        SCOPED_TRACE(model);
        const Loaded loaded = loadModel(model);
        ASSERT_TRUE(loaded.core) << loaded.why;
        ASSERT_EQ(static_cast<size_t>(loaded.core->getCoreAnimationCount()), count);
        for (int a = 0; a < loaded.core->getCoreAnimationCount(); ++a) {
            CalCoreAnimation* anim = loaded.core->getCoreAnimation(a);
            EXPECT_GT(anim->getDuration(), 0.0f);
            for (CalCoreTrack* track : anim->getListCoreTrack()) {
                // Ends the test for a track with fewer than two keys, since the checks below
                // compare its first key with its last.
                ASSERT_GE(track->getCoreKeyframeCount(), 2);
                CalCoreKeyframe* first = track->getCoreKeyframe(0);
                CalCoreKeyframe* last = track->getCoreKeyframe(track->getCoreKeyframeCount() - 1);
                EXPECT_FLOAT_EQ(last->getTime(), anim->getDuration());
                // The last key has to repeat the first exactly, in rotation and translation, so
                // that the pose does not jump when the clip starts over.
                EXPECT_TRUE(first->getRotation() == last->getRotation()) << "clip " << a + 1;
                EXPECT_TRUE(first->getTranslation() == last->getTranslation()) << "clip " << a + 1;
            }
        }
    }
    // The riders' clips in the order the animation manager plays them by index.
    for (const char* model : {"jorry", "alien"}) {
        SCOPED_TRACE(model);
        const Loaded loaded = loadModel(model);
        ASSERT_TRUE(loaded.core) << loaded.why;
        CalCoreModel& core = *loaded.core;
        // Clips are numbered from 1 here, as in the comments below, and from 0 in Cal3D: clip(34)
        // poses core animation 33.
        auto clip = [&](int index) { return posed(core, index - 1, 0.0f); };
        // Bone ids from the biped table in the skeleton test.
        const int pelvis = 1, head = 6, headNub = 7, lHand = 11, rHand = 16, lFoot = 20, rFoot = 23;
        const auto stand = clip(1), crouch = clip(11), lie = clip(34), switchStand = clip(14);
        EXPECT_LT(crouch[pelvis].z, stand[pelvis].z - 0.2f); // 11 crouches
        EXPECT_LT(lie[pelvis].z, 0.35f);                     // 34 lies on the snow
        EXPECT_LT(lie[headNub].z, 0.5f);
        // 1 looks along the board's nose (+x), 14 (switch) towards its tail.
        EXPECT_GT(stand[headNub].x - stand[head].x, 0.02f);
        EXPECT_LT(switchStand[headNub].x - switchStand[head].x, -0.02f);
        // 3 leans towards the toe edge (-y), 2 towards the heel edge.
        EXPECT_LT(clip(3)[pelvis].y, stand[pelvis].y);
        EXPECT_GT(clip(2)[pelvis].y, stand[pelvis].y);
        // 41 and 42 grab the board: a hand comes down near it.
        EXPECT_LT(std::min(clip(41)[lHand].z, clip(41)[rHand].z), 0.35f);
        EXPECT_LT(std::min(clip(42)[lHand].z, clip(42)[rHand].z), 0.35f);
        // The feet stay in the bindings in every clip.
        const auto bind = posed(core, kBindPose, 0.0f);
        // Both models were found to have 55 clips in the first loop of this test; the index a - 1
        // depends on that.
        for (int a = 1; a <= 55; ++a)
            for (float t : {0.0f, core.getCoreAnimation(a - 1)->getDuration() * 0.5f}) {
                const auto p = posed(core, a - 1, t);
                for (int foot : {lFoot, rFoot}) {
                    EXPECT_NEAR(p[static_cast<size_t>(foot)].x, bind[static_cast<size_t>(foot)].x, 0.02f)
                        << "clip " << a;
                    EXPECT_NEAR(p[static_cast<size_t>(foot)].y, bind[static_cast<size_t>(foot)].y, 0.02f)
                        << "clip " << a;
                    EXPECT_NEAR(p[static_cast<size_t>(foot)].z, bind[static_cast<size_t>(foot)].z, 0.02f)
                        << "clip " << a;
                }
            }
    }
}

namespace {

// The outfit rules of the game: category <- categories whose selection narrows it.
const std::map<int, std::vector<int>> kRuleSets[2] = {
    {{6, {5}}, {8, {7, 9}}},           // rider
    {{3, {5}}, {7, {9}}, {8, {7, 9}}}, // alien
};

// All selections of the categories in `deps`, as mesh sets.
void forEachSelection(const std::map<int, std::vector<Info>>& groups, const std::vector<int>& deps, size_t k,
                      std::vector<int>& chosen, const std::function<void(const std::vector<int>&)>& fn)
{
    // One item has been picked for each category, so the selection is complete. With an empty deps
    // the callback runs once with nothing chosen.
    if (k == deps.size()) {
        fn(chosen);
        return;
    }
    // Tries each item of category deps[k] and recurses for the next one, so deps {7, 9} with 3 and
    // 8 items gives 24 calls. at() throws for a category without items, so callers check the
    // groups first.
    for (const Info& item : groups.at(deps[k])) {
        chosen.push_back(item.set);
        forEachSelection(groups, deps, k + 1, chosen, fn);
        // Takes the item off again before the next is tried, which leaves chosen as the caller
        // passed it. The callback sees this same vector, so it must copy whatever it wants to
        // keep.
        chosen.pop_back();
    }
}

} // namespace

TEST(CalModels, OutfitCataloguesOfferTheDefaultsAndNeverRunEmpty)
{
    // The position in defaults is the category number, so defaults[5] is the set worn for category
    // 5. ruleSet picks the entry of kRuleSets, 0 for the rider and 1 for the alien.
    struct Case {
        const char* model;
        std::vector<int> defaults; // the model configuration's built-in slots 0..11
        int ruleSet;
    };
    const Case cases[] = {{"jorselect", {0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99}, 0},
                          {"jorry", {0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99}, 0},
                          {"alien", {0, 10, 18, 20, 30, 40, 45, 60, 74, 111, 91, 99}, 1},
                          {"aliensel", {0, 10, 18, 20, 30, 40, 45, 60, 74, 111, 91, 99}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const Config cfg = modelConfig(c.model);
        const std::set<int> sets = meshSets(cfg);
        const auto groups = infoGroups(cfg);
        const auto deps = depPairs(cfg);
        for (int set : c.defaults)
            EXPECT_TRUE(sets.count(set)) << "default set " << set << " has no mesh";
        // Asserting all eleven groups here is what lets the code below, and forEachSelection, call
        // at() without it throwing.
        for (int g = 1; g <= 11; ++g) {
            ASSERT_TRUE(groups.count(g)) << "group " << g;
            const auto& items = groups.at(g);
            // Group 1 is exempt because its list starts with set 1, while the default board is set
            // 3 for the rider and 10 for the alien.
            if (g > 1) { // the boards come in type order instead
                EXPECT_EQ(items.front().set, c.defaults[static_cast<size_t>(g)]) << "group " << g << " default first";
            }
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_LT(items[i].set, kMaxMeshSets);
                // The entry for wearing nothing still has a set number of its own, which must have
                // no mesh so that selecting it draws nothing. Any other entry needs a mesh.
                if (items[i].name == "-nothing-") {
                    EXPECT_EQ(i + 1, items.size()) << "group " << g << ": -nothing- ends the list";
                    EXPECT_FALSE(sets.count(items[i].set)) << "group " << g << ": -nothing- names an empty set";
                } else {
                    EXPECT_TRUE(sets.count(items[i].set)) << "group " << g << " item " << items[i].set;
                }
            }
        }
        ASSERT_EQ(groups.at(1).size(), 11u); // the boards, in type order
        for (int t = 1; t <= 11; ++t)
            EXPECT_EQ(groups.at(1)[static_cast<size_t>(t - 1)].set, t);
        EXPECT_GE(groups.at(9).size(), 8u);
        for (const auto& [a, b] : deps) {
            EXPECT_LT(a, kMaxMeshSets);
            EXPECT_LT(b, kMaxMeshSets);
        }
        // Under the model's rule set, every selection of the categories a category depends on
        // leaves it at least one item.
        for (const auto& [category, on] : kRuleSets[c.ruleSet]) {
            std::vector<int> chosen;
            // Runs once for each combination of items in the categories that narrow this one; for
            // category 8 that is every pair from 7 and 9.
            forEachSelection(groups, on, 0, chosen, [&](const std::vector<int>& sel) {
                int allowed = 0;
                for (const Info& item : groups.at(category)) {
                    // An item is allowed only if it is paired with every selected set. With 71 and
                    // 107 chosen, item 77 needs both (71, 77) and (107, 77); one of them is not
                    // enough.
                    bool fits = true;
                    for (int s : sel)
                        fits = fits && deps.count({s, item.set});
                    allowed += fits;
                }
                // Lists the selected sets for the failure message, as the category alone would not
                // tell which combination ran empty.
                std::string what;
                for (int s : sel)
                    what += " " + std::to_string(s);
                EXPECT_GT(allowed, 0) << "category " << category << " with selections" << what;
            });
        }
        // The defaults fit each other.
        for (const auto& [category, on] : kRuleSets[c.ruleSet]) {
            // The starting outfit has to obey the same rules. For the rider, category 6 depends on
            // 5, so the pair (50, 40) must be among the deps.
            for (int d : on) {
                EXPECT_TRUE(deps.count({c.defaults[static_cast<size_t>(d)], c.defaults[static_cast<size_t>(category)]}))
                    << "default of " << category << " under default of " << d;
            }
        }
    }
}

TEST(CalModels, FiguresAndMachinesStayWithinTheirBudgets)
{
    // A dressed figure: for each outfit category, its largest item.
    for (const char* model : {"jorry", "alien"}) {
        SCOPED_TRACE(model);
        const Config cfg = modelConfig(model);
        const Loaded loaded = loadModel(model);
        ASSERT_TRUE(loaded.core) << loaded.why;
        // Triangles per mesh set, summed because a set can consist of several meshes.
        std::map<int, int> bySet;
        for (int m = 0; m < loaded.core->getCoreMeshCount(); ++m)
            bySet[loaded.meshSets[static_cast<size_t>(m)]] += triangles(loaded.core->getCoreMesh(m));
        // Starts from set 0, the figure's slot 0 default, which is counted whatever is worn in the
        // categories.
        int dressed = bySet[0];
        for (const auto& [group, items] : infoGroups(cfg)) {
            int largest = 0;
            // A "-nothing-" entry has no mesh, so operator[] adds it with 0 triangles and it never
            // becomes the largest. The dependency rules are ignored, which makes the sum an upper
            // bound on any outfit that can be selected.
            for (const Info& i : items)
                largest = std::max(largest, bySet[i.set]);
            dressed += largest;
        }
        std::printf("%s: %d triangles fully dressed\n", model, dressed);
        EXPECT_LE(dressed, 3000);
    }
    // Counts every mesh of the model, unlike the figures above, where one item per category is
    // worn at a time.
    auto total = [](const char* model) {
        const Loaded loaded = loadModel(model);
        int n = 0;
        for (int m = 0; loaded.core && m < loaded.core->getCoreMeshCount(); ++m)
            n += triangles(loaded.core->getCoreMesh(m));
        return n;
    };
    EXPECT_LE(total("pilot"), 1500);
    for (const char* heli : {"heli", "heli_ec", "heli_ch"}) {
        std::printf("%s: %d triangles\n", heli, total(heli));
        EXPECT_LE(total(heli), 3000) << heli;
    }
    const Loaded board = loadModel("board");
    ASSERT_TRUE(board.core) << board.why;
    // The limit of 200 holds for each mesh on its own, not for the eleven boards together.
    for (int m = 0; m < board.core->getCoreMeshCount(); ++m)
        EXPECT_LE(triangles(board.core->getCoreMesh(m)), 200) << "set " << board.meshSets[static_cast<size_t>(m)];
}

TEST(CalModels, GeneratingTwiceGivesTheSameBytes)
{
    // The time covers the first build only and is printed, not checked, so a slow machine cannot
    // fail the test.
    const auto start = std::chrono::steady_clock::now();
    const mediagen::cal::MediaFiles first = buildAll();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const mediagen::cal::MediaFiles second = buildAll();
    // The loop reads both lists with one index, so the sizes must agree first. The files also have
    // to come in the same order.
    ASSERT_EQ(first.size(), second.size());
    std::set<std::string> paths;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].path, second[i].path);
        EXPECT_FALSE(first[i].bytes.empty()) << first[i].path;
        // Comparing inside EXPECT_TRUE makes a failure print the path instead of dumping the
        // contents of both files.
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path;
        // insert reports false for a path that is already in the set, which catches two generated
        // files that would overwrite each other.
        EXPECT_TRUE(paths.insert(first[i].path).second) << "written twice: " << first[i].path;
    }
    std::printf("generated %zu model files in %.3f s\n", first.size(), seconds);
}
