// The interface root in the running game: the start-up lines, the loading screen during a cold
// world load (status line and progress line over the white loader page), its end, and the
// game's own arrow cursor following the pointer once the world shows.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A cold start generates the terrain before the world shows.
constexpr double kLoadSeconds = 180.0;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string windowId()
{
    const std::string ids = qbtest::runCommand("xdotool search --name 'Quelby Rider' 2>/dev/null | head -1");
    return ids.substr(0, ids.find('\n'));
}

// The game window's picture as RGB rows (the PNG stays in the test output folder).
struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    const unsigned char* at(int x, int y) const
    {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + 3 * (std::size_t(y) * width + x);
    }
    int brightness(int x, int y) const { return (at(x, y)[0] + at(x, y)[1] + at(x, y)[2]) / 3; }
};

bool windowPicture(const std::string& name, Picture& picture)
{
    const std::string id = windowId();
    if (id.empty())
        return false;
    const std::string png = qbtest::outputDir() + name;
    const std::string raw = png + ".rgb";
    if (std::system(("import -window " + id + " " + png + " >/dev/null 2>&1").c_str()) != 0)
        return false;
    std::istringstream size(qbtest::runCommand("identify -format '%w %h' " + png + " 2>/dev/null"));
    size >> picture.width >> picture.height;
    if (std::system(("convert " + png + " -depth 8 rgb:" + raw + " >/dev/null 2>&1").c_str()) != 0)
        return false;
    picture.rgb = qbtest::readFile(raw);
    std::remove(raw.c_str());
    return picture.width > 0 && picture.rgb.size() == std::size_t(picture.width) * picture.height * 3;
}

void movePointer(int x, int y)
{
    qbtest::runCommand("xdotool mousemove --window " + windowId() + " " + std::to_string(x) + " " + std::to_string(y) +
                       " >/dev/null 2>&1");
}

// Pixels of the box [x0, x1) x [y0, y1) that differ clearly between two pictures (more than the
// film grain does: it moves with the eye).
int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 90)
                ++n;
        }
    return n;
}

using qbtest::e2e::expectInOrder;

} // namespace

TEST(Interface, LoadingScreenDuringAColdWorldLoadThenTheGameCursor)
{
    qbtest::GameProcess game;
    // Cold: no terrain cache in the test's own runtime tree.
    std::error_code ec;
    std::filesystem::remove_all(game.binDir() + "/../Media/cache", ec);
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));

    // The terrain generation reports its passes on the loading screen.
    ASSERT_TRUE(game.waitForLog("Loading: Generating mountain pass", kLoadSeconds)) << game.output();
    sleepMs(500);
    Picture loader;
    ASSERT_TRUE(windowPicture("interface_e2e_loading.png", loader));
    int bright = 0;
    for (int y = 0; y < loader.height; y += 2)
        for (int x = 0; x < loader.width; x += 2)
            bright += loader.brightness(x, y) > 200 ? 1 : 0;
    EXPECT_GT(bright, loader.width * loader.height / 4 / 2) << "the loader page is white";
    // The progress line: grey at its right end, not white, 34 pixels above the bottom.
    const int lineY = loader.height - 34, middle = loader.width / 2;
    EXPECT_LT(loader.brightness(middle + 98, lineY), 120) << "the grey progress line";
    EXPECT_GT(loader.brightness(middle + 98, lineY - 4), 200) << "white above the line";
    // The status text below the line: dark pixels in the band of the line of text.
    int ink = 0;
    for (int y = loader.height - 30; y < loader.height - 18; ++y)
        for (int x = middle - 150; x < middle + 150; ++x)
            ink += loader.brightness(x, y) < 100 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the status line";

    ASSERT_TRUE(game.waitForLog("********** EXIT LOADING BAR *************", kLoadSeconds)) << game.output();
    expectInOrder(game.output(),
                  {"UI3DObject: Frost Init ", "ADVERTS online: 1 1 1 1 1",
                   "graphicsEngine_->RegisterObjects: UI done at: ", "graphicsEngine_->RegisterObjects: HUD done at: ",
                   "Loading: Generating mountain pass", "********** EXIT LOADING BAR *************"});
    // The advertising layer's seeded content is online: the loader shows the sponsor's picture.
    EXPECT_NE(game.output().find("ADVERTS: reloaded texture: advert.png"), std::string::npos);

    // The camp shows (space skips its intro, which keeps the input grabbed); the game's arrow
    // follows the pointer, its tip at the pointer.
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    // The menu camera has taken over and the white fade is over.
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();
    movePointer(700, 100);
    Picture away, before;
    // The view and the arrow stand still: two pictures in a row alike about the arrow's two places.
    ASSERT_TRUE(qbtest::pollUntil(
        [&] {
            before = away;
            return windowPicture("interface_e2e_pointer_away.png", away) && before.width == away.width &&
                   differing(before, away, 700, 100, 732, 132) < 5 && differing(before, away, 370, 270, 432, 332) < 5;
        },
        30.0, 300));
    movePointer(400, 300);
    Picture at;
    // The first picture whose arrow has left its old place is drawn after the move.
    qbtest::pollUntil(
        [&] {
            return windowPicture("interface_e2e_cursor.png", at) && at.width == away.width &&
                   differing(at, away, 700, 100, 732, 132) > 40;
        },
        10.0, 300);
    ASSERT_EQ(at.width, away.width);
    EXPECT_GT(differing(at, away, 400, 300, 432, 332), 40) << "the arrow is drawn at the pointer";
    EXPECT_GT(differing(at, away, 400, 300, 404, 304), 0) << "its tip at the pointer";
    EXPECT_LT(differing(at, away, 370, 270, 398, 298), 5) << "nothing above and left of the tip";
    EXPECT_GT(differing(at, away, 700, 100, 732, 132), 40) << "the arrow left its old place";

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
