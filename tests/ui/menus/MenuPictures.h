#pragma once
// The menu pictures' drawing: a few frames over a sky backdrop with the toolkit clock past every
// fade, and the count of an area's pixels unlike the sky.

#include "frostgui/GLTestSupport.h"

#include "frostgui/core/WindowManager.h"

#include <algorithm>
#include <array>

namespace menupictures {

const std::array<float, 3> kSky{0.42f, 0.64f, 0.90f};

inline int drawAndCount(guitest::FakeClock& clock, const Frost::Rectangle& area)
{
    for (int i = 0; i < 3; ++i) {
        clock.advance(1000);
        guitest::clearScreen(kSky[0], kSky[1], kSky[2]);
        Frost::WindowManager::instance()->render();
    }
    const std::array<int, 4> sky{static_cast<int>(kSky[0] * 255), static_cast<int>(kSky[1] * 255),
                                 static_cast<int>(kSky[2] * 255), 255};
    // Clipped to the screen: some windows are wider than the test's screen.
    const int x0 = std::max(0, static_cast<int>(area.x));
    const int y0 = std::max(0, static_cast<int>(area.y));
    const int x1 = std::min(guitest::kScreenWidth, static_cast<int>(area.x + area.width));
    const int y1 = std::min(guitest::kScreenHeight, static_cast<int>(area.y + area.height));
    return guitest::pixelsDifferentFrom(x0, y0, x1, y1, sky);
}

} // namespace menupictures
