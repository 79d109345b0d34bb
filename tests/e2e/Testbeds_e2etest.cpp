// The two test beds in the running game, driven with xdotool on the test display: the cloud scene
// ("Testbed": the sky dome at 8.5 h with three clouds) and the physics test bed ("PhysikTestbed":
// the rider on a flat plane behind the chase camera, pushed with F7, taken out and put back with
// F8, the free camera on F6). Pictures testbed_e2e_*.png and physik_testbed_e2e_*.png in the test
// output folder.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using qbtest::e2e::onWindow;

using qbtest::Picture;
using qbtest::windowPicture;

constexpr double kTestbedStartSeconds = 60.0;
const char* const kFatal = "Assertion <";

void press(const std::string& key)
{
    onWindow("key --window %1 " + key);
}

// Waits until the log (or the output) holds text at least count times.
::testing::AssertionResult waitFor(const qbtest::GameProcess& game, bool inLog, const std::string& text, int count,
                                   double seconds)
{
    return qbtest::pollFor(
        std::to_string(count) + (inLog ? " log" : " output") + " texts \"" + text + "\"",
        [&] { return qbtest::countOf(inLog ? game.log() : game.output(), text) >= count; }, seconds);
}

// Pictures of the window until ready says yes of one (the scene has got there); that one is kept.
bool pictureWhen(const std::string& fileName, Picture& picture, const std::function<bool(const Picture&)>& ready)
{
    return qbtest::e2e::waitForPicture(fileName, picture, ready, 30.0);
}

// Shares of the picture: the sky's blue (clearly more blue than red), the clouds' white and grey
// (bright, nearly colourless), among them the shaded grey of the clouds' bodies, and the rest.
struct CloudCensus {
    double sky = 0, cloud = 0, grey = 0, other = 0;
};

CloudCensus cloudCensus(const Picture& p)
{
    CloudCensus c;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = p.at(x, y);
            const int lo = std::min({px[0], px[1], px[2]}), hi = std::max({px[0], px[1], px[2]});
            if (px[2] > px[0] + 25)
                ++c.sky;
            else if (lo >= 120 && hi - lo < 40) {
                ++c.cloud;
                if (hi < 215)
                    ++c.grey;
            } else
                ++c.other;
        }
    const double all = double(p.width) * p.height;
    c.sky /= all;
    c.cloud /= all;
    c.grey /= all;
    c.other /= all;
    return c;
}

// Share of the pixels left in the white clear colour (nothing drawn over them).
double blank(const Picture& p)
{
    double n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = p.at(x, y);
            if (px[0] > 245 && px[1] > 245 && px[2] > 245)
                ++n;
        }
    return n / (double(p.width) * p.height);
}

// Mean absolute difference of two pictures of the same size, per colour channel (0..255).
double cloudDifference(const Picture& a, const Picture& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(int(static_cast<unsigned char>(a.rgb[i])) - int(static_cast<unsigned char>(b.rgb[i])));
    return sum / double(a.rgb.size());
}

// Share of the pixels in the rider's red jacket: nothing else in the bed is that red, whatever
// part of the plane, the ground model or the clear colour the camera happens to frame. The jacket
// is a deep red, lit (about 150, 30, 30) or in its own shade (75, 16, 15); the loading page's
// orange (230, 126, 34) is not, and took the first picture for the rider while the bed loaded.
double riderShare(const Picture& p)
{
    double n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = p.at(x, y);
            if (px[0] > 50 && px[0] > 3 * px[1] && px[0] > 3 * px[2])
                ++n;
        }
    return n / (double(p.width) * p.height);
}

} // namespace

// "Testbed": the sky dome at 8.5 h with three clouds near the origin under the free camera, which
// looks at them from outside the group; the first escape ends the program.
TEST(Testbeds, CloudSceneShowsTheSkyAndThreeCloudsAndEscapeQuits)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Testbed"}));
    ASSERT_TRUE(waitFor(game, true, "GameStateManager::entering state: Testbed", 1, kTestbedStartSeconds))
        << game.output();
    ASSERT_TRUE(waitFor(game, false, "set new camID: 2\n", 1, 10.0)) << game.output();

    // The free camera's first frames: once the clouds stand in the view.
    Picture picture;
    pictureWhen("testbed_e2e_clouds.png", picture, [](const Picture& p) {
        const CloudCensus c = cloudCensus(p);
        return c.sky + c.cloud > 0.9 && c.grey > 0.03 && blank(p) < 0.5;
    });
    ASSERT_GT(picture.width, 0);
    const CloudCensus c = cloudCensus(picture);
    std::printf("cloud scene: sky %.2f, cloud %.2f (grey %.2f), other %.2f, blank %.2f\n", c.sky, c.cloud, c.grey,
                c.other, blank(picture));
    // The free camera starts in front of the group: the dome's blue above, the three grey clouds
    // in the middle, neither filling the view.
    EXPECT_GT(c.sky + c.cloud, 0.9) << "sky and clouds fill the view";
    EXPECT_GT(c.sky, 0.2) << "the dome";
    EXPECT_GT(c.grey, 0.03) << "the clouds";
    EXPECT_LT(c.grey, 0.5) << "seen from outside, not from within";
    EXPECT_LT(blank(picture), 0.5) << "not the bare clear colour";

    press("Escape");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.output().find("Action: App.Exit"), std::string::npos) << game.output();
    EXPECT_EQ(game.output().find(kFatal), std::string::npos) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
}

