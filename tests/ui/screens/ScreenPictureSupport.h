#pragma once
// The screen picture tests' fixture: the game's working directory, a 1024 x 768 GL context and a
// fresh toolkit whose window manager (and the setup record) know that screen size. Its picture
// step draws the backdrop and the window manager's windows past every fade (the toolkit clock
// runs a second per frame), saves the picture in the test output folder and checks that every
// window given differs from the backdrop somewhere inside.

#include "frostgui/GLTestSupport.h"
#include "frostgui/GuiTestSupport.h"

#include "frostgui/core/WindowManager.h"

#include "services/SetupData.h"
#include "support/GLContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace screenpictures {

// Clears to the colour and sets up drawing in window pixels (origin at the top left), without
// textures or depth.
inline void beginPixelDrawing(int width, int height, float r, float g, float b)
{
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
}

// A blue sky over a sunlit snow slope with a few ridges in its shade: the backdrop the screens
// are seen over in the game.
inline void drawSnowSlope(int width, int height)
{
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    beginPixelDrawing(width, height, 0, 0, 0);
    glBegin(GL_QUADS);
    glColor3f(0.30f, 0.52f, 0.85f); // sky, deeper above
    glVertex2f(0, 0);
    glVertex2f(w, 0);
    glColor3f(0.62f, 0.78f, 0.95f);
    glVertex2f(w, h);
    glVertex2f(0, h);
    glEnd();
    glBegin(GL_TRIANGLES);
    glColor3f(0.97f, 0.98f, 1.0f); // the sunlit slope
    glVertex2f(w, 0.18f * h);
    glColor3f(0.80f, 0.86f, 0.94f);
    glVertex2f(0, 0.62f * h);
    glVertex2f(w, h);
    glVertex2f(0, 0.62f * h);
    glColor3f(0.86f, 0.90f, 0.97f);
    glVertex2f(0, h);
    glVertex2f(w, h);
    glEnd();
    glBegin(GL_LINES);
    glColor3f(0.70f, 0.76f, 0.86f); // ridges in the slope's shade
    for (int i = 1; i < 6; ++i) {
        glVertex2f(w - i * 150.0f, 0.18f * h + i * 60.0f);
        glVertex2f(w - i * 110.0f, h);
    }
    glEnd();
}

inline void pictureOverBackdrop(Frost::WindowManager& wm, guitest::FakeClock& clock, int width, int height,
                                const std::function<void()>& drawBackdrop, const std::string& name,
                                const std::vector<const Frost::Window*>& windows)
{
    for (int i = 0; i < 3; ++i) {
        clock.advance(1000);
        drawBackdrop();
        wm.render();
    }
    drawBackdrop();
    const std::vector<unsigned char> backdrop = qbtest::readFramebufferRGB(width, height);
    wm.render();
    const std::vector<unsigned char> shot = qbtest::readFramebufferRGB(width, height);
    ilInit();
    qbtest::savePicture(shot, width, height, name);
    for (const Frost::Window* w : windows) {
        const Frost::Rectangle r = w->rectangle();
        int changed = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(height, int(r.y + r.height)); y += 2)
            for (int x = std::max(0, int(r.x)); x < std::min(width, int(r.x + r.width)); x += 2) {
                const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
                changed += std::abs(shot[i] - backdrop[i]) + std::abs(shot[i + 1] - backdrop[i + 1]) +
                               std::abs(shot[i + 2] - backdrop[i + 2]) >
                           40;
            }
        EXPECT_GT(changed, 20) << name << ": a window at (" << r.x << ", " << r.y << ") draws nothing";
    }
}

class PictureTest : public ::testing::Test {
  public:
    static constexpr int kW = 1024;
    static constexpr int kH = 768;

  protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        const std::filesystem::path bin = std::filesystem::path(qbtest::gameWorkingDir());
        std::filesystem::create_directories(bin);
        std::filesystem::current_path(bin);
        const qbtest::GLContextInfo info = qbtest::ensureGLContext(kW, kH);
        ASSERT_TRUE(info.ok && info.width == kW && info.height == kH);
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        wm = Frost::WindowManager::instance();
        wm->setScreenSize(kW, kH);
        theSetupData().screenWidth = kW;
        theSetupData().screenHeight = kH;
        glViewport(0, 0, kW, kH);
    }
    void TearDown() override
    {
        wm->modalWindow = nullptr;
        guitest::resetWindowManager();
        theSetupData() = setupdata();
        std::filesystem::current_path(previous_);
    }

    // A sunny snow slope falling from the upper right to the lower left under a blue sky, with a
    // few shaded ridges.
    static void drawSlope() { drawSnowSlope(kW, kH); }

    // Draws the slope and the windows past every fade and saves the picture; every window given
    // must differ from the backdrop somewhere inside.
    void picture(const std::string& name, const std::vector<const Frost::Window*>& windows)
    {
        pictureOverBackdrop(*wm, clock, kW, kH, drawSlope, name, windows);
    }

    Frost::WindowManager* wm = nullptr;
    guitest::FakeClock clock;

  private:
    std::filesystem::path previous_;
};

} // namespace screenpictures
