// Pictures of the stand-in world models, posed by Cal3D in software and drawn with fixed-function
// GL on a patch of snow, each placed the way its entity places it: world_models.png shows every
// world model in its own cell; world_camps.png lays out the military base, the science base, the
// helicopter base and the UFO base by their entities' offsets and turns on flat ground. Both are
// saved in the test output folder for people to look at; the test checks loosely that every cell
// and every camp shows its models.
#include "CalTestDraw.h"
#include "PngWriter.h"
#include "support/GLContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

using namespace caltest;

namespace {

constexpr int kWindowW = 1024, kWindowH = 768;
constexpr float kWorldSky[3] = {0.70f, 0.80f, 0.93f};
constexpr float kSnow[4] = {0.94f, 0.96f, 1.0f, 1.0f};
constexpr float kPi = 3.14159265f;

// Display axes are z up. A model placed with the model axis change lands at the world point
// (-y, z, -x) of its entity (y up), which in display axes is (-y, x, z); a world point (X, Y, Z)
// is (X, -Z, Y) in display axes.
void placed(Triangle& t, float m[3][3], const float offset[3])
{
    for (int k = 0; k < 3; ++k) {
        float p[3], n[3];
        for (int a = 0; a < 3; ++a) {
            p[a] = m[a][0] * t.p[k][0] + m[a][1] * t.p[k][1] + m[a][2] * t.p[k][2] + offset[a];
            n[a] = m[a][0] * t.n[k][0] + m[a][1] * t.n[k][1] + m[a][2] * t.n[k][2];
        }
        std::copy_n(p, 3, t.p[k]);
        std::copy_n(n, 3, t.n[k]);
    }
}

// How a model lands in its entity's frame (y up), as rows: with the model axis change (x, y, z)
// goes to (-y, z, -x); without it it stays; the tree log is drawn with the axis change of its
// actor's pose, itself the axis change of the entity's frame turned by (0, pi, pi), which lays
// the log's z along the entity's -x: (x, y, z) goes to (-z, x, -y).
using Frame = float[3][3];
const Frame kAxisChange = {{0, -1, 0}, {0, 0, 1}, {-1, 0, 0}};
const Frame kUnchanged = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const Frame kLogPose = {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}};

