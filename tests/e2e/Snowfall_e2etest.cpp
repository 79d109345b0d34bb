// Snowfall in the running game. The rider's camp is the high army camp (base 2), whose weather
// brings heavy snow (bad weather 0.6 to 1). After the world load the snowfall entity logs its
// Init; half a minute at the camp lets the flakes fill their box around the camera, and the
// camp's picture shows them (snowfall_e2e.png). The same camp with the launcher's "Particles"
// check box off has no flakes (snowfall_e2e_off.png). The flakes are counted as small specks
// against the sky and the snow, outside the camp's menu.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace qbtest::e2e;

namespace {

constexpr int kArmyCamp = 2;
// The flakes fill their box over game time: at most this long for them to show.
constexpr double kFillSeconds = 60.0;
// Light snow before the camp shows some 250 to 350 flakes; none at all is the fault looked for.
constexpr int kLightSnowSpecks = 150;
// The camp's menu window spans x 175 to 625 below the title on the 800 x 600 screen; its texts
// are no flakes.
constexpr int kSnowMenuLeft = 170, kSnowMenuRight = 630, kSnowMenuTop = 240;

int luminance(const qbtest::Picture& p, int x, int y)
{
    const unsigned char* c = p.at(x, y);
    return (c[0] * 30 + c[1] * 59 + c[2] * 11) / 100;
}

// Whether the pixel stands out by more than 10 in brightness from an even ring around it (3 to 4
// pixels away): a flake before the sky, the fog or the snow. Edges of objects make an uneven
// ring, not a speck.
bool speckAt(const qbtest::Picture& p, int x, int y)
{
    constexpr int kRing = 4, kEven = 20, kStandOut = 10;
    int sum = 0, n = 0, low = 255, high = 0;
    for (int dy = -kRing; dy <= kRing; ++dy)
        for (int dx = -kRing; dx <= kRing; ++dx) {
            if (std::abs(dx) < kRing - 1 && std::abs(dy) < kRing - 1)
                continue;
            const int l = luminance(p, x + dx, y + dy);
            sum += l;
            ++n;
            low = std::min(low, l);
            high = std::max(high, l);
        }
    return high - low < kEven && std::abs(luminance(p, x, y) - sum / n) > kStandOut;
}

// The specks of the picture outside the camp's menu; with a picture of the same view without
// flakes, only those not already there (distant trees and rocks make specks of their own).
int specks(const qbtest::Picture& p, const qbtest::Picture* without = nullptr)
{
    constexpr int kRing = 4;
    const bool sameView = without != nullptr && without->width == p.width && without->height == p.height;
    int count = 0;
    for (int y = kRing; y < p.height - kRing; ++y)
        for (int x = kRing; x < p.width - kRing; ++x) {
            if (x >= kSnowMenuLeft && x < kSnowMenuRight && y >= kSnowMenuTop)
                continue;
            count += speckAt(p, x, y) && !(sameView && speckAt(*without, x, y)) ? 1 : 0;
        }
    return count;
}

// The camp of the army base after its intro, pictured as name once ready says yes about the
// picture (or the last picture when it never did within the seconds).
bool campInSnow(bool particles, const std::string& name, qbtest::Picture& picture, std::string& log,
                const std::function<bool(const qbtest::Picture&)>& ready, double seconds)
{
    qbtest::GameProcess game;
    EXPECT_TRUE(qbtest::writeScriptedPlayer(game, kArmyCamp, particles));
    if (!game.start({}, {"--state", "Game"}) || !reachCamp(game))
        return false;
    waitForPicture(name, picture, ready, seconds);
    log = game.log();
    game.kill();
    return picture.width > 0;
}

} // namespace

TEST(Snowfall, FlakesFallBeforeTheArmyCamp)
{
    qbtest::Picture snowingPicture, off;
    std::string log, offLog;
    // Without particles the camp's view as soon as its menu shows: the specks its snow and sky
    // have of themselves.
    ASSERT_TRUE(campInSnow(
        false, "snowfall_e2e_off.png", off, offLog, [](const qbtest::Picture&) { return true; }, 30.0));
    const int none = specks(off);
    // With them, pictures until the flakes stand out: specks where the same view without them had
    // none (they fill their box over game time). The weather's strength is the camp's own draw, so
    // the light snow of a mild day sets the bar.
    const auto newSpecks = [&off](const qbtest::Picture& p) { return specks(p, &off); };
    const auto snowing = [&](const qbtest::Picture& p) {
        const int n = newSpecks(p);
        return n > kLightSnowSpecks && n > 2 * none;
    };
    ASSERT_TRUE(campInSnow(true, "snowfall_e2e.png", snowingPicture, log, snowing, kFillSeconds));
    EXPECT_NE(log.find("WeatherFXSnowfallEntity: Init "), std::string::npos) << log;
    const int flakes = newSpecks(snowingPicture);
    std::printf("specks: %d with particles (%d new), %d without\n", specks(snowingPicture), flakes, none);
    EXPECT_GT(flakes, kLightSnowSpecks) << "flakes before the camp";
    EXPECT_GT(flakes, 2 * none) << "the specks are the flakes";
}