// Two presses of F6 within one slow frame: the first enters the free camera, which grabs the
// keyboard and the pointer and switches the handlers in that update; the second, read in the same
// look at the window system's queue, leaves it on the next update. Neither is lost to the grab.
TEST(Testbeds, TwoF6WithinOneSlowFrameEnterAndLeaveTheFreeCamera)
{
    qbtest::GameProcess game;
    // Longer than the xdotool line that presses and releases F6 twice 40 ms apart.
    ASSERT_TRUE(game.start({}, {"--state", "PhysikTestbed", "--frame-delay", "300"}));
    ASSERT_TRUE(waitFor(game, true, "PLAYERDATA created for Rider: rider0", 1, kTestbedStartSeconds)) << game.output();
    ASSERT_TRUE(waitFor(game, false, "set new camID: 1\n", 1, 30.0)) << game.output();

    const std::size_t mark = game.outputSize();
    onWindow("key --window %1 --delay 40 F6 F6");
    ASSERT_TRUE(qbtest::pollFor(
        "the free camera entered and left",
        [&] {
            const std::string since = game.output(mark);
            const std::size_t entered = since.find("set new camID: 2\n");
            return entered != std::string::npos && since.find("set new camID: 1\n", entered) != std::string::npos;
        },
        30.0))
        << game.output(mark);
    EXPECT_EQ(qbtest::countOf(game.output(mark), "Action: ToggleFreeCam"), 2) << game.output(mark);
    game.kill();
}

// "PhysikTestbed": the rider drops onto the plane behind the chase camera (picture 1); F7 pushes
// it off along the plane (picture 2, a second later); F8 takes it out and the free-moving camera
// looks at the empty plane (picture 3); F8 puts a new one in behind the chase camera (picture 4);
// F6 enters and leaves the free camera; escape ends the program.
TEST(Testbeds, PhysicsBedRiderIsPushedTakenOutAndPutBack)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "PhysikTestbed"}));
    ASSERT_TRUE(waitFor(game, true, "PLAYERDATA created for Rider: rider0", 1, kTestbedStartSeconds)) << game.output();
    ASSERT_TRUE(waitFor(game, false, "set new camID: 1\n", 1, 10.0)) << game.output();
    // The rider's creation: its board from the default configuration and its ragdoll.
    for (const char* line :
         {"Loading BOARD: 1 with SPEED: 0.5 & HANDLING: 0.5", "// BUILD CHARACTER-DOLL //", "RiderEntity::Init() DONE"})
        EXPECT_NE(game.output().find(line), std::string::npos) << line;
    // The drop from 12 units and the landing.
    Picture riding;
    pictureWhen("physik_testbed_e2e_1_rider.png", riding, [](const Picture& p) { return riderShare(p) > 0.001; });
    ASSERT_GT(riding.width, 0);
    const double rider = riderShare(riding);
    std::printf("rider on the plane: %.4f of the picture is the red jacket\n", rider);
    EXPECT_GT(rider, 0.001) << "the rider in front of the camera";

    // F7: the push.
    press("F7");
    ASSERT_TRUE(waitFor(game, true, "SSSSSSSSSSSSS", 1, 10.0)) << game.output();
    Picture pushed;
    pictureWhen("physik_testbed_e2e_2_pushed.png", pushed,
                [&](const Picture& p) { return cloudDifference(riding, p) > 1.0; });
    std::printf("pushed: difference %.1f, jacket %.4f\n", cloudDifference(riding, pushed), riderShare(pushed));
    EXPECT_GT(cloudDifference(riding, pushed), 1.0) << "the rider speeds off";

    // F8: the rider goes; the free-moving camera looks at the empty plane.
    press("F8");
    ASSERT_TRUE(waitFor(game, true, "WORLD: REMOVE RIDER", 1, 10.0)) << game.output();
    ASSERT_TRUE(waitFor(game, false, "set new camID: 2\n", 1, 10.0)) << game.output();
    Picture empty;
    pictureWhen("physik_testbed_e2e_3_empty.png", empty, [](const Picture& p) { return riderShare(p) < 0.0005; });
    std::printf("empty plane: jacket %.4f\n", riderShare(empty));
    EXPECT_LT(riderShare(empty), 0.0005) << "no rider";

    // F8: a new rider behind the chase camera.
    press("F8");
    ASSERT_TRUE(waitFor(game, true, "WORLD: ADD RIDER", 1, 10.0)) << game.output();
    ASSERT_TRUE(waitFor(game, false, "set new camID: 1\n", 2, 10.0)) << game.output();
    Picture back;
    pictureWhen("physik_testbed_e2e_4_back.png", back, [](const Picture& p) { return riderShare(p) > 0.001; });
    std::printf("rider back: jacket %.4f\n", riderShare(back));
    EXPECT_GT(riderShare(back), 0.001) << "the new rider in front of the camera";

    // F6 enters the free camera, F6 leaves it: one press each.
    press("F6");
    ASSERT_TRUE(waitFor(game, false, "Action: ToggleFreeCam", 1, 10.0)) << game.output();
    ASSERT_TRUE(waitFor(game, false, "set new camID: 2\n", 2, 10.0)) << game.output();
    press("F6");
    ASSERT_TRUE(waitFor(game, false, "Action: ToggleFreeCam", 2, 10.0)) << game.output();
    ASSERT_TRUE(waitFor(game, false, "set new camID: 1\n", 3, 10.0)) << game.output();

    press("Escape");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.output().find("Action: App.Exit"), std::string::npos) << game.output();
    EXPECT_EQ(game.output().find(kFatal), std::string::npos) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
}
