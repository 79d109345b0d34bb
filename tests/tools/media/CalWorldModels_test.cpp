// The stand-in world models: each is rigid with one still clip, carries the name its entity loads,
// has the size of the collision mesh its entity places with it, and keeps to its budget; the ice
// bridge's blocks are the physics asset's; the forest's fir gets smaller at each level of detail.
#include "CalTestModels.h"
#include "support/TestSupport.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <regex>
#include <set>

using namespace caltest;

namespace {

constexpr int kMaxTriangles = 1500;
constexpr int kMaxTreeTriangles = 400;

struct Box {
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    void add(const float p[3])
    {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    float extent(int a) const { return hi[a] - lo[a]; }
};

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

float configScale(const std::string& model)
{
    const auto scales = modelConfig(model).values("scale");
    return scales.empty() ? 1.0f : static_cast<float>(std::atof(scales.back().c_str()));
}

// The bind-pose box of a submesh (or of the whole model when submesh is -1), at the model's scale.
Box modelBox(const std::string& model, int submesh = -1)
{
    Box box;
    const Loaded loaded = loadModel(model);
    if (!loaded.core)
        return box;
    const float scale = configScale(model);
    int running = 0;
    for (int m = 0; m < loaded.core->getCoreMeshCount(); ++m)
        for (int s = 0; s < loaded.core->getCoreMesh(m)->getCoreSubmeshCount(); ++s, ++running) {
            if (submesh >= 0 && running != submesh)
                continue;
            for (const auto& v : loaded.core->getCoreMesh(m)->getCoreSubmesh(s)->getVectorVertex()) {
                const float p[3] = {v.position.x * scale, v.position.y * scale, v.position.z * scale};
                box.add(p);
            }
        }
    return box;
}

// How a collision mesh's axes (X, Y, Z) land in the model's axes, given how the entity places
// each: most meshes share the model's matrix (the same axes); the billboard's y-up mesh is
// placed with a quarter turn about the vertical and without the axis change, which puts it at
// (X, -Z, Y); the rock's y-up mesh is placed with the slope frame and without the axis change,
// which puts it at (-Z, -X, Y).
enum class Axes { Same, QuarterTurnYUp, SlopeFrameYUp };

Box objBox(const std::string& file, float scale, Axes axes)
{
    Box box;
    std::istringstream in(slurp(qbtest::mediaDir() + "referenceobj/" + file));
    std::string line;
    while (std::getline(in, line)) {
        float X, Y, Z;
        if (std::sscanf(line.c_str(), "v %f %f %f", &X, &Y, &Z) != 3)
            continue;
        X *= scale, Y *= scale, Z *= scale;
        float p[3] = {X, Y, Z};
        if (axes == Axes::QuarterTurnYUp)
            p[0] = X, p[1] = -Z, p[2] = Y;
        else if (axes == Axes::SlopeFrameYUp)
            p[0] = -Z, p[1] = -X, p[2] = Y;
        box.add(p);
    }
    return box;
}

// Triangles of the model's meshes after CalModel::setLodLevel (the renderer's counts).
int trianglesAtLevel(const std::string& model, float level, int onlySet = -1)
{
    Loaded loaded = loadModel(model);
    if (!loaded.core)
        return -1;
    CalModel instance(loaded.core.get());
    for (int m = 0; m < loaded.core->getCoreMeshCount(); ++m)
        if (onlySet < 0 || loaded.meshSets[static_cast<size_t>(m)] == onlySet)
            instance.attachMesh(m);
    instance.setLodLevel(level);
    int n = 0;
    CalRenderer* r = instance.getRenderer();
    r->beginRendering();
    for (int m = 0; m < r->getMeshCount(); ++m)
        for (int s = 0; s < r->getSubmeshCount(m); ++s) {
            r->selectMeshSubmesh(m, s);
            n += r->getFaceCount();
        }
    r->endRendering();
    return n;
}

} // namespace

TEST(CalWorldModels, EveryEntityModelIsRigidWithOneStillClipAndNothingElseIsMade)
{
    std::set<std::string> made;
    for (const auto& f : mediagen::cal::buildWorldModels()) {
        const std::string& p = f.path;
        if (p.size() > 4 && p.compare(p.size() - 4, 4, ".cfg") == 0)
            made.insert(p.substr(4, p.size() - 8)); // "cal/" name ".cfg"
    }
    EXPECT_EQ(made, std::set<std::string>(worldModels().begin(), worldModels().end()));

    for (const std::string& model : worldModels()) {
        SCOPED_TRACE(model);
        const Config cfg = modelConfig(model);
        EXPECT_TRUE(cfg.values("HWskinned").empty());
        EXPECT_EQ(cfg.values("animation").size(), 1u);
        const Loaded loaded = loadModel(model);
        ASSERT_TRUE(loaded.core) << loaded.why;
        EXPECT_EQ(loaded.core->getCoreSkeleton()->getVectorCoreBone().size(), 1u);
        ASSERT_EQ(loaded.core->getCoreAnimationCount(), 1);
        CalCoreAnimation* clip = loaded.core->getCoreAnimation(0);
        EXPECT_GT(clip->getDuration(), 0.0f);
        for (int m = 0; m < loaded.core->getCoreMeshCount(); ++m)
            for (int s = 0; s < loaded.core->getCoreMesh(m)->getCoreSubmeshCount(); ++s)
                for (const auto& v : loaded.core->getCoreMesh(m)->getCoreSubmesh(s)->getVectorVertex()) {
                    ASSERT_EQ(v.vectorInfluence.size(), 1u);
                    EXPECT_EQ(v.vectorInfluence[0].boneId, 0);
                    EXPECT_FLOAT_EQ(v.vectorInfluence[0].weight, 1.0f);
                }
    }
}

TEST(CalWorldModels, EachModelHasTheSizeOfItsCollisionMesh)
{
    struct Bound {
        const char* model;
        const char* obj;
        float objScale; // the scale the entity reads the mesh at, over the model's
        Axes axes;
    };
    const Bound bounds[] = {
        {"iglo", "iglo.obj", 0.5f, Axes::Same},          {"inuhut_large", "hutbig.obj", 1, Axes::Same},
        {"inuhut_small", "hutsmall.obj", 1, Axes::Same}, {"banner4", "adboard4.obj", 1, Axes::QuarterTurnYUp},
        {"adbanner", "adbanner.obj", 1, Axes::Same},     {"adtower", "tower.obj", 1, Axes::Same},
        {"miniflag", "miniflag.obj", 1, Axes::Same},     {"adflagmm", "flag.obj", 1, Axes::Same},
        {"adflagmm_o", "flag.obj", 1, Axes::Same},       {"rock", "rock.obj", 1, Axes::SlopeFrameYUp},
        {"totem", "totem.obj", 1, Axes::Same},           {"tree_broken", "brokentree.obj", 1, Axes::Same},
    };
    static const char* const kAxis = "xyz";
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.model);
        const Box model = modelBox(b.model), mesh = objBox(b.obj, b.objScale, b.axes);
        for (int a = 0; a < 3; ++a) {
            ASSERT_GT(mesh.extent(a), 0.0f) << b.obj;
            const float tolerance = 0.1f * mesh.extent(a);
            EXPECT_NEAR(model.lo[a], mesh.lo[a], tolerance) << kAxis[a];
            EXPECT_NEAR(model.hi[a], mesh.hi[a], tolerance) << kAxis[a];
        }
    }
    // The log spans its capsule (radius 0.20625, 5.85 between the caps' centres) along model z.
    const Box log = modelBox("tree_log");
    const float radius = 0.20625f, span = 5.85f + 2 * radius;
    EXPECT_NEAR(log.extent(2), span, 0.05f * span);
    EXPECT_NEAR(log.lo[2], -span / 2, 0.05f * span);
    for (int a = 0; a < 2; ++a)
        EXPECT_NEAR(log.extent(a), 2 * radius, 0.2f * radius);
    // The run flag fills the buoy's box (2 to each side, 5 up from its foot): a flag seen from the
    // editor's camera, not a point.
    const Box flag = modelBox("runflag"), cloth = modelBox("runflag", 1); // after the pole
    EXPECT_NEAR(flag.lo[2], 0.0f, 0.01f);
    EXPECT_NEAR(flag.hi[2], 5.0f, 0.25f);
    for (int a = 0; a < 2; ++a) {
        EXPECT_GE(flag.lo[a], -2.0f) << kAxis[a];
        EXPECT_LE(flag.hi[a], 2.0f) << kAxis[a];
    }
    EXPECT_GT(cloth.extent(0), 1.5f) << "the cloth's length";
    EXPECT_GT(cloth.extent(2), 1.0f) << "the cloth's height";
}

