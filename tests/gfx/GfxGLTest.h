/*
 * GLTest brings the GL state to fixed values before each test and fails a test that leaves a GL
 * error behind. Tests draw, read back with readPixel, compare with near and print mismatches with
 * str; makeBmp turns the same Pixel values into a complete image file in memory.
 */
#pragma once
// Shared set-up of the rendering GL tests: the test window, DevIL, a clean GL state and a few
// pixel helpers.

#include "support/GLContext.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gfxtest {

using Pixel = std::array<int, 4>;

// Reads from the framebuffer bound at the time, with y counted from the bottom. If the read fails,
// the result is all zeros.
inline Pixel readPixel(int x, int y)
{
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

// The tolerance is inclusive and applies to each channel, alpha too: 200 matches 203 but not 204.
inline bool near(const Pixel& a, const Pixel& b, int tolerance = 3)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

inline std::string str(const Pixel& p)
{
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]) + ")";
}

// A 24-bit uncompressed BMP; rows[0] is the top row of the picture (BMP stores bottom-up).
inline std::string makeBmp(const std::vector<std::vector<Pixel>>& rows)
{
    const int h = static_cast<int>(rows.size());
    // Needs at least one row, and every row as wide as the first.
    const int w = static_cast<int>(rows[0].size());
    // Rows are padded to a multiple of four bytes: three pixels take 9 bytes and are stored in 12.
    const int stride = (w * 3 + 3) & ~3;
    // The pixels start after 54 bytes of headers, 14 for the file and 40 for the picture.
    const int size = 54 + stride * h;
    std::string b(static_cast<size_t>(size), '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&](int at, uint16_t v) {
        b[static_cast<size_t>(at)] = static_cast<char>(v & 0xff);
        b[static_cast<size_t>(at + 1)] = static_cast<char>(v >> 8);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<uint32_t>(stride * h));
    for (int y = 0; y < h; ++y) {
        const auto& row = rows[static_cast<size_t>(h - 1 - y)];
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(54 + y * stride + x * 3);
            // Channels are stored blue, green, red; alpha is dropped.
            b[at] = static_cast<char>(row[static_cast<size_t>(x)][2]);
            b[at + 1] = static_cast<char>(row[static_cast<size_t>(x)][1]);
            b[at + 2] = static_cast<char>(row[static_cast<size_t>(x)][0]);
        }
    }
    return b;
}

struct GLTest : ::testing::Test {
    void SetUp() override
    {
        info = qbtest::ensureGLContext();
        ASSERT_TRUE(info.ok);
        // DevIL is set up once per process, and after the context exists, because ilutRenderer
        // works with OpenGL.
        static bool devil = false;
        if (!devil) {
            ilInit();
            iluInit();
            ilutRenderer(ILUT_OPENGL);
            devil = true;
        }
        glViewport(0, 0, info.width, info.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Drains older errors so that TearDown reports only those of the test itself.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
    qbtest::GLContextInfo info;
};

} // namespace gfxtest
