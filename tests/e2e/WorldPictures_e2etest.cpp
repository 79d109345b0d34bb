// Pictures of the default world from the running game, saved in the test output folder:
//   world_opening_e2e.png    the camp's opening view, before its intro is skipped
//   world_basecamp_e2e.png   the base camp once space skipped the intro
//   world_freecam_a_e2e.png, world_freecam_b_e2e.png
//                            the free camera (F6) circling the camp, seconds apart
// The checks are loose: every view shows relief (not one flat colour), has snow in it, and the
// circling free camera's two views differ.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace qbtest::e2e;

namespace {

struct Look {
    double snowShare = 0;  // bright, nearly grey pixels
    double lumaSpread = 0; // standard deviation of the brightness
};

Look look(const qbtest::Picture& p)
{
    Look l;
    double sum = 0, sum2 = 0;
    long snow = 0, n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            const double luma = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
            sum += luma;
            sum2 += luma * luma;
            ++n;
            const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
            snow += lo > 150 && hi - lo < 60;
        }
    if (n > 0) {
        const double mean = sum / double(n);
        l.lumaSpread = std::sqrt(std::max(0.0, sum2 / double(n) - mean * mean));
        l.snowShare = double(snow) / double(n);
    }
    return l;
}

bool shoot(const std::string& name, qbtest::Picture& p)
{
    const bool ok = qbtest::windowPicture(name + ".png", p);
    EXPECT_TRUE(ok) << name;
    if (ok) {
        const Look l = look(p);
        std::printf("%s: snow %.2f, brightness spread %.1f\n", name.c_str(), l.snowShare, l.lumaSpread);
    }
    return ok;
}

void expectRelief(const qbtest::Picture& p, const char* name)
{
    const Look l = look(p);
    EXPECT_GT(l.lumaSpread, 8.0) << name << ": one flat colour";
    EXPECT_GT(l.snowShare, 0.05) << name << ": no snow";
}

} // namespace

TEST(WorldPictures, TheCampAndTheCirclingFreeCamera)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"})) << game.output();
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: MainMenu", kLoadSeconds)) << game.output();
    sleepMs(2000);
    qbtest::Picture opening, camp, circleA, circleB;
    // The opening fades in from white behind the cinema bars: saved, not checked.
    shoot("world_opening_e2e", opening);

    key("space");
    sleepMs(3000);
    if (shoot("world_basecamp_e2e", camp))
        expectRelief(camp, "base camp");

    // The free camera circles the camp: two views some seconds apart look different.
    key("F6");
    sleepMs(2500);
    const bool a = shoot("world_freecam_a_e2e", circleA);
    sleepMs(6000);
    const bool b = shoot("world_freecam_b_e2e", circleB);
    if (a && b) {
        expectRelief(circleA, "free camera");
        EXPECT_GT(qbtest::changedShare(circleA, circleB), 0.05) << "the free camera stood still";
    }
    key("F6");
    sleepMs(1500);

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0);
}
