/*
 * Checks the choice of display modes and the opening of a video mode without a real display, by
 * putting lambdas in place of the display query and the SDL mode opener. Each test installs its
 * answer first, then calls the platform function and compares the result; TearDown takes the
 * lambdas out again.
 */
#include "platform/DisplayModes.h"

#include <SDL/SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DisplayMode;
using platform::DisplayReport;

// Depth is left out of the text, while order and duplicates stay, so a comparison checks those
// too.
std::vector<std::string> names(const std::vector<DisplayMode>& modes)
{
    std::vector<std::string> out;
    for (const DisplayMode& m : modes)
        out.push_back(std::to_string(m.width) + "x" + std::to_string(m.height));
    return out;
}

struct DisplayModesTest : ::testing::Test {
    void TearDown() override
    {
        // The hooks outlast a test object, and the openers below capture test locals by reference,
        // so they must be gone before the next test.
        platform::setDisplayQuery(nullptr);
        platform::setVideoModeOpener(nullptr);
    }
    void report(const DisplayReport& r)
    {
        // Captures a copy, so changing a report afterwards has no effect until report() is called
        // again.
        platform::setDisplayQuery([r] { return r; });
    }
};

} // namespace

TEST_F(DisplayModesTest, ModesOfTheDesktopDepthFromEightHundredBySixHundredInTheDisplaysOrder)
{
    DisplayReport r;
    r.desktop = {1024, 768, 32};
    // 800x599 misses the minimum by one row, and the second 1024x768 differs from the first in
    // depth alone.
    r.modes = {{1024, 768, 32}, {640, 480, 32}, {800, 600, 32}, {1024, 768, 16}, {800, 599, 32}, {1024, 768, 32}};
    report(r);
    EXPECT_EQ(names(platform::listDisplayModes()), (std::vector<std::string>{"1024x768", "800x600", "1024x768"}))
        << "other depths and smaller sizes dropped, duplicates kept";
}

TEST_F(DisplayModesTest, AnySizeOrNoModesOfferTheStandardSizesThatFitTheDesktop)
{
    const std::vector<std::string> fitting = {"800x600", "1024x768", "1280x720", "1280x1024"};
    DisplayReport any;
    any.desktop = {1280, 1024, 24};
    any.anySize = true;
    report(any);
    EXPECT_EQ(names(platform::listDisplayModes()), fitting);

    DisplayReport none;
    none.desktop = {1280, 1024, 24};
    report(none);
    EXPECT_EQ(names(platform::listDisplayModes()), fitting);

    // Large enough for the fifth standard size, which 1280x1024 could not hold.
    none.desktop = {1920, 1200, 24};
    report(none);
    EXPECT_EQ(platform::listDisplayModes().size(), 5u);
    none.desktop = {640, 480, 24};
    report(none);
    EXPECT_TRUE(platform::listDisplayModes().empty()) << "a desktop smaller than every standard size";
}

// A full-screen mode the display refuses (a record from another monitor) opens a window of the
// same size instead, logged; a refused window stays refused.
TEST_F(DisplayModesTest, ARefusedFullScreenModeOpensAWindowOfThatSize)
{
    // Only its address matters: it marks success.
    SDL_Surface fake{};
    std::vector<std::uint32_t> asked;
    platform::setVideoModeOpener([&](int w, int h, int, std::uint32_t flags) -> SDL_Surface* {
        asked.push_back(flags);
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 768);
        return (flags & SDL_FULLSCREEN) ? nullptr : &fake;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::openVideoMode(1024, 768, 32, SDL_OPENGL | SDL_FULLSCREEN), &fake);
    const std::string log = testing::internal::GetCapturedStderr();
    // Fatal on a wrong count, because the checks below index both entries.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0] & SDL_FULLSCREEN);
    // Exact equality: the second try drops the full-screen flag and keeps the rest.
    EXPECT_EQ(asked[1], static_cast<std::uint32_t>(SDL_OPENGL));
    EXPECT_NE(log.find("refused the full-screen mode 1024x768"), std::string::npos) << log;

    asked.clear();
    platform::setVideoModeOpener([&](int, int, int, std::uint32_t flags) -> SDL_Surface* {
        asked.push_back(flags);
        return nullptr;
    });
    EXPECT_EQ(platform::openVideoMode(1024, 768, 32, SDL_OPENGL), nullptr);
    EXPECT_EQ(asked.size(), 1u) << "a refused window is not tried again";
}
