#pragma once
// Drawing helpers of the toolkit's GL tests: a cleared 640 x 480 GUI pass and pixel read-back
// in GUI coordinates (y downwards).

#include "GuiTestSupport.h"

#include "frostgui/core/Renderer.h"
#include "support/GLContext.h"
#include "support/SavePicture.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace guitest {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

inline bool openGuiContext()
{
    if (!qbtest::ensureGLContext(kScreenWidth, kScreenHeight).ok)
        return false;
    initializeToolkit();
    Frost::WindowManager::instance()->setScreenSize(kScreenWidth, kScreenHeight);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    return true;
}

inline void clearScreen(float r = 0, float g = 0, float b = 0)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// RGBA of the pixel at GUI coordinates (x, y).
inline std::array<int, 4> pixelAt(int x, int y)
{
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(x, kScreenHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2], px[3]};
}

inline bool near(const std::array<int, 4>& px, int r, int g, int b, int tolerance = 12)
{
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

inline std::string describe(const std::array<int, 4>& px)
{
    return "(" + std::to_string(px[0]) + ", " + std::to_string(px[1]) + ", " + std::to_string(px[2]) + ")";
}

// Pixels (every second one each way) in [x0, x1) x [y0, y1) that differ clearly from the colour.
inline int pixelsDifferentFrom(int x0, int y0, int x1, int y1, const std::array<int, 4>& colour)
{
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            const auto p = pixelAt(x, y);
            if (std::abs(p[0] - colour[0]) + std::abs(p[1] - colour[1]) + std::abs(p[2] - colour[2]) > 60)
                ++n;
        }
    return n;
}

// Writes the framebuffer as a PNG into the test output folder; returns its path.
inline std::string saveScreenshot(const std::string& name)
{
    ilInit();
    return qbtest::savePicture(qbtest::readFramebufferRGB(kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight,
                               name + ".png");
}

// Draws three frames two seconds apart on the toolkit clock (fades run to their end) over a pale
// sky, saves the picture as name.png and checks loosely that each window's area holds more than
// the sky, whose colour is read at (skyX, skyY).
inline void pictureOfWindows(FakeClock& clock, const std::string& name,
                             std::initializer_list<const Frost::Window*> windows, int skyX, int skyY)
{
    for (int i = 0; i < 3; ++i) {
        clock.advance(2000);
        clearScreen(0.70f, 0.78f, 0.86f);
        Frost::WindowManager::instance()->render();
    }
    const std::string path = saveScreenshot(name);
    std::printf("screenshot: %s\n", path.c_str());
    const auto sky = pixelAt(skyX, skyY);
    for (const Frost::Window* w : windows) {
        const Frost::Rectangle r = w->rectangle();
        EXPECT_GT(pixelsDifferentFrom(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                                      static_cast<int>(r.y + r.height), sky),
                  20)
            << name << " " << Frost::toString(r);
    }
}

// Runs a test in the game's working directory (skins name their fonts from there) with a GL
// context and an empty window manager.
class SkinnedGuiTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        const std::filesystem::path bin = std::filesystem::path(qbtest::gameWorkingDir());
        std::filesystem::create_directories(bin);
        std::filesystem::current_path(bin);
        ASSERT_TRUE(openGuiContext());
        resetWindowManager();
    }
    void TearDown() override
    {
        resetWindowManager();
        std::filesystem::current_path(previous_);
    }

  private:
    std::filesystem::path previous_;
};

// A skinned GUI test that takes pictures of windows: the toolkit clock runs by hand, and the
// picture's sky colour is read at (skyX, skyY).
class WindowPicturesTest : public SkinnedGuiTest {
  protected:
    WindowPicturesTest(int skyX, int skyY) : skyX_(skyX), skyY_(skyY) {}
    void SetUp() override
    {
        SkinnedGuiTest::SetUp();
        wm = Frost::WindowManager::instance();
        clock.advance(10000);
    }
    void TearDown() override
    {
        std::fflush(stdout);
        SkinnedGuiTest::TearDown();
    }
    void picture(const std::string& name, std::initializer_list<const Frost::Window*> windows)
    {
        pictureOfWindows(clock, name, windows, skyX_, skyY_);
    }

    Frost::WindowManager* wm = nullptr;
    FakeClock clock;

  private:
    int skyX_, skyY_;
};

} // namespace guitest
