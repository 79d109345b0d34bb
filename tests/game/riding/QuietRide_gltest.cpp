// What a player's terminal and log get from a ride at the log's default level: the scout with the
// pointer moving over the view, then a ride that brakes straight, flies for more than 1.25 s, and
// lands upside down, out of balance, and bails. Every line the ride writes must name an event (a
// state, a landing, a bail, a trick, a track); the every-tick lines stay at the trace level.
#include "game/SelectDropPoint.h"
#include "rider/RiderInputHandling.h"
#include "utils/Log.h"

#include "RidingRun.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

using interrupts::hub;
using qbtest::GameFlow;
using ridingtest::RidingRules;

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The events a player's ride may name: the game's states and their steps, the scout's choices,
// the camp's conditions, a load, a landing, a bail, a trick, a track, the cameras' switches for
// a flight or a bail, the HUD's messages, what the run books. Anything else at the default level
// is noise.
const std::regex kEvent("GameStateManager|entering state|onEnter|onLeave|PopState|SelectDropPoint|FreeRide|"
                        "landed|bail|[Tt]rick|spin:|flip[12]:|grab:|track|Track|HUD:|[Cc]am|"
                        "RECORDING REPLAY|writting to disc|End of run|SPEED = CRITICAL LOW|UI3DObject|"
                        "dead triggered|Replay|MainMenu|Loading");

// A mouse motion as the window system delivers it (taken by the next update).
void movePointer(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
}

} // namespace

TEST_F(RidingRules, APlayersRideWritesFewLinesAtTheDefaultLevelAndEachNamesAnEvent)
{
    GameFlow& f = GameFlow::get();
    const int mask = Logger::instance().mask();
    Logger::instance().setMask(LOG_PROGRESS | LOG_WARNING | LOG_ERROR | LOG_PATH); // the default level
    std::string out, err, logged;
    float longestFlight = 0.0f;
    int brakingTicks = 0;
    bool bailed = false;
    {
        // The game's own log, from here on: a capture of the log to a file of its own would leave
        // the program's later cases reading a log that no longer grows.
        const std::size_t mark = f.mark();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();

        // The scout: the lift-off skipped, the pointer moved over the view, back to the camp.
        f.states().changeState(SelectDropPoint::kName);
        f.update();
        f.run(100);
        f.press(SDLK_SPACE);
        for (int i = 0; i < 400 && f.top() != SelectDropPoint_Scout::kName; ++i)
            f.update();
        const bool scouting = f.top() == SelectDropPoint_Scout::kName;
        f.run(5500); // the helicopter's control is given, the cinema bars are gone
        for (int i = 0; i < 60; ++i) {
            movePointer(100 + 10 * i, 250 + 4 * i);
            f.update();
        }
        f.returnToCamp();

        // The ride: braking straight for two seconds on the steep slope.
        dropOnTheSteepSlope();
        rideOffPastTheFlyingStart();
        RiderInputHandling* input = rider->getInputHandling();
        input->setButtonStatus(RiderInputHandling::kBrakeButton, true);
        for (int i = 0; i < 125 && f.stack() == interrupts::riding(); ++i, ++brakingTicks)
            f.update();
        input->setButtonStatus(RiderInputHandling::kBrakeButton, false);

        // A flight of some two seconds, back on the snow.
        throwUp(20.0f);
        rideUntil(
            [&] {
                const AirGroundParams& ag = rider->getParams()->airGround();
                longestFlight = std::max(longestFlight, ag.airTime);
                return longestFlight > 0.0f && !ag.isOnAir() && ag.groundTime > 200.0f;
            },
            6000);

        // Upside down on the snow: out of balance, the rider bails.
        const Point3D p = rider->getPosition();
        Matrix4 upsideDown;
        upsideDown.m[0] = -1.0f;
        upsideDown.m[5] = -1.0f;
        rider->setTransform(Point3D(p.x, interrupts::snowAt(p.x, p.z) + 1.0f, p.z), upsideDown);
        rider->enablePhysics();
        for (int i = 0; i < 600 && !bailed; ++i) {
            f.update();
            bailed = f.top() == "FreeRide_OnBail" || rider->getParams()->crash().state != CrashParams::kRiding;
        }
        f.run(1000);

        err = testing::internal::GetCapturedStderr();
        out = testing::internal::GetCapturedStdout();
        logged = f.since(mark);
        ASSERT_TRUE(scouting);
    }
    Logger::instance().setMask(mask);

    EXPECT_EQ(brakingTicks, 125) << "braked straight for two seconds";
    EXPECT_GT(longestFlight, 1250.0f) << "a flight of more than 1.25 s";
    EXPECT_TRUE(bailed) << "lost the balance and bailed";

    const std::vector<std::string> lines[] = {linesOf(out), linesOf(err), linesOf(logged)};
    const size_t total = lines[0].size() + lines[1].size() + lines[2].size();
    std::string all;
    for (const auto& part : lines)
        for (const std::string& line : part)
            all += line + "\n";
    std::printf("the ride wrote %zu lines (output %zu, standard error %zu, log %zu):\n%s", total, lines[0].size(),
                lines[1].size(), lines[2].size(), all.c_str());
    EXPECT_LT(total, 60u) << all;
    for (const auto& part : lines)
        for (const std::string& line : part)
            EXPECT_TRUE(std::regex_search(line, kEvent)) << "a line that names no event: " << line;
}