TEST(CalWorldModels, IceBridgeBlocksAreThePhysicsAssetsBoxesInOrder)
{
    const std::string pml = slurp(qbtest::mediaDir() + "referenceobj/icebridge.pml");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(pml, size, std::regex("<size>([-0-9.]+) ([-0-9.]+) ([-0-9.]+)</size>")));
    const float half[3] = {std::stof(size[1]) / 2, std::stof(size[2]) / 2, std::stof(size[3]) / 2};
    std::vector<std::string> bodies;
    const std::regex body("<rigidbody id=\"([^\"]+)\">");
    for (auto it = std::sregex_iterator(pml.begin(), pml.end(), body); it != std::sregex_iterator(); ++it)
        bodies.push_back((*it)[1]);
    ASSERT_EQ(bodies.size(), 12u);
    for (size_t i = 0; i < bodies.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Box%02d", static_cast<int>(i) + 1);
        EXPECT_EQ(bodies[i], name); // chunk i is drawn at body "Box" i + 1
    }
    const Loaded bridge = loadModel("icebridge");
    ASSERT_TRUE(bridge.core) << bridge.why;
    int submeshes = 0;
    for (int m = 0; m < bridge.core->getCoreMeshCount(); ++m)
        submeshes += bridge.core->getCoreMesh(m)->getCoreSubmeshCount();
    ASSERT_EQ(submeshes, 12);
    for (int i = 0; i < submeshes; ++i) {
        const Box block = modelBox("icebridge", i);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(block.lo[a], -half[a], 0.01f) << "block " << i << " axis " << a;
            EXPECT_NEAR(block.hi[a], half[a], 0.01f) << "block " << i << " axis " << a;
        }
    }
}

