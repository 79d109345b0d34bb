// The interface root in the running game: the start-up lines, the loading screen during a cold
// world load (status line and progress line over the white loader page), its end, and the
// game's own arrow cursor following the pointer once the world shows.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A cold start generates the terrain before the world shows.
constexpr double kColdLoadSeconds = 180.0;
// How long a picture may take to show what was asked of the game (the game's seconds).
constexpr double kDrawSeconds = 30.0;

int brightness(const qbtest::Picture& p, int x, int y)
{
    return (p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2]) / 3;
}

// The share of the picture's pixels (every second one) brighter than 200: the loader's white page.
double whiteShare(const qbtest::Picture& p)
{
    int bright = 0, all = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2, ++all)
            bright += brightness(p, x, y) > 200 ? 1 : 0;
    return all ? double(bright) / all : 0.0;
}

// Pixels of the box [x0, x1) x [y0, y1) that differ clearly between two pictures (more than the
// film grain does: it moves with the eye).
int differing(const qbtest::Picture& a, const qbtest::Picture& b, int x0, int y0, int x1, int y1)
{
    if (a.width != b.width || a.height != b.height || a.width < x1 || a.height < y1)
        return 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90)
                ++n;
        }
    return n;
}

// Fails the test unless lines of the text match the regular expressions, each on a line after
// the one before it (ECMAScript, anywhere in the line).
void expectLinesInOrder(const std::string& text, const std::vector<std::string>& patterns)
{
    std::istringstream lines(text);
    std::string line;
    std::size_t next = 0;
    while (next < patterns.size() && std::getline(lines, line))
        if (std::regex_search(line, std::regex(patterns[next])))
            ++next;
    EXPECT_EQ(next, patterns.size()) << "no line after the ones before matches "
                                     << patterns[std::min(next, patterns.size() - 1)] << "\n"
                                     << text;
}

} // namespace

TEST(Interface, LoadingScreenDuringAColdWorldLoadThenTheGameCursor)
{
    qbtest::GameProcess game;
    // Cold: no terrain cache in the test's own runtime tree.
    std::error_code ec;
    std::filesystem::remove_all(game.binDir() + "/../Media/cache", ec);
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));

    // The terrain generation reports its passes on the loading screen.
    ASSERT_TRUE(game.waitForLog("Loading: Generating mountain pass", kColdLoadSeconds)) << game.output();
    // The page is drawn on the frame after the line: pictures until it is.
    qbtest::Picture loader;
    EXPECT_TRUE(qbtest::e2e::waitForPicture(
        "interface_e2e_loading.png", loader, [](const qbtest::Picture& p) { return whiteShare(p) > 0.5; },
        kDrawSeconds))
        << "the loader page is white";
    ASSERT_GT(loader.width, 0);
    // The progress line: grey at its right end, not white, 34 pixels above the bottom.
    const int lineY = loader.height - 34, middle = loader.width / 2;
    EXPECT_LT(brightness(loader, middle + 98, lineY), 120) << "the grey progress line";
    EXPECT_GT(brightness(loader, middle + 98, lineY - 4), 200) << "white above the line";
    // The status text below the line: dark pixels in the band of the line of text.
    int ink = 0;
    for (int y = loader.height - 30; y < loader.height - 18; ++y)
        for (int x = middle - 150; x < middle + 150; ++x)
            ink += brightness(loader, x, y) < 100 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the status line";

    ASSERT_TRUE(game.waitForLog("********** EXIT LOADING BAR *************", kColdLoadSeconds)) << game.output();
    // The start-up steps in their order; those that time themselves end in their milliseconds.
    expectLinesInOrder(game.output(), {R"(UI3DObject: Frost Init \d+$)", R"(^ADVERTS online: 1 1 1 1 1$)",
                                       R"(^graphicsEngine_->RegisterObjects: UI done at: \d+$)",
                                       R"(^graphicsEngine_->RegisterObjects: HUD done at: \d+$)",
                                       "Loading: Generating mountain pass", R"(\*{10} EXIT LOADING BAR \*{13}$)"});
    // The advertising layer's seeded content is online: the loader shows the sponsor's picture.
    EXPECT_NE(game.output().find("ADVERTS: reloaded texture: advert.png"), std::string::npos);

    // The camp shows (space skips its intro, which keeps the input grabbed); the game's arrow
    // follows the pointer, its tip at the pointer.
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kColdLoadSeconds)) << game.output();
    // The menu camera has taken over and the white fade is over.
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();
    qbtest::e2e::movePointer(700, 100);
    // The view and the arrow stand still: two pictures in a row (half a second apart) alike about
    // the arrow's two places.
    qbtest::Picture away, before;
    ASSERT_TRUE(qbtest::e2e::waitForPicture(
        "interface_e2e_pointer_away.png", away,
        [&](const qbtest::Picture& now) {
            const bool still = before.width == now.width && differing(before, now, 700, 100, 732, 132) < 5 &&
                               differing(before, now, 370, 270, 432, 332) < 5;
            before = now;
            return still;
        },
        kDrawSeconds));
    qbtest::e2e::movePointer(400, 300);
    // The first picture whose arrow has left its old place is drawn after the move.
    qbtest::Picture at;
    qbtest::e2e::waitForPicture(
        "interface_e2e_cursor.png", at,
        [&](const qbtest::Picture& now) { return differing(now, away, 700, 100, 732, 132) > 40; }, kDrawSeconds);
    ASSERT_EQ(at.width, away.width);
    EXPECT_GT(differing(at, away, 400, 300, 432, 332), 40) << "the arrow is drawn at the pointer";
    EXPECT_GT(differing(at, away, 400, 300, 404, 304), 0) << "its tip at the pointer";
    EXPECT_LT(differing(at, away, 370, 270, 398, 298), 5) << "nothing above and left of the tip";
    EXPECT_GT(differing(at, away, 700, 100, 732, 132), 40) << "the arrow left its old place";

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