// An entity's placement: the model's frame, a turn about the vertical by `yaw` (as the
// entities' Euler matrices turn), then the world offset (x, height, z).
std::vector<Triangle> place(std::vector<Triangle> tris, const Frame& a, float yaw, float x, float h, float z)
{
    const float c = std::cos(yaw), s = std::sin(yaw);
    // The turn: (X, Y, Z) -> (X c - Z s, Y, X s + Z c).
    const float turn[3][3] = {{c, 0, -s}, {0, 1, 0}, {s, 0, c}};
    const float toDisplay[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    float m[3][3] = {}, w[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                w[i][j] += turn[i][k] * a[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += toDisplay[i][k] * w[k][j];
    const float offset[3] = {x, -z, h};
    for (Triangle& t : tris)
        placed(t, m, offset);
    return tris;
}

// The ice bridge draws block i at the pose of the physics asset's body i. The asset is z up like
// the model files: a body's block is turned a quarter about x (its height becomes the asset's
// up), then about y by the arch's slope, and moved by its translation; the entity then places
// the asset with the model axis change.
std::vector<Triangle> placeBridge(std::vector<Triangle> tris)
{
    std::ifstream in(qbtest::mediaDir() + "referenceobj/icebridge.pml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string pml = text.str();
    const std::regex pose("<translate>([-0-9.]+) ([-0-9.]+) ([-0-9.]+)</translate>\\s*<rotate>0 1 0 ([-0-9.]+)</rotate>"
                          "\\s*<rotate>1 0 0 90</rotate>");
    std::vector<std::array<float, 4>> poses;
    for (auto it = std::sregex_iterator(pml.begin(), pml.end(), pose); it != std::sregex_iterator(); ++it)
        poses.push_back({std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4])});
    std::vector<Triangle> out;
    for (Triangle t : tris) {
        if (t.submesh >= static_cast<int>(poses.size()))
            continue;
        const auto& p = poses[static_cast<size_t>(t.submesh)];
        const float a = p[3] * kPi / 180, c = std::cos(a), s = std::sin(a);
        // The turn about y by a after the quarter turn about x, as rows.
        float toAsset[3][3] = {{c, s, 0}, {0, 0, -1}, {-s, c, 0}};
        const float offset[3] = {p[0], p[1], p[2]};
        placed(t, toAsset, offset);
        out.push_back(t);
    }
    return place(out, kAxisChange, 0.0f, 0, 0, 0);
}

// A snow patch under the triangles (display axes), a quarter larger than their ground plan.
void addSnow(std::vector<Triangle>& tris, float ground)
{
    float lo[2] = {FLT_MAX, FLT_MAX}, hi[2] = {-FLT_MAX, -FLT_MAX};
    for (const Triangle& t : tris)
        for (const auto& p : t.p)
            for (int a = 0; a < 2; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
    const float mx = (hi[0] - lo[0]) * 0.25f + 0.5f, my = (hi[1] - lo[1]) * 0.25f + 0.5f;
    const float c[4][3] = {{lo[0] - mx, lo[1] - my, ground},
                           {hi[0] + mx, lo[1] - my, ground},
                           {hi[0] + mx, hi[1] + my, ground},
                           {lo[0] - mx, hi[1] + my, ground}};
    static const int kFaces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& f : kFaces) {
        Triangle t;
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) {
                t.p[k][a] = c[f[k]][a];
                t.n[k][a] = a == 2 ? 1.0f : 0.0f;
            }
        std::copy_n(kSnow, 4, t.rgba);
        tris.push_back(t);
    }
}

// Draws the scene framed by `framed` into the window's corner (w x h) and returns its pixels,
// RGB, rows bottom-up.
std::vector<uint8_t> render(const std::vector<Triangle>& framed, const std::vector<Triangle>& scene, int w, int h,
                            float yaw)
{
    glViewport(0, 0, w, h);
    glScissor(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(kWorldSky[0], kWorldSky[1], kWorldSky[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameView(framed, -62.0f, yaw);
    drawLit(scene);
    glDisable(GL_SCISSOR_TEST);
    glFinish();
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Pixels that differ clearly from the sky.
int notSky(const std::vector<uint8_t>& px)
{
    int n = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3)
        n += std::abs(px[i] - static_cast<int>(kWorldSky[0] * 255)) +
                 std::abs(px[i + 2] - static_cast<int>(kWorldSky[2] * 255)) >
             24;
    return n;
}

// Copies a cell (rows bottom-up) into the sheet (rows top-down) at column col, row row.
void paste(std::vector<uint8_t>& sheet, int sheetW, const std::vector<uint8_t>& cell, int w, int h, int col, int row)
{
    for (int y = 0; y < h; ++y)
        std::copy_n(&cell[static_cast<size_t>(y * w * 3)], static_cast<size_t>(w * 3),
                    &sheet[(static_cast<size_t>(row * h + (h - 1 - y)) * static_cast<size_t>(sheetW) +
                            static_cast<size_t>(col * w)) *
                           3]);
}

void save(const std::vector<uint8_t>& sheet, int w, int h, const char* name)
{
    std::ofstream(std::string(QB_BINARY_DIR) + "/tests/" + name, std::ios::binary)
        << mediagen::encodePng(w, h, 3, sheet);
}

} // namespace

TEST(CalWorldSheet, EveryWorldModelStandsOnTheSnow)
{
    const auto gl = qbtest::ensureGLContext(kWindowW, kWindowH);
    ASSERT_TRUE(gl.ok);
    constexpr int kCell = 200, kColumns = 8;
    const std::vector<std::string>& models = worldModels();
    const int rows = (static_cast<int>(models.size()) + kColumns - 1) / kColumns;
    std::vector<uint8_t> sheet(static_cast<size_t>(kCell * kColumns * kCell * rows * 3), 255);
    for (size_t i = 0; i < models.size(); ++i) {
        SCOPED_TRACE(models[i]);
        const std::string& name = models[i];
        std::vector<Triangle> tris =
            posedTriangles(name, 1, 0.0f, name == "bonus" ? std::set<int>{5} : std::set<int>{});
        ASSERT_FALSE(tris.empty());
        // The plain icon and the ice bridge are drawn without the model axis change; the icon
        // floats 1.25 above the snow.
        if (name == "icebridge")
            tris = placeBridge(tris);
        else if (name == "icon")
            tris = place(tris, kUnchanged, 0.0f, 0, 1.25f, 0);
        else
            tris = place(tris, name == "tree_log" ? kLogPose : kAxisChange, 0.0f, 0, 0, 0);
        const std::vector<uint8_t> bare = render(tris, tris, kCell, kCell, 30.0f);
        EXPECT_GT(notSky(bare), kCell * kCell / 100);
        // The snow meets the model's foot (the raised pads reach down to the ground below them).
        float foot = 0.0f;
        for (const Triangle& t : tris)
            for (const auto& p : t.p)
                foot = std::min(foot, p[2]);
        std::vector<Triangle> scene = tris;
        addSnow(scene, foot - 0.01f);
        paste(sheet, kCell * kColumns, render(tris, scene, kCell, kCell, 30.0f), kCell, kCell,
              static_cast<int>(i) % kColumns, static_cast<int>(i) / kColumns);
    }
    save(sheet, kCell * kColumns, kCell * rows, "world_models.png");
}

TEST(CalWorldSheet, CampsLaidOutByTheirEntitiesOffsets)
{
    const auto gl = qbtest::ensureGLContext(kWindowW, kWindowH);
    ASSERT_TRUE(gl.ok);
    struct Part {
        const char* model;
        float dx, dy, dz, yaw; // offset along world x, height above the ground, offset along z, turn
    };
    const float third = kPi / 3;
    const std::vector<std::vector<Part>> camps = {
        {{"mil_landing", 0, 1.0f, 0, 0}, // the military base
         {"mil_base", 10, 0, 10, 0},
         {"mil_tents", 25, 0.25f, 12, 0},
         {"mil_tents", -10, 0.25f, -10, -third},
         {"mil_gun", -20, 0, -10, third},
         {"mil_gun", -5, 0, -5, third}},
        {{"science_helipad", 0, 0.5f, 0, 0}, // the science base
         {"science_satdish", 10, 0, 10, 0},
         {"science_base", 20, -0.5f, -10, 0},
         {"drillcont", -4, 0.25f, -16, 0},
         {"drillbase", 14, 0, -26, 0},
         {"snowmobile", 4, 0, -6, third}},
        {{"helibase_mini", 0, 0.5f, 0, 0}, // the helicopter base
         {"helibase_sat", 10, 0, 10, 0},
         {"tanks", 0, 0, 16, 0},
         {"akhut", -10, 0, -10, -1.0472f},
         {"akhut2", 0, 0, -15, -1.0472f},
         {"snowmobile", 4, 0, -6, 1.0472f},
         {"helibase_cargo", 15, 0, 5, -1.5708f}},
        {{"ufo", 0, 0, 0, 0}, {"helibase_cargo", 20, -0.5f, 10, 0}}, // the UFO base
    };
    constexpr int kPanel = 512;
    std::vector<uint8_t> sheet(static_cast<size_t>(kPanel * 2 * kPanel * 2 * 3), 255);
    for (size_t c = 0; c < camps.size(); ++c) {
        std::vector<Triangle> all;
        for (const Part& p : camps[c]) {
            SCOPED_TRACE(p.model);
            const std::vector<Triangle> tris =
                place(posedTriangles(p.model, 1, 0.0f, {}), kAxisChange, p.yaw, p.dx, p.dy, p.dz);
            ASSERT_FALSE(tris.empty());
            all.insert(all.end(), tris.begin(), tris.end());
        }
        std::vector<Triangle> scene = all;
        addSnow(scene, 0.0f);
        const std::vector<uint8_t> panel = render(all, scene, kPanel, kPanel, 35.0f);
        // Every part shows: the models cover more than the snow alone would leave.
        EXPECT_GT(notSky(render(all, all, kPanel, kPanel, 35.0f)), kPanel * kPanel / 50) << "camp " << c;
        paste(sheet, kPanel * 2, panel, kPanel, kPanel, static_cast<int>(c) % 2, static_cast<int>(c) / 2);
    }
    save(sheet, kPanel * 2, kPanel * 2, "world_camps.png");
}
