// The window size from the setup record against the display's modes.
#include "world/GraphicsEngine.h"

#include <gtest/gtest.h>

#include <string>

TEST(WindowSize, ClampedToTheLargestModeTheDisplayOffers)
{
    using Mode = GraphicsEngine::ScreenMode;
    const std::vector<Mode> modes = {{800, 600}, {1280, 1024}, {1024, 768}};
    struct Case {
        int width, height;
        int expectedWidth, expectedHeight;
        bool clamped;
    };
    const Case cases[] = {
        {16384, 16384, 1280, 1024, true}, // what the setup record still accepts
        {1280, 1024, 1280, 1024, false},  {800, 600, 800, 600, false},
        {1600, 600, 1280, 600, true},     {640, 4000, 640, 1024, true},
    };
    for (const Case& c : cases) {
        int w = c.width, h = c.height;
        testing::internal::CaptureStderr();
        EXPECT_EQ(GraphicsEngine::clampToLargestMode(w, h, modes), c.clamped) << c.width << "x" << c.height;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(w, c.expectedWidth);
        EXPECT_EQ(h, c.expectedHeight);
        EXPECT_EQ(log.find("is larger than the display's largest mode 1280x1024") != std::string::npos, c.clamped)
            << log;
    }
    // A display that allows any size (or tells none) changes nothing.
    int w = 16384, h = 16384;
    EXPECT_FALSE(GraphicsEngine::clampToLargestMode(w, h, {}));
    EXPECT_EQ(w, 16384);
}
