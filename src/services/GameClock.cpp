#include "services/GameClock.h"

#include "utils/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

uint32_t GameClock::systemCounter()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

GameClock::GameClock() : GameClock(&GameClock::systemCounter, kSystemFrequency) {}

GameClock::GameClock(CounterSource counter, double frequency) : counter_(std::move(counter)), frequency_(frequency) {}

void GameClock::start()
{
    lastReading_ = read();
    behindMs_ = 0.0;
    sinceFrameMs_ = 0;
    gameTimeMs_ = 0;
    droppedMs_ = 0.0;
}

uint32_t GameClock::nextUpdateLength() const
{
    uint32_t replayed = 0;
    if (replayTicks_)
        for (int h = 0; h < kReplayHandlers; ++h)
            if (uint32_t len = replayTicks_(h))
                replayed = len;
    // A recorded length beyond the cap could never become due; clamped, the player sees a tick
    // that differs from its record and stops the replay instead of the game standing still.
    if (replayed != 0)
        return std::min(replayed, kMaxFrameLength);
    return behindMs_ >= kLongestUpdate ? kLongestUpdate : kTickLength;
}

void GameClock::advanceClock()
{
    const uint32_t now = read();
    const double measured = static_cast<double>(now - lastReading_) * 1000.0 / frequency_;
    lastReading_ = now;
    elapsedMs_ = static_cast<uint32_t>(measured);
    behindMs_ += std::min(measured, static_cast<double>(kMaxFrameLength));
    droppedMs_ += std::max(0.0, measured - static_cast<double>(kMaxFrameLength));

    const uint32_t length = nextUpdateLength();
    updateDue_ = behindMs_ >= length && sinceFrameMs_ < kMaxFrameLength;
    if (!updateDue_) {
        // This pass draws a frame. Normally less than one update is left; more is left only when
        // the updates cost more wall time than they cover, and then all but the cap is dropped.
        sinceFrameMs_ = 0;
        droppedMs_ += std::max(0.0, behindMs_ - static_cast<double>(kMaxFrameLength));
        behindMs_ = std::min(behindMs_, static_cast<double>(kMaxFrameLength));
        return;
    }
    iCurrentTargetGameTickLength_ = length;
    behindMs_ -= length;
    sinceFrameMs_ += length;
    gameTimeMs_ += length;
}

void GameClock::resetGameTickLength()
{
    lastReading_ = read();
    behindMs_ = 0.0;
    sinceFrameMs_ = 0;
    iCurrentTargetGameTickLength_ = kTickLength;
    logOutput(LOG_DEBUG, "resetting iCurrentTargetGameTickLength_ to: %u\n", kTickLength);
    if (replayTicks_) {
        for (int h = 0; h < kReplayHandlers; ++h) {
            uint32_t len = replayTicks_(h);
            if (len != 0) {
                iCurrentTargetGameTickLength_ = std::min(len, kMaxFrameLength);
                logOutput(LOG_DEBUG, "Replayplayback...initialized frametime: %u\n", iCurrentTargetGameTickLength_);
            }
        }
    }
    std::fflush(stdout);
    logDropped();
}

void GameClock::logDropped() const
{
    logMessage(LOG_DEBUG, "GameClock: %.0f ms of wall time dropped so far (frames over %u ms)", droppedMs_,
               kMaxFrameLength);
}

float GameClock::timeInSeconds() const
{
    return static_cast<float>(static_cast<double>(read()) / frequency_);
}
