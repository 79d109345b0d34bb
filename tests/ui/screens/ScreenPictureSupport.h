#pragma once
// The picture step of the screen picture tests: draws the backdrop and the window manager's
// windows past every fade (the toolkit clock runs a second per frame), saves the picture in the
// test output folder and checks that every window given differs from the backdrop somewhere
// inside.

#include "frostgui/GLTestSupport.h"
#include "frostgui/GuiTestSupport.h"

#include "frostgui/core/WindowManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace screenpictures {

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

} // namespace screenpictures
