// A contact sheet of the stand-in models, skinned by Cal3D in software and drawn with fixed-
// function GL: the rider in six clips, the alien, the seated pilot, the three helicopters and the
// eleven boards. Saved as build/tests/cal_contact_sheet.png for people to look at; the test
// checks loosely that every cell shows a model.
#include "CalTestDraw.h"
#include "PngWriter.h"
#include "support/GLContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>

using namespace caltest;

namespace {

constexpr int kCell = 256, kColumns = 4, kRows = 3;
constexpr float kSky[3] = {0.78f, 0.86f, 0.95f};

struct Shot {
    std::string model;
    int clip;           // 1-based animation index; 0 for the bind pose
    float time;         // seconds into the clip
    std::set<int> sets; // mesh sets shown; empty for all
    float yaw;          // view turned about z (degrees); 0 looks at the figure's face (from -y)
};

// The model posed and skinned, as triangles in model axes.
std::vector<Triangle> skinned(const Shot& shot)
{
    return posedTriangles(shot.model, shot.clip, shot.time, shot.sets);
}

// Draws the triangles into cell (col, row), framed to fit, seen from the front and a little above.
void drawCell(const std::vector<Triangle>& tris, int col, int row, float yaw)
{
    const int x = col * kCell, y = (kRows - 1 - row) * kCell;
    glViewport(x, y, kCell, kCell);
    glScissor(x, y, kCell, kCell);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(kSky[0], kSky[1], kSky[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameView(tris, -70.0f, yaw); // z up, looking along +y from a little above

    drawLit(tris);
    glDisable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace

TEST(CalContactSheet, EveryModelShowsInItsCell)
{
    const auto gl = qbtest::ensureGLContext(kCell * kColumns, kCell * kRows);
    ASSERT_TRUE(gl.ok);
    const std::set<int> rider = {0, 3, 16, 21, 34, 50, 40, 71, 77, 107, 94, 99};
    const std::set<int> alien = {0, 10, 18, 20, 30, 40, 45, 60, 74, 111, 91, 99};
    const std::vector<Shot> shots = {
        {"jorry", 1, 0.0f, rider, 25},  {"jorry", 3, 0.0f, rider, 25},  {"jorry", 11, 0.0f, rider, 25},
        {"jorry", 35, 0.0f, rider, 25}, {"jorry", 41, 0.0f, rider, 40}, {"jorry", 34, 0.0f, rider, 60},
        {"alien", 1, 0.0f, alien, 25},  {"pilot", 1, 0.0f, {}, 60},     {"heli", 3, 0.0f, {}, 30},
        {"heli_ec", 3, 0.0f, {}, 30},   {"heli_ch", 2, 0.0f, {}, 30},   {"board", 0, 0.0f, {}, 0},
    };
    std::vector<uint8_t> pixels(static_cast<size_t>(gl.width * gl.height * 3));
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(shots[i].model);
        std::vector<Triangle> tris = skinned(shots[i]);
        ASSERT_FALSE(tris.empty());
        if (shots[i].model == "board") // the eleven boards side by side, nose up
            tris = [&] {
                std::vector<Triangle> laid;
                for (int t = 1; t <= 11; ++t) {
                    std::vector<Triangle> one = skinned({"board", 0, 0.0f, {t}, 0});
                    for (Triangle tri : one) {
                        for (auto& p : tri.p) {
                            const float px = p[0], pz = p[2];
                            p[0] = static_cast<float>(t - 6) * 0.12f - p[1] * 0.4f; // across
                            p[1] = pz;
                            p[2] = px + 0.8f;
                        }
                        laid.push_back(tri);
                    }
                }
                return laid;
            }();
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        drawCell(tris, col, row, shots[i].yaw);
    }
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gl.width, gl.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // Every cell shows a model: a good share of its pixels differ from the sky.
    for (size_t i = 0; i < shots.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        int covered = 0;
        for (int y = (kRows - 1 - row) * kCell; y < (kRows - row) * kCell; ++y)
            for (int x = col * kCell; x < (col + 1) * kCell; ++x) {
                const uint8_t* p = &pixels[static_cast<size_t>((y * gl.width + x) * 3)];
                covered += std::abs(p[0] - static_cast<int>(kSky[0] * 255)) +
                               std::abs(p[2] - static_cast<int>(kSky[2] * 255)) >
                           24;
            }
        EXPECT_GT(covered, kCell * kCell / 50) << shots[i].model << " clip " << shots[i].clip;
    }
    // Rows bottom-up from GL, top-down in the picture.
    std::vector<uint8_t> flipped(pixels.size());
    const size_t stride = static_cast<size_t>(gl.width * 3);
    for (int y = 0; y < gl.height; ++y)
        std::copy_n(&pixels[static_cast<size_t>(y) * stride], stride,
                    &flipped[static_cast<size_t>(gl.height - 1 - y) * stride]);
    std::ofstream(std::string(QB_BINARY_DIR) + "/tests/cal_contact_sheet.png", std::ios::binary)
        << mediagen::encodePng(gl.width, gl.height, 3, flipped);
}