TEST(CalWorldModels, TheFirThinsOutWithTheLevelOfDetailAndNothingElseDoes)
{
    const int full = trianglesAtLevel("sntree", 1.0f), middle = trianglesAtLevel("sntree", 0.2f),
              least = trianglesAtLevel("sntree", 0.0f);
    std::printf("sntree: %d, %d and %d triangles at the levels 1.0, 0.2 and 0.0\n", full, middle, least);
    EXPECT_LE(full, kMaxTreeTriangles);
    EXPECT_LT(middle, full);
    EXPECT_LT(least, middle);
    EXPECT_NEAR(static_cast<float>(middle) / static_cast<float>(full), 0.4f, 0.1f);
    for (const std::string& model : worldModels())
        if (model != "sntree") {
            EXPECT_EQ(trianglesAtLevel(model, 0.0f), trianglesAtLevel(model, 1.0f)) << model;
        }
}

TEST(CalWorldModels, EveryModelKeepsToItsTriangleBudget)
{
    for (const std::string& model : worldModels()) {
        // The hidden equipment shows one mesh set (one item) at a time.
        if (model == "bonus") {
            for (int set = 1; set <= 12; ++set) {
                EXPECT_GT(trianglesAtLevel(model, 1.0f, set), 0) << "bonus item " << set;
                EXPECT_LE(trianglesAtLevel(model, 1.0f, set), kMaxTriangles) << "bonus item " << set;
            }
            continue;
        }
        const int n = trianglesAtLevel(model, 1.0f);
        std::printf("%s: %d triangles\n", model.c_str(), n);
        EXPECT_LE(n, kMaxTriangles) << model;
    }
}

TEST(CalWorldModels, NamedPicturesDecodeAndTheBeamFadesToBothSides)
{
    ilInit();
    for (const char* name : {"beam.png", "a_dread.png", "a_dread1.png", "QUELBY_rider_flag_mod.png"}) {
        SCOPED_TRACE(name);
        const ILuint image = ilGenImage();
        ilBindImage(image);
        ASSERT_TRUE(ilLoadImage((mediaRoot() + "cal/material/" + name).c_str()));
        const int w = ilGetInteger(IL_IMAGE_WIDTH), h = ilGetInteger(IL_IMAGE_HEIGHT);
        EXPECT_GE(w, 16);
        EXPECT_LE(w, 256);
        EXPECT_LE(h, 256);
        if (std::string(name) == "beam.png") {
            ASSERT_TRUE(ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE));
            const ILubyte* px = ilGetData();
            auto alpha = [&](int x) {
                return px[(static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3];
            };
            EXPECT_GT(alpha(w / 2), 200);
            EXPECT_LT(alpha(0), 40);
            EXPECT_LT(alpha(w - 1), 40);
        }
        ilDeleteImage(image);
    }
}

TEST(CalWorldModels, GeneratingTheWorldModelsIsQuick)
{
    const auto start = std::chrono::steady_clock::now();
    const mediagen::cal::MediaFiles files = mediagen::cal::buildWorldModels();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Noted, not asserted: the figure is a budget for the build, not a behaviour.
    std::printf("generated %zu world model files in %.3f s\n", files.size(), seconds);
    EXPECT_FALSE(files.empty());
}
